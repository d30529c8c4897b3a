// Damaged and hostile pictures: a header that claims a huge picture is refused before anything
// that size is made, and no failing load leaves memory behind.
#include "VclTestSupport.h"

#include "common/HeapInUse.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

std::string Be16(uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// A baseline grey JPEG of 96 bytes: a quantisation table, the frame header with the given size,
// the scan header, and no picture data.
std::string JpegHeader(uint32_t width, uint32_t height) {
    std::string s = "\xFF\xD8";
    s += "\xFF\xDB" + Be16(67) + std::string(1, '\0') + std::string(64, '\x01');
    s += "\xFF\xC0" + Be16(11) + std::string(1, '\x08') + Be16(height) + Be16(width) + "\x01\x01\x11" +
         std::string(1, '\0');
    s += "\xFF\xDA" + Be16(8) + "\x01\x01" + std::string(1, '\0') + std::string(1, '\0') + "\x3F" +
         std::string(1, '\0');
    s += "\xFF\xD9";
    return s;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A 70-byte RGB PNG of the given size whose picture data is not a compressed stream.
std::string PngHeader(uint32_t width, uint32_t height) {
    const std::string ihdr = Be32(width) + Be32(height) + "\x08\x02" + std::string(3, '\0');
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", ihdr) + Chunk("IDAT", "not zlib data") + Chunk("IEND", "");
}

struct Hostile {
    const char* Name;
    bool Jpeg;
    std::string Bytes;
    const char* Message; // part of the error
};

std::vector<Hostile> HostilePictures() {
    return {
        {"JpegOf65500x65500", true, JpegHeader(65500, 65500), "too large (65500 x 65500 pixels)"},
        {"JpegOf30000x30000", true, JpegHeader(30000, 30000), "too large (30000 x 30000 pixels)"},
        {"JpegJustAboveTheLimit", true, JpegHeader(10001, 10000), "too large (10001 x 10000 pixels)"},
        {"PngOf90000x90000", false, PngHeader(90000, 90000), "too large (90000 x 90000 pixels)"},
        {"PngJustAboveTheLimit", false, PngHeader(10000, 10001), "too large (10000 x 10001 pixels)"},
        // Within the limit: the data itself is damaged, after the rows are allocated.
        {"PngWithDamagedData", false, PngHeader(1, 100000), "PNG error: "},
        {"JpegCutShort", true, JpegHeader(64, 64).substr(0, 90), "JPEG error: "},
    };
}

std::unique_ptr<TGraphic> Picture(bool jpeg) {
    if (jpeg) return std::make_unique<TJPEGImage>();
    return std::make_unique<TPngImage>();
}

void Load(TGraphic& picture, const std::string& bytes) {
    rtl::TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    picture.LoadFromStream(stream);
}

TEST(PictureLimits, FixturesAreAsSmallAsTheFilesThatBrokeTheReaders) {
    EXPECT_EQ(JpegHeader(65500, 65500).size(), 96u);
    EXPECT_EQ(PngHeader(90000, 90000).size(), 70u);
}

TEST(PictureLimits, AHugeOrDamagedPictureIsRefusedWithAPictureError) {
    for (const Hostile& c : HostilePictures()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TGraphic> picture = Picture(c.Jpeg);
        try {
            Load(*picture, c.Bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(rtl::FromUtf8(c.Message)), std::u16string::npos) << e.what();
            EXPECT_EQ(e.Message().rfind(c.Jpeg ? u"JPEG error: " : u"PNG error: ", 0), 0u) << e.what();
        }
        EXPECT_TRUE(picture->Empty());
    }
}

// A picture far longer than wide still loads: the limit is on pixels, not on either side.
TEST(PictureLimits, ALongNarrowPictureStillLoads) {
    QImage strip(1, 20000, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(strip.save(&buffer, jpeg ? "JPG" : "PNG"));
        std::unique_ptr<TGraphic> picture = Picture(jpeg);
        Load(*picture, bytes.toStdString());
        EXPECT_EQ(picture->Width(), 1);
        EXPECT_EQ(picture->Height(), 20000);
    }
}

// Loads that fail, again and again, hold on to nothing: the row table of the PNG reader and the
// scan-line buffer of the JPEG reader go with the failure.
TEST(PictureLimits, FailedLoadsLeaveNoMemoryBehind) {
    auto loadAll = [] {
        for (const Hostile& c : HostilePictures()) {
            try {
                Load(*Picture(c.Jpeg), c.Bytes);
            } catch (const EInvalidGraphic&) {
            }
        }
    };
    loadAll(); // whatever the libraries set up once
    const std::size_t before = kesptest::HeapInUse();
    for (int round = 0; round < 20; ++round) loadAll();
    const std::size_t after = kesptest::HeapInUse();
    EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}

} // namespace
