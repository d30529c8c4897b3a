// Pictures placed into a document are copied into it: the item keeps the file's bytes, the next
// placing of the same file name does not touch it, and SVG (as a data URI) and Illustrator 8 files
// carry it through a save and an open.
#include "IllustratorTestSupport.h"

#include "common/TestRoot.h"
#include "illustrator/AI8File.h"
#include "illustrator/Application.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"
#include "win/Paths.h"

#include <filesystem>

namespace {

using namespace illustratortest;

// A bottom-up 24-bit BMP of w x h pixels of one colour (blue, green, red bytes).
std::string Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and become 12, 4
    // pixels take 12 and stay 12, 5 pixels take 15 and become 16.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string out(54, '\0');
    // Writes the low byte first by shifting, so the result does not depend on the byte order of
    // the machine.
    auto le = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B', out[1] = 'M';
    // The file's size counts both headers (14 + 40 = 54 bytes) and the padded rows: 3 x 2 pixels
    // give 54 + 12 * 2 = 78.
    le(2, static_cast<uint32_t>(54 + row * h));
    le(10, 54);
    le(14, 40);
    le(18, static_cast<uint32_t>(w));
    // A positive height means that the bottom row comes first. All rows are alike here, so the
    // order does not show in the pixels.
    le(22, static_cast<uint32_t>(h));
    // Both are 16-bit fields, one plane and 24 bits a pixel; their high bytes stay zero from the
    // string's start value.
    out[26] = 1, out[28] = 24;
    for (int y = 0; y < h; ++y) {
        std::string line(static_cast<std::size_t>(row), '\0');
        for (int x = 0; x < w; ++x) {
            line[static_cast<std::size_t>(x * 3)] = static_cast<char>(b);
            line[static_cast<std::size_t>(x * 3 + 1)] = static_cast<char>(g);
            line[static_cast<std::size_t>(x * 3 + 2)] = static_cast<char>(r);
        }
        out += line;
    }
    return out;
}

TEST(PictureDataUri, WritingGivesBase64OfTheBytes) {
    struct Case {
        std::string MediaType, Bytes, Uri;
    };
    // The lengths cover each kind of padding: one byte left over gives two characters and "==",
    // two bytes give three and "=", three give four and none. The four bytes \xff\xfe\xfd\xfc make
    // one full group, "//79", and a rest, "/A==".
    const Case cases[] = {
        {"image/png", "", "data:image/png;base64,"},
        {"image/png", std::string("\0", 1), "data:image/png;base64,AA=="},
        {"image/bmp", "BM", "data:image/bmp;base64,Qk0="},
        {"image/jpeg", std::string("\0\1\2", 3), "data:image/jpeg;base64,AAEC"},
        {"image/png", "\xff\xfe\xfd\xfc", "data:image/png;base64,//79/A=="},
        // A type that would break out of an attribute is not written as it stands.
        {"image/png\" onload=\"x", "x", "data:application/octet-stream;base64,eA=="},
        {"", "x", "data:application/octet-stream;base64,eA=="},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureDataUri({c.MediaType, c.Bytes}), c.Uri) << c.MediaType;
}

TEST(PictureDataUri, ReadingTakesWhatFilesWrite) {
    struct Case {
        const char* Uri;
        bool Read;
        std::string MediaType, Bytes;
    };
    // Case, blanks around and inside the data, missing or percent-encoded padding and extra
    // parameters are accepted, and a URI without a type is text/plain. Refused are a single
    // left-over character (6 bits, too few for a byte), data after the padding, too much padding
    // and broken percent codes. "data:" has to open the text, so a path containing it remains a
    // path.
    const Case cases[] = {
        {"data:image/png;base64,AAEC", true, "image/png", std::string("\0\1\2", 3)},
        {"DATA:Image/PNG;BASE64,AAEC", true, "image/png", std::string("\0\1\2", 3)},
        {"  data:image/png;base64,AA\n EC\r\n", true, "image/png", std::string("\0\1\2", 3)},
        {"data:image/png;base64,AAE=", true, "image/png", std::string("\0\1", 2)},
        {"data:image/png;base64,AAE", true, "image/png", std::string("\0\1", 2)},
        {"data:image/png;base64,AA%3D%3D", true, "image/png", std::string("\0", 1)},
        {"data:image/svg+xml;charset=utf-8;base64,PHN2Zy8+", true, "image/svg+xml", "<svg/>"},
        {"data:text/plain,a%20b", true, "text/plain", "a b"},
        {"data:,x", true, "text/plain", "x"},
        {"data:image/png;base64,", true, "image/png", ""},
        {"data:image/png;base64,A", false, "", ""},
        {"data:image/png;base64,AA=A", false, "", ""},
        {"data:image/png;base64,AA===", false, "", ""},
        {"data:image/png;base64,@@@@", false, "", ""},
        {"data:image/png", false, "", ""},
        {"data:text/plain,%zz", false, "", ""},
        {"data:text/plain,%4", false, "", ""},
        {"tile.png", false, "", ""},
        {"z:\\tmp\\data:x,y", false, "", ""},
    };
    for (const Case& c : cases) {
        // The values set beforehand show that a refused URI leaves the caller's picture as it was,
        // with neither field half filled.
        TEmbeddedPicture picture{"untouched", "untouched"};
        EXPECT_EQ(ReadPictureDataUri(c.Uri, picture), c.Read) << c.Uri;
        EXPECT_EQ(picture.MediaType, c.Read ? c.MediaType : "untouched") << c.Uri;
        EXPECT_EQ(picture.Bytes, c.Read ? c.Bytes : "untouched") << c.Uri;
    }
}

TEST(PictureDataUri, EveryByteComesBackWhateverTheLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // The lengths leave each remainder modulo 3: 0, 3 and 255 leave none, 1, 4 and 256 leave one,
    // 2 and 5 leave two. The longest holds every byte value once.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u}) {
        const TEmbeddedPicture written{"image/png", all.substr(0, n)};
        TEmbeddedPicture read;
        ASSERT_TRUE(ReadPictureDataUri(PictureDataUri(written), read)) << n;
        EXPECT_EQ(read.Bytes, written.Bytes) << n;
        EXPECT_EQ(read.MediaType, "image/png");
    }
}

TEST(PictureKinds, TheHeaderTellsTheTypeAndTheSize) {
    struct Case {
        std::string Bytes;
        std::string MediaType;
        bool Sized;
        uint32_t Width, Height;
    };
    // Just the signature and 16 more bytes, 24 in all. That is enough for the size, as the width
    // takes bytes 16 to 19 and the height 20 to 23; setting the last byte of each gives 7 and 5.
    std::string png = "\x89PNG\r\n\x1A\n" + std::string(16, '\0');
    png[19] = 7, png[23] = 5; // width and height, big-endian
    // A JPEG frame header gives the height before the width, so 3 stands ahead of 4 in the bytes
    // while the expected pair is 4 and 3. The explicit length keeps the zero bytes. The bytes end
    // before the length the segment declares, and the size must be found all the same.
    const std::string jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x03\x00\x04\x03", 12);
    const Case cases[] = {
        {Bmp(3, 2, 0, 0, 0), "image/bmp", true, 3, 2},
        {png, "image/png", true, 7, 5},
        {jpeg, "image/jpeg", true, 4, 3},
        {"GIF89a", "", false, 0, 0},
        {"", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureMediaType(c.Bytes), c.MediaType) << c.MediaType;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(PictureSize(c.Bytes, w, h), c.Sized) << c.MediaType;
        // Width and height mean something only when PictureSize has returned true.
        if (c.Sized) {
            EXPECT_EQ(std::pair(w, h), std::pair(c.Width, c.Height)) << c.MediaType;
        }
    }
}

TEST(EmbeddedPictures, PlacingCopiesThePictureSoTheNextPlacingOfTheSameFileLeavesItAlone) {
    TApplication app;
    auto doc = app.NewDocument(1, 400, 300);
    // The native path of the file that PlaceFile is given below as C:\kesp\temp\temp.bmp.
    const std::string scratch = kesptest::CaseRoot() + "/temp/temp.bmp";
    std::filesystem::create_directories(kesptest::CaseRoot() + "/temp");
    const std::string red = Bmp(4, 2, 255, 0, 0), blue = Bmp(6, 3, 0, 0, 255);
    kesptest::WriteNativeFile(scratch, red);
    auto first = PlaceFile(*doc, u"C:\\kesp\\temp\\temp.bmp");
    // Overwrites the file between two placings under one name. The pictures differ in colour and
    // size, so a document that only kept the name, or mixed them up, would fail the checks.
    kesptest::WriteNativeFile(scratch, blue);
    auto second = PlaceFile(*doc, u"C:\\kesp\\temp\\temp.bmp");
    // The file is gone before anything is checked, so the bytes compared below can only come from
    // the document.
    std::filesystem::remove(scratch);

    struct Expect {
        std::shared_ptr<TPageItem> Group;
        const std::string& Bytes;
        double Width;
    };
    for (const Expect& e : {Expect{first, red, 4}, Expect{second, blue, 6}}) {
        ASSERT_EQ(e.Group->Members().size(), 1u);
        const TPageItem& picture = *e.Group->Members().front();
        EXPECT_EQ(picture.Kind, TItemKind::Raster);
        EXPECT_TRUE(picture.File.empty()) << "nothing links the scratch file";
        ASSERT_NE(picture.Picture, nullptr);
        EXPECT_EQ(picture.Picture->Bytes, e.Bytes);
        EXPECT_EQ(picture.Picture->MediaType, "image/bmp");
        // One pixel becomes one point: the picture 4 pixels wide gives a box of width 4, the one
        // of 6 a box of width 6.
        EXPECT_DOUBLE_EQ(picture.Box.Width(), e.Width);
        ExpectNear({200, 150}, picture.Box.Centre()); // the view's centre
    }
    // Copies share the picture.
    auto copy = doc->Duplicate(*first, {});
    // Compares the pointers, not the bytes: a duplicate must not hold a second copy of the picture
    // in memory.
    EXPECT_EQ(copy->Members().front()->Picture, first->Members().front()->Picture);
}

TEST(EmbeddedPictures, SavedAndOpenedAgainInEitherFormat) {
    TApplication app;
    auto doc = app.NewDocument(1, 400, 300);
    auto embedded = TPageItem::NewBox(TItemKind::Raster, TRectD::Of(10, 290, 110, 210));
    embedded->Name = u"Tile";
    embedded->Picture = std::make_shared<TEmbeddedPicture>(TEmbeddedPicture{"image/bmp", Bmp(5, 5, 1, 2, 3)});
    doc->CurrentLayer()->AddItem(embedded);
    auto linked = TPageItem::NewBox(TItemKind::Raster, TRectD::Of(150, 290, 250, 210));
    // Only the name of a linked picture is kept and compared. It stands beside the embedded one to
    // show that saving does not turn one sort into the other.
    linked->File = u"z:\\tmp\\tile.png";
    doc->CurrentLayer()->AddItem(linked);

    for (const char* name : {"pictures.svg", "pictures.ai"}) {
        const UnicodeString path = RootFile(name);
        app.SaveAs(*doc, path);
        const std::string bytes = kesptest::ReadNativeFile(RootNative(name));
        // Both formats must hold the very text that PictureDataUri gives, in one unbroken run. A
        // writer that folded it into lines would fail here, even if its own reader could put it
        // together again.
        EXPECT_NE(bytes.find(PictureDataUri(*embedded->Picture)), std::string::npos) << name;
        auto again = app.Open(path);
        ExpectSameDocument(*doc, *again);
        // The copy is closed without saving, and doc stays open as the source for the second
        // format.
        app.Close(*again, scDoNotSaveChanges);
    }
    // An SVG of another program: a PNG written in the file itself.
    auto other =
        ReadSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                "width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" "
                "xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>");
    // The document in other owns the item, so the reference outlasts the list that AllItems
    // returned.
    const TPageItem& png = *other->AllItems().front();
    ASSERT_NE(png.Picture, nullptr);
    // The data holds just the eight bytes of the PNG signature. An embedded picture is thus kept
    // as it came, even when no width or height can be read from it.
    EXPECT_EQ(png.Picture->Bytes, "\x89PNG\r\n\x1A\n");
    EXPECT_TRUE(png.File.empty());
}

} // namespace
