// Damaged and hostile pictures: a header that claims a huge picture is refused before anything
// that size is made, and no failing load leaves memory behind.
#include "VclTestSupport.h"

#include "common/HeapInUse.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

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
    std::string Bytes;
    const char* Message; // part of the error
};

std::vector<Hostile> HostileJpegs() {
    return {
        {"FrameOf65500x65500", JpegHeader(65500, 65500), "too large (65500 x 65500 pixels)"},
        {"FrameOf30000x30000", JpegHeader(30000, 30000), "too large (30000 x 30000 pixels)"},
        {"JustAboveTheLimit", JpegHeader(10001, 10000), "too large (10001 x 10000 pixels)"},
    };
}

std::vector<Hostile> HostilePngs() {
    return {
        {"90000x90000", PngHeader(90000, 90000), "too large (90000 x 90000 pixels)"},
        {"JustAboveTheLimit", PngHeader(10000, 10001), "too large (10000 x 10001 pixels)"},
        // Within the limit: the data itself is damaged, after the rows are allocated.
        {"DamagedData", PngHeader(1, 100000), "PNG error"},
    };
}

TEST(PictureLimits, FixturesAreAsSmallAsTheFilesThatBrokeTheReaders) {
    EXPECT_EQ(JpegHeader(65500, 65500).size(), 96u);
    EXPECT_EQ(PngHeader(90000, 90000).size(), 70u);
}

TEST(PictureLimits, AHugeJpegIsRefusedFromItsHeader) {
    for (const Hostile& c : HostileJpegs()) {
        SCOPED_TRACE(c.Name);
        TJPEGImage jpeg;
        try {
            jpeg.LoadFromBytes(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size());
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(rtl::FromUtf8(c.Message)), std::u16string::npos) << e.what();
            EXPECT_EQ(e.Message().rfind(u"JPEG error: ", 0), 0u) << e.what();
        }
        EXPECT_TRUE(jpeg.Empty());
    }
}

TEST(PictureLimits, AHugePngIsRefusedFromItsHeader) {
    for (const Hostile& c : HostilePngs()) {
        SCOPED_TRACE(c.Name);
        TPngImage png;
        try {
            png.LoadFromBytes(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size());
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(rtl::FromUtf8(c.Message)), std::u16string::npos) << e.what();
        }
        EXPECT_TRUE(png.Empty());
    }
}

// A picture just within the limit's reach in one dimension still loads: the limit is on pixels.
TEST(PictureLimits, ALongNarrowPictureStillLoads) {
    QImage strip(1, 20000, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (const char* format : {"PNG", "JPG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(strip.save(&buffer, format));
        std::unique_ptr<TGraphic> picture;
        if (std::string(format) == "PNG")
            picture = std::make_unique<TPngImage>();
        else
            picture = std::make_unique<TJPEGImage>();
        rtl::TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        picture->LoadFromStream(stream);
        EXPECT_EQ(picture->Width(), 1);
        EXPECT_EQ(picture->Height(), 20000);
    }
}

// Loads that fail, again and again, hold on to nothing: the row table of the PNG reader and the
// scan-line buffer of the JPEG reader go with the failure.
TEST(PictureLimits, FailedLoadsLeaveNoMemoryBehind) {
    std::vector<std::pair<bool, std::string>> files;
    for (const Hostile& c : HostileJpegs()) files.emplace_back(true, c.Bytes);
    for (const Hostile& c : HostilePngs()) files.emplace_back(false, c.Bytes);
    const std::string truncatedJpeg = JpegHeader(64, 64).substr(0, 90);
    files.emplace_back(true, truncatedJpeg);
    auto loadAll = [&files] {
        for (const auto& [jpeg, bytes] : files) {
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            try {
                if (jpeg)
                    TJPEGImage().LoadFromBytes(data, bytes.size());
                else
                    TPngImage().LoadFromBytes(data, bytes.size());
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
