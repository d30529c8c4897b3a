// Canvas drawing in pixels, bitmaps, and JPEG and PNG pictures decoded into image data.
#include "VclTestSupport.h"

#include "common/TestRoot.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Encodes with Qt, so that the picture classes are tested on data they did not write themselves.
// Quality 100 keeps the JPEG loss small enough for the colour checks.
std::vector<uint8_t> Encode(const QImage& img, const char* format, int quality = 100) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format, quality));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Four blocks of 4 by 3 pixels: red and green above, blue and half-transparent white below. Tests
// pick a pixel by its quadrant, such as (6, 5) for the transparent one.
QImage Quadrants() {
    QImage img(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, y < 3 ? (x < 4 ? 0xFFFF0000 : 0xFF00FF00) : (x < 4 ? 0xFF0000FF : 0x80FFFFFF));
    return img;
}

} // namespace

TEST(GraphicsTest, ColoursAreRedInTheLowByte) {
    // 255 + 128 * 256 + 0 * 65536 = 33023.
    EXPECT_EQ(RGBColor(255, 128, 0), 33023);
    EXPECT_EQ(GetBValue(clBlue), 255);
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

TEST(GraphicsTest, RectangleCoversItsLeftAndTopButNotItsRightAndBottom) {
    TBitmap bmp(10, 10);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 5), clWhite); // new bitmaps are white
    TCanvas* c = bmp.Canvas();
    c->Pen.Color = clBlack;
    c->Brush.Color = clRed;
    // The rectangle covers columns 2 to 5 and rows 3 to 7. Its outline takes the pen's colour, so
    // (5, 7) is the last black corner, and (6, 5) and (4, 8) lie just outside.
    c->Rectangle(2, 3, 6, 8);
    EXPECT_EQ(c->Pixels(2, 3), clBlack);
    EXPECT_EQ(c->Pixels(5, 7), clBlack);
    EXPECT_EQ(c->Pixels(3, 4), clRed);
    EXPECT_EQ(c->Pixels(6, 5), clWhite);
    EXPECT_EQ(c->Pixels(4, 8), clWhite);
    c->Brush.Color = clBlue;
    // The right and bottom edges are excluded here too, so only the pixels (0, 0) and (1, 0) are
    // filled.
    c->FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(c->Pixels(1, 0), clBlue);
    EXPECT_EQ(c->Pixels(2, 0), clWhite);
    EXPECT_EQ(c->ClipRect().Right, 10);
}

TEST(GraphicsTest, TwentyFourBitRowsAreBlueGreenRed) {
    TBitmap bmp(2, 1);
    bmp.SetPixelFormat(pf24bit);
    bmp.Canvas()->SetPixels(0, 0, RGBColor(10, 20, 30));
    const uint8_t* row = bmp.ScanLine(0);
    EXPECT_EQ(row[0], 30);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 10);
}

TEST(GraphicsTest, BitmapFilesRoundTrip) {
    TBitmap bmp(3, 2);
    bmp.Canvas()->SetPixels(2, 1, clLime);
    bmp.SaveToFile(u"c:\\kesp\\temp.bmp");
    // The bitmap is created without a size and takes 3 by 2 from the file.
    TBitmap back;
    back.LoadFromFile(u"c:\\kesp\\temp.bmp");
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.Canvas()->Pixels(2, 1), clLime);
    EXPECT_EQ(back.Canvas()->Pixels(0, 0), clWhite);
}

TEST(GraphicsTest, JpegDecodesWithLibjpegIntoImageData) {
    // JPEG has no alpha channel, so the picture is converted to an opaque format first.
    std::vector<uint8_t> bytes = Encode(Quadrants().convertToFormat(QImage::Format_RGB32), "JPG");
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(jpeg.Width(), 8);
    ASSERT_EQ(jpeg.Height(), 6);
    QColor topLeft = jpeg.ToImage().pixelColor(0, 0);
    // JPEG is lossy, so the channels are checked against limits rather than exact values.
    EXPECT_GT(topLeft.red(), 200);
    EXPECT_LT(topLeft.green(), 60);
    TBitmap bmp;
    bmp.Assign(jpeg);
    // Pixel (1, 5) lies in the lower left quadrant, which is blue.
    EXPECT_GT(GetBValue(bmp.Canvas()->Pixels(1, 5)), 200);
}

TEST(GraphicsTest, JpegSavedAndLoadedAgainKeepsItsSize) {
    TBitmap bmp(16, 9);
    bmp.Canvas()->Brush.Color = clNavy;
    bmp.Canvas()->FillRect(Rect(0, 0, 16, 9));
    TJPEGImage jpeg;
    jpeg.Assign(bmp);
    jpeg.SaveToFile(u"c:\\kesp\\p.jpg");
    TPicture pic;
    pic.LoadFromFile(u"c:\\kesp\\p.jpg");
    // The picture must hold a JPEG object after the load, not merely an image of the right size.
    ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.Graphic()), nullptr);
    EXPECT_EQ(pic.Width(), 16);
    EXPECT_EQ(pic.Height(), 9);
}

TEST(GraphicsTest, DataThatIsNoPictureRaisesAndLeavesThePictureEmpty) {
    const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.LoadFromBytes(junk, sizeof junk), EInvalidGraphic);
    EXPECT_TRUE(jpeg.Empty());
    TPngImage png;
    EXPECT_THROW(png.LoadFromBytes(junk, sizeof junk), EInvalidGraphic);
    // A stream with no data raises the same exception as unreadable data.
    rtl::TMemoryStream empty;
    EXPECT_THROW(jpeg.LoadFromStream(empty), EInvalidGraphic);
}

TEST(GraphicsTest, PngDecodesWithLibpngKeepingAlpha) {
    std::vector<uint8_t> bytes = Encode(Quadrants(), "PNG");
    TPngImage png;
    png.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(png.Width(), 8);
    QImage img = png.ToImage();
    EXPECT_EQ(img.pixelColor(5, 1), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(6, 5).alpha(), 0x80);
    // Red stays at 255 beside an alpha of 0x80, so the colour is kept unmultiplied; multiplied by
    // alpha it would be about 128.
    EXPECT_EQ(img.pixelColor(6, 5).red(), 255);
}

TEST(GraphicsTest, ImageCanvasDrawsOnABitmapOfTheImagesSize) {
    TImage image(nullptr);
    // The bounds come first because the bitmap behind Canvas() takes its size from them.
    image.SetBounds(0, 0, 30, 20);
    TCanvas* c = image.Canvas();
    c->Brush.Color = clYellow;
    c->Ellipse(0, 0, 30, 20);
    ASSERT_NE(dynamic_cast<TBitmap*>(image.Picture()->Graphic()), nullptr);
    EXPECT_EQ(image.Picture()->Width(), 30);
    EXPECT_EQ(c->Pixels(15, 10), clYellow);
}

TEST(GraphicsTest, ImageListFitsPicturesAndMasksAColour) {
    TImageList list(nullptr);
    list.SetWidth(12);
    list.SetHeight(12);
    TBitmap swatch(12, 12);
    swatch.Canvas()->Brush.Color = clBlue;
    // Only the left half gets the mask colour, so after masking (2, 2) is transparent and (8, 2)
    // stays opaque.
    swatch.Canvas()->FillRect(Rect(0, 0, 6, 12));
    EXPECT_EQ(list.AddMasked(&swatch, clBlue), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(8, 2)), 255);
    // Changing the picture size empties the list, so the size must be set before pictures are
    // added.
    list.SetWidth(16);
    EXPECT_EQ(list.Count(), 0);
}
