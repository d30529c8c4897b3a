// The apparel models of the factory catalog: garment documents that the drawing application opens,
// with previews that show them, and the generator that draws both.
#include "factory/FactoryCatalog.h"
#include "factory/PictureDecoding.h"
#include "factory/ToolRun.h"
#include "illustrator/AI8File.h"
#include "rescomp/ResourceScript.h"

#include <set>

namespace factorytest {
namespace {

using namespace illustrator;
using ApparelModels = FactoryCatalogTest;

std::string ModelsToolPath() {
    return KESP_FACTORY_MODELS_EXE;
}

// Entry 51000 holds the number of models. Model i has its name at 51001 + i, and the entries at
// 52001 + i and 54001 + i hold the resource names of its preview and its document, so the first
// model uses 51001, 52001 and 54001.
TEST_F(ApparelModels, EachModelIsAGarmentDocumentWithItsPreview) {
    const int64_t count = Number(51000);
    ASSERT_GE(count, 2);
    std::set<std::string> names;
    for (int64_t i = 0; i < count; ++i) {
        SCOPED_TRACE(Ascii(51001 + i));
        names.insert(Ascii(51001 + i));
        // Two steps: the string entry gives the resource's name, and that name gives the bytes.
        const std::vector<uint8_t> bytes = Data(Text(54001 + i));
        const std::string text(bytes.begin(), bytes.end());
        ASSERT_TRUE(IsAI8Data(text));
        auto doc = ReadAI8(text);
        ASSERT_EQ(doc->Layers().size(), 1u);
        EXPECT_TRUE(doc->Layers()[0]->Visible);
        const TRectD board = doc->Artboards[0].Rect;
        EXPECT_DOUBLE_EQ(board.Width(), 400);
        EXPECT_DOUBLE_EQ(board.Height(), 450);
        const auto& items = doc->Layers()[0]->Items();
        ASSERT_GE(items.size(), 3u) << "the body and its seams";
        // The order of items matters: the body has to be drawn first, and whatever follows it is
        // taken for a seam.
        const TPageItem& body = *items[0];
        EXPECT_EQ(body.Name, u"Body");
        EXPECT_TRUE(body.IsPath() && body.Closed && body.Filled && body.Stroked);
        EXPECT_GE(body.Points.size(), 10u);
        const TRectD box = GeometricBounds(body);
        // Strict comparisons, so the body may not even touch the left or right edge of the board.
        EXPECT_GT(box.Left, board.Left);
        EXPECT_LT(box.Right, board.Right);
        EXPECT_NEAR(box.Centre().X, board.Centre().X, 1e-3) << "symmetric and centred";
        EXPECT_NEAR(box.Centre().Y, board.Centre().Y, 1e-3);
        for (std::size_t k = 1; k < items.size(); ++k)
            EXPECT_FALSE(items[k]->Closed) << "seams are open paths";

        const Picture preview = DecodePng(Data(Text(52001 + i)));
        ASSERT_EQ(preview.Width, 180);
        ASSERT_EQ(preview.Height, 200);
        // The garment's fill in the middle of the chest, the white ground in the corner, and its
        // outline somewhere.
        const uint8_t* chest = preview.At(90, 110);
        // Only the first and third channels are compared, each within 3 steps, so 243 to 249
        // passes for the first.
        EXPECT_NEAR(chest[0], 246, 3);
        EXPECT_NEAR(chest[2], 240, 3);
        EXPECT_EQ(preview.At(0, 0)[0], 255);
        // Each pixel whose first channel is below 128 adds one. More than 300 of the 36,000 pixels
        // have to be dark, which a preview without a drawn outline would miss.
        int dark = 0;
        for (int y = 0; y < preview.Height; ++y)
            for (int x = 0; x < preview.Width; ++x) dark += preview.At(x, y)[0] < 128;
        EXPECT_GT(dark, 300);
    }
    EXPECT_TRUE(names.count("T-shirt"));
}

// Guards against a library that was built from older drawings: the generator runs afresh into the
// case's own folder, and its files are compared byte for byte with the installed resources.
TEST_F(ApparelModels, TheGeneratorDrawsTheSameBytesAsTheLibraryHolds) {
    const std::string source = kesptest::SourceDir() + "/factory/catalog/resources.txt";
    const std::string folder = kesptest::CaseRoot() + "/models";
    const ToolResult run = RunTool(ModelsToolPath(), {source, folder});
    // Checked before any file is read, so a failed run shows the tool's own output instead of a
    // missing file.
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const rescomp::ResourceScript script = rescomp::LoadResourceScript(source);
    for (int64_t i = 0; i < Number(51000); ++i)
        for (uint32_t entry : {uint32_t(52001 + i), uint32_t(54001 + i)}) {
            // The library's string entry gives the resource name, and the script tells which file
            // that resource was made from. The same name then fetches the bytes held by the
            // library.
            const rescomp::DataEntry* data = script.FindData(Text(entry));
            ASSERT_NE(data, nullptr) << Ascii(entry);
            const std::string bytes = kesptest::ReadNativeFile(folder + "/" + data->File);
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), Data(data->Name)) << data->File;
        }
}

// A plain TEST, since it needs no installed catalog: the tool reads a small script written here.
TEST(ApparelModelGenerator, AnUnknownGarmentNamesItsLine) {
    const std::string folder = kesptest::CaseRoot() + "/fixture";
    // The document's data line is the fifth line of this script, and the message expected below
    // names that line. Adding or moving a line here changes the number to expect.
    kesptest::WriteNativeFile(folder + "/resources.txt",
                              "51000 = 1\n52001 = PngModel_1\n54001 = AiModel_1\n"
                              "data PngModel_1 = robe.png\ndata AiModel_1 = robe.ai\n");
    const ToolResult run = RunTool(ModelsToolPath(), {folder + "/resources.txt", folder + "/out"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("resources.txt:5: no garment \"robe\" (there are tshirt, tanktop, longsleeve)"),
              std::string::npos)
        << run.Output;
}

} // namespace
} // namespace factorytest
