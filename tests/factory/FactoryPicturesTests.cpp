// What the pictures of the factory catalog show, and the generator that draws them.
#include "factory/FactoryCatalog.h"
#include "factory/PictureDecoding.h"
#include "factory/ToolRun.h"
#include "rescomp/ResourceScript.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace factorytest {
namespace {

using FactoryPictures = FactoryCatalogTest;

// The catalog's strings are addressed by number: 11000 holds how many colours there are, and for
// entry i, counted from 0, 11001 + i labels a failure, 12001 + i names the picture's data and
// 14001 + i holds the colour. A new colour is covered as soon as the count in 11000 grows.
TEST_F(FactoryPictures, EachColourPictureIsAStoneInItsColour) {
    for (int64_t i = 0; i < Number(11000); ++i) {
        SCOPED_TRACE(Ascii(11001 + i));
        // The colour is hexadecimal text with red in the lowest byte, so 000000FF is pure red.
        // std::stoul throws on text that does not begin with a number, which fails the test.
        const auto value = static_cast<uint32_t>(std::stoul(Ascii(14001 + i), nullptr, 16));
        const Picture picture = DecodeJpeg(Data(Text(12001 + i)));
        ASSERT_EQ(picture.Width, 64);
        ASSERT_EQ(picture.Height, 64);
        // The flat table in the middle shows the colour itself; the corners are the white ground.
        for (int channel = 0; channel < 3; ++channel) {
            // JPEG loses detail, so no single pixel is trusted to match: the 8 by 8 square from 28
            // to 35 is averaged over its 64 samples and may differ from the colour by up to 16.
            double sum = 0;
            for (int y = 28; y < 36; ++y)
                for (int x = 28; x < 36; ++x) sum += picture.At(x, y)[channel];
            // Channel 0 takes the low byte, 1 the next and 2 the third. For 00CC8844 the expected
            // means are 68 for red, 136 for green and 204 for blue.
            EXPECT_NEAR(sum / 64, double((value >> (8 * channel)) & 0xFF), 16) << "channel " << channel;
            EXPECT_GT(picture.At(0, 0)[channel], 240);
        }
    }
}

// A tile repeated side by side shows no seam: the step from its last column to its first (and
// from its last row to its first) is no harder than the steps inside it.
TEST_F(FactoryPictures, TextureTilesAreSeamless) {
    for (int64_t i = 0; i < Number(41000); ++i) {
        SCOPED_TRACE(Ascii(41001 + i));
        const Picture tile = DecodePng(Data(Text(42001 + i)));
        // With a single column or row there would be no inner step to measure, and the wrap-around
        // step would compare a line with itself.
        ASSERT_GT(tile.Width, 1);
        ASSERT_GT(tile.Height, 1);
        // Adds up the absolute RGB differences between columns a and b over the whole height. A
        // pixel pair (10, 20, 30) and (12, 20, 25) adds 2 + 0 + 5 = 7.
        auto columnStep = [&](int a, int b) {
            int step = 0;
            for (int y = 0; y < tile.Height; ++y)
                for (int c = 0; c < 3; ++c) step += std::abs(tile.At(a, y)[c] - tile.At(b, y)[c]);
            return step;
        };
        auto rowStep = [&](int a, int b) {
            int step = 0;
            for (int x = 0; x < tile.Width; ++x)
                for (int c = 0; c < 3; ++c) step += std::abs(tile.At(x, a)[c] - tile.At(x, b)[c]);
            return step;
        };
        int innerColumns = 0, innerRows = 0;
        // The hardest step between neighbours becomes the tile's own limit, so coarse and fine
        // patterns need no fixed threshold.
        for (int x = 0; x + 1 < tile.Width; ++x) innerColumns = std::max(innerColumns, columnStep(x, x + 1));
        for (int y = 0; y + 1 < tile.Height; ++y) innerRows = std::max(innerRows, rowStep(y, y + 1));
        // A flat tile has steps of 0 everywhere and would pass the two seam checks below as 0 <=
        // 0.
        EXPECT_GT(innerColumns + innerRows, 0) << "a tile of one colour";
        // If the hardest inner step is 900, a wrap-around step of 900 still passes and 901 fails.
        EXPECT_LE(columnStep(tile.Width - 1, 0), innerColumns);
        EXPECT_LE(rowStep(tile.Height - 1, 0), innerRows);
    }
}

// Two runs into separate folders are compared with each other and then with the library. The
// second comparison catches a library built from pictures that the present generator no longer
// draws.
TEST_F(FactoryPictures, GeneratorDrawsTheSameBytesEveryTimeAndTheLibraryHoldsThem) {
    const std::string source = kesptest::SourceDir() + "/factory/catalog/resources.txt";
    const std::string first = kesptest::CaseRoot() + "/first", second = kesptest::CaseRoot() + "/second";
    for (const std::string& folder : {first, second}) {
        const ToolResult run = RunTool(PicturesToolPath(), {source, folder});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
    }
    const rescomp::ResourceScript script = rescomp::LoadResourceScript(source);
    // These are the ids of the strings that name the pictures. Each name leads through the
    // script's data line to the file that the generator wrote.
    std::vector<uint32_t> pictures;
    for (int64_t i = 0; i < Number(11000); ++i) pictures.push_back(12001 + i);
    for (int64_t i = 0; i < Number(41000); ++i) pictures.push_back(42001 + i);
    for (uint32_t entry : pictures) {
        const rescomp::DataEntry* data = script.FindData(Text(entry));
        ASSERT_NE(data, nullptr) << Ascii(entry);
        const std::string bytes = kesptest::ReadNativeFile(first + "/" + data->File);
        EXPECT_EQ(bytes, kesptest::ReadNativeFile(second + "/" + data->File)) << data->File;
        // The file arrives as char and the library's data as uint8_t, so the bytes are copied into
        // a matching vector before the comparison.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), Data(data->Name)) << data->File;
    }
}

// PrintTo is found by googletest through the argument's type and makes a failure show the case's
// name instead of the struct's raw bytes.
struct GeneratorErrorCase {
    const char* Name;
    const char* Script;
    const char* Expected;
    friend void PrintTo(const GeneratorErrorCase& c, std::ostream* os) { *os << c.Name; }
};

class GeneratorErrors : public testing::TestWithParam<GeneratorErrorCase> {};

// Expected is a fragment searched for in the combined output, so text around the message, such as
// the folder before resources.txt, does not matter.
TEST_P(GeneratorErrors, NameTheLineAndFail) {
    const std::string folder = kesptest::CaseRoot() + "/fixture";
    kesptest::WriteNativeFile(folder + "/resources.txt", GetParam().Script);
    const ToolResult run = RunTool(PicturesToolPath(), {folder + "/resources.txt", folder + "/out"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find(GetParam().Expected), std::string::npos) << run.Output;
}

// The number after resources.txt is the line of the script at fault: plaid.png stands on the third
// line, hence 3. A picture without a data line has no such place, so that case expects the message
// alone. The names become parts of test names and must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorErrors,
    testing::Values(
        GeneratorErrorCase{"UnknownPattern",
                           "41000 = 1\n42001 = PngTexture_1\ndata PngTexture_1 = plaid.png\n",
                           "resources.txt:3: no tile pattern \"plaid\""},
        GeneratorErrorCase{"ColourValueNotHexadecimal",
                           "11000 = 1\n12001 = JpgImage_1\n14001 = 00GG0000\ndata JpgImage_1 = a.jpg\n",
                           "resources.txt:3: colour 1 has no value of eight hexadecimal digits"},
        GeneratorErrorCase{"PictureWithoutDataLine", "11000 = 1\n12001 = JpgImage_1\n14001 = 000000FF\n",
                           "no data line for the picture \"JpgImage_1\""},
        GeneratorErrorCase{"ScriptError", "11000 = 1\n11000 = 2\n",
                           "resources.txt:2: duplicate string id 11000"}),
    [](const testing::TestParamInfo<GeneratorErrorCase>& info) { return info.param.Name; });

} // namespace
} // namespace factorytest
