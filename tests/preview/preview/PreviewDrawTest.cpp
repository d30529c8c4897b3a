// DrawPreview on a bitmap of its own: the fitted box and scale, the stones and outlines, the frame
// drawn while dragging, and the hint box.
#include "PreviewFixtures.h"

#include "vcl/Graphics.h"

#include <gtest/gtest.h>

using namespace previewtest;
using vcl::RGBColor;
using vcl::TBitmap;
using vcl::TColor;

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
const TColor HintPink = RGBColor(255, 208, 208);
const TColor OutlineGrey = RGBColor(192, 192, 192);
const TColor FrameGrey = RGBColor(208, 208, 208);

class PreviewDrawTest : public PreviewTest {
protected:
    // 412 × 312 pixels: 400 × 300 inside the margins of 6.
    TBitmap Picture{412, 312};
    QImage Draw(bool fit) {
        DrawPreview(Picture.Canvas(), fit);
        return Picture.Image();
    }
};

TEST_F(PreviewDrawTest, AnEmptyListGivesAWhitePictureWithoutTheHint) {
    // Whatever was there before is painted over.
    Picture.Canvas()->Brush.Color = Red;
    Picture.Canvas()->FillRect(vcl::TRect{0, 0, 412, 312});
    const QImage image = Draw(true);
    EXPECT_EQ(CountColour(image, vcl::clWhite), 412 * 312);
}

// Stones at (0, 0) and (10, 10) with radius 1: the box -1 .. 11 both ways, the scale
// min(400 / 12, 300 / 12) = 25, centred across by (400 - 300) / 2 = 50 pixels.
TEST_F(PreviewDrawTest, FitTakesTheBoxOfTheStonesWithTheirRadiiAndCentresIt) {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red), Stone(10, 10, 1, Blue)})});
    const QImage image = Draw(true);
    EXPECT_DOUBLE_EQ(PreviewView.MinX, -1);
    EXPECT_DOUBLE_EQ(PreviewView.MaxX, 11);
    EXPECT_DOUBLE_EQ(PreviewView.MinY, -1);
    EXPECT_DOUBLE_EQ(PreviewView.MaxY, 11);
    EXPECT_TRUE(PreviewView.BoxValid);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, 25);
    // px(0) = 25 + 50 + 6, py(0) = 312 - (25 + 0 + 6); px(10) = 275 + 56, py(10) = 312 - 281.
    EXPECT_EQ(PixelAt(image, 81, 281), Red);
    EXPECT_EQ(PixelAt(image, 331, 31), Blue);
    // A stone is 2 R × scale = 50 pixels across, outlined in black.
    EXPECT_EQ(PixelAt(image, 81 - 24, 281), Red);
    EXPECT_EQ(PixelAt(image, 81 - 25, 281), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 81 - 27, 281), vcl::clWhite);
    // The hint box at the top left, in the corner the stones leave free.
    EXPECT_EQ(PixelAt(image, 195, 30), HintPink);
    EXPECT_EQ(PixelAt(image, 199, 33), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 201, 20), vcl::clWhite);
}

TEST_F(PreviewDrawTest, HiddenStonesAndUncheckedEntriesStillCountInTheBox) {
    AddEntry(u"Fill Grid", {StoneList({Stone(0, 0, 1, Red), Stone(50, 0, 1, Red, false)})});
    AddEntry(u"Fill Random", {StoneList({Stone(0, 30, 2, Blue)})});
    PreviewList.List[1].Enabled = false;
    const QImage image = Draw(true);
    EXPECT_DOUBLE_EQ(PreviewView.MaxX, 51);
    EXPECT_DOUBLE_EQ(PreviewView.MaxY, 32);
    EXPECT_DOUBLE_EQ(PreviewView.MinY, -1);
    // Neither the hidden stone nor the unchecked entry is drawn.
    EXPECT_EQ(CountColour(image, Blue), 0);
    const int red = CountColour(image, Red);
    EXPECT_GT(red, 0);
    // Unchecking the first entry too leaves a white picture at the same scale.
    const double scale = PreviewView.Scale;
    PreviewList.List[0].Enabled = false;
    const QImage none = Draw(false);
    EXPECT_EQ(CountColour(none, Red), 0);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, scale);
}

TEST_F(PreviewDrawTest, OutlinesAreDrawnInGreyUnderTheStones) {
    AddEntry(u"AlongCurve",
             {StoneList({Stone(0, 0, 0.5, Red), Stone(10, 0, 0.5, Red), Stone(10, 10, 0.5, Red)},
                        Outline({{0, 0}, {10, 0}, {10, 10}}))});
    const QImage image = Draw(true);
    // Box -0.5 .. 10.5 both ways: 300 / 11 pixels per mm; the bottom edge runs along py(0), between
    // the stones at x = 0 and x = 10.
    const double s = PreviewView.Scale;
    const int offX = -static_cast<int>((11 * s - 400) / 2);
    const int py0 = 312 - static_cast<int>(0.5 * s + 6);
    const int pxMid = static_cast<int>(5.5 * s) + offX + 6;
    EXPECT_EQ(PixelAt(image, pxMid, py0), OutlineGrey);
    EXPECT_GT(CountColour(image, OutlineGrey), static_cast<int>(10 * s));
    // Without a path no outline.
    PreviewList.List[0].Stones.StonesItem[0].Path = TOneShapeData();
    EXPECT_EQ(CountColour(Draw(true), OutlineGrey), 0);
}

int NonWhiteAround(const QImage& image, int cx, int cy, int radius) {
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (image.rect().contains(x, y) && PixelAt(image, x, y) != vcl::clWhite) ++n;
    return n;
}

TEST_F(PreviewDrawTest, AStoneBelowTwoPixelsIsDrawnTwoPixelsWide) {
    // 10,001 mm across 400 pixels: a stone of 1 mm would be 0 pixels wide.
    AddEntry(u"Fill Grid", {StoneList({Stone(0, 0, 0.5, Red), Stone(10000, 5000, 0.5, Blue)})});
    const QImage image = Draw(true);
    EXPECT_LT(PreviewView.Scale, 0.05);
    // The stone at the origin lands at (6, 257), the far one at (405, 57).
    const int nearOrigin = NonWhiteAround(image, 6, 257, 3);
    const int farOne = NonWhiteAround(image, 405, 57, 3);
    EXPECT_GE(nearOrigin, 1);
    EXPECT_LE(nearOrigin, 4);
    EXPECT_GE(farOne, 1);
    EXPECT_LE(farOne, 4);
    int elsewhere = 0;
    for (int y = 40; y < 312; ++y)
        for (int x = 0; x < 412; ++x)
            if (PixelAt(image, x, y) != vcl::clWhite) ++elsewhere;
    EXPECT_EQ(elsewhere, nearOrigin + farOne);
}

TEST_F(PreviewDrawTest, WhileDraggingOnlyTheBoxIsDrawnWhereThePointerTookIt) {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red), Stone(10, 10, 1, Blue)})});
    Draw(true);
    PreviewView.Dragging = PreviewView.FrameOnly = true;
    PreviewView.DX = -20; // pointer 20 pixels right of the down point
    PreviewView.DY = 10;  // and 10 up
    const QImage image = Draw(false);
    EXPECT_EQ(CountColour(image, Red), 0);
    EXPECT_EQ(CountColour(image, Blue), 0);
    // The box of 12 × 12 mm at 25 pixels per mm, from (px(-1), py(11)) = (56 + 20, 6 - 10).
    EXPECT_EQ(PixelAt(image, 76 + 5, 5), FrameGrey);
    EXPECT_EQ(PixelAt(image, 76, 5), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 75, 5), vcl::clWhite);
    EXPECT_EQ(PixelAt(image, 76 + 299, 100), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 76 + 300, 100), vcl::clWhite);
}

TEST_F(PreviewDrawTest, PanShiftsThePictureInMillimetres) {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red), Stone(10, 10, 1, Blue)})});
    Draw(true);
    PreviewView.PanX = 2; // 50 pixels right
    PreviewView.PanY = 1; // 25 pixels up
    const QImage image = Draw(false);
    EXPECT_EQ(PixelAt(image, 81 + 50, 281 - 25), Red);
    EXPECT_NE(PixelAt(image, 81 - 20, 281), Red);
}

} // namespace
