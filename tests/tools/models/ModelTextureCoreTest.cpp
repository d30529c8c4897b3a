// Apparel models and textures without their windows: the scratch files temp.ai and temp.bmp, the
// test for documents of the scratch folder, and what the application is asked to open or place.
#include "common/TestRoot.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "tools/models/GL2ModelFormCore.h"
#include "tools/models/GL2TextureFormCore.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Maps a path relative to the case root to the host's file system. The tests count on
// "temp/temp.ai" here and the scratch folder's Windows path naming the same file, so one side can
// write it and the other can look at it.
std::string Native(const std::string& relative) {
    return (std::filesystem::path(kesptest::CaseRoot()) / relative).string();
}

class WithApplication : public testing::Test {
protected:
    void SetUp() override { win::ForceDirectories(u"c:\\kesp\\temp\\"); }

    // Counted through the automation object, not through App, so the figure is what a client of
    // the server sees.
    int32_t Documents() const { return Ai.Get("docu").Get("cnte").AsInteger(); }
    // A document saved where the given Windows path says and opened from there.
    void OpenSaved(const rtl::UnicodeString& path) {
        // The local pointer ends with this function, but the document stays open in App. The
        // blocking tests below depend on that.
        auto doc = App->NewDocument(1, 100, 100);
        App->SaveAs(*doc, path);
    }

    // Members are built in this order and destroyed in reverse: Server needs a finished App, and
    // Ai is created while Server exists and goes before it.
    std::shared_ptr<illustrator::TApplication> App = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer Server{App};
    ole::OleVariant Ai = ole::CreateComObject(illustrator::CLASS_Application);
};

// The two names and the ID are fixed. Only AIName varies, because it decides which resource
// WriteModelDocument looks for.
TOneModel FactoryModel(const std::string& aiName) {
    TOneModel model;
    model.ID = 1;
    model.Name = rtl::ShortString("T-shirt");
    model.PNGName = rtl::ShortString("PngModel_1");
    model.AIName = rtl::ShortString(aiName);
    return model;
}

} // namespace

TEST(ScratchFolder, OnlyFilesDirectlyInTheScratchFolderCount) {
    // The comparison ignores case and has to respect the folder boundary: "tempo" shares the first
    // letters of the folder but lies beside it, and the folder's own path without a closing
    // backslash is not a file in it.
    const struct {
        rtl::UnicodeString path;
        bool inside;
    } cases[] = {
        {u"c:\\kesp\\temp\\temp.ai", true},
        {u"C:\\KESP\\TEMP\\drawing.ai", true},
        {u"c:\\Kesp\\Temp\\x", true},
        {u"c:\\kesp\\temp\\sub\\temp.ai", false},
        {u"c:\\kesp\\temp", false},
        {u"c:\\kesp\\tempo\\temp.ai", false},
        {u"z:\\tmp\\temp.ai", false},
        {u"temp.ai", false},
        {u"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsScratchFolderFile(c.path), c.inside) << rtl::ToUtf8(c.path);
}

using ModelScratch = WithApplication;

TEST_F(ModelScratch, DeletesTempAiAndIsBlockedByAnyDocumentOfTheScratchFolder) {
    kesptest::WriteNativeFile(Native("temp/temp.ai"), "old");
    // This document is open but lies in the case root, outside the scratch folder, so it must not
    // block the deletion.
    OpenSaved(u"z:" + rtl::FromUtf8(Native("elsewhere.ai")));
    EXPECT_TRUE(ClearModelScratch(Ai));
    EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.ai")));
    EXPECT_TRUE(ClearModelScratch(Ai)) << "no temp.ai is no obstacle";

    // Neither the file name nor the letter case matches temp.ai; the folder alone makes the
    // document block.
    OpenSaved(u"C:\\Kesp\\TEMP\\another name.ai");
    EXPECT_TRUE(ScratchDocumentOpen(Ai));
    EXPECT_FALSE(ClearModelScratch(Ai));
}

TEST_F(ModelScratch, ATempAiThatCannotBeDeletedBlocks) {
    kesptest::WriteNativeFile(Native("temp/temp.ai"), "old");
    // Windows refuses to delete a read-only file, which gives a deletion failure without any
    // document being open.
    ASSERT_TRUE(win::SetFileAttributesW(GL2TempAIFile, win::FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ClearModelScratch(Ai));
    EXPECT_EQ(kesptest::ReadNativeFile(Native("temp/temp.ai")), "old");
}

TEST_F(ModelScratch, TheModelIsCopiedByteForByteAndOpensAsANewDocument) {
    kesptest::InstallFactoryCatalog();
    auto first = App->NewDocument(1, 100, 100);
    // If the old file is longer than the resource, a write that did not truncate would leave x's
    // at the end and fail the comparison below.
    kesptest::WriteNativeFile(Native("temp/temp.ai"), std::string(100000, 'x'));
    WriteModelDocument(FactoryModel("AiModel_1"));
    const std::vector<uint8_t> resource = ReadFactoryResource(u"AiModel_1");
    ASSERT_FALSE(resource.empty());
    EXPECT_EQ(kesptest::ReadNativeFile(Native("temp/temp.ai")),
              std::string(resource.begin(), resource.end()));

    OpenModelDocument(Ai);
    ASSERT_EQ(Documents(), 2);
    EXPECT_NE(App->ActiveDocument(), first);
    EXPECT_TRUE(IsScratchFolderFile(Ai.Get("aiAD").Get("aiFS").AsText()));
    EXPECT_GT(Ai.Get("aiAD").Get("caAT").Get("cnte").AsInteger(), 0);
    // The second model of a row is refused until the first is closed.
    EXPECT_FALSE(ClearModelScratch(Ai));
}

TEST_F(ModelScratch, AMissingResourceOrLibraryRaisesAndOpensNothing) {
    // Order matters here: before the catalog is installed the library itself is missing, which is
    // a different exception from a missing name in an installed library.
    EXPECT_THROW(WriteModelDocument(FactoryModel("AiModel_1")), rtl::EInOutError);
    kesptest::InstallFactoryCatalog();
    EXPECT_THROW(WriteModelDocument(FactoryModel("NoSuchModel")), win::EResNotFound);
    EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.ai")));
    // With no temp.ai on disk this call returns without raising and opens nothing.
    OpenModelDocument(Ai);
    EXPECT_EQ(Documents(), 0);
}

TEST(TextureTiling, EveryChoiceGivesItsSizeAndTiles) {
    // Choice 0 halves with integer division, so 101 x 75 gives 50 x 37 and 1 x 1 gives 0 x 0,
    // which still counts as success. Choices 1 to 4 multiply by 1, 2, 4 and 8: 10 x 20 at choice 3
    // is 40 x 80.
    const struct {
        int32_t choice, w, h;
        TTextureTiling expected;
    } cases[] = {
        {0, 101, 75, {50, 37, 1}}, {1, 101, 75, {101, 75, 1}},     {2, 101, 75, {202, 150, 2}},
        {3, 10, 20, {40, 80, 4}},  {4, 256, 256, {2048, 2048, 8}}, {0, 1, 1, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        TTextureTiling t;
        ASSERT_TRUE(TextureTiling(c.choice, c.w, c.h, t)) << c.choice;
        EXPECT_EQ(t.Width, c.expected.Width) << c.choice;
        EXPECT_EQ(t.Height, c.expected.Height) << c.choice;
        EXPECT_EQ(t.Repeat, c.expected.Repeat) << c.choice;
    }
    TTextureTiling t;
    EXPECT_FALSE(TextureTiling(-1, 10, 10, t));
    EXPECT_FALSE(TextureTiling(5, 10, 10, t));
    EXPECT_EQ(rtl::UnicodeString(GL2TilingChoices[GL2TilingDefault]), u"x1");
}

using TexturePlacing = WithApplication;

TEST_F(TexturePlacing, EachPlacingAddsAPictureAndRedraws) {
    App->NewDocument(1, 100, 100);
    PlaceTextureFile(Ai);
    EXPECT_EQ(Ai.Get("aiAD").Get("caAT").Get("cnte").AsInteger(), 0) << "no temp.bmp, nothing placed";
    EXPECT_EQ(App->RedrawCount(), 0);

    // A 3 x 2 bitmap file header is all the application reads of its size.
    std::string bmp = "BM" + std::string(24, '\0');
    // In a bitmap file the width starts at byte 18 and the height at byte 22, low byte first, so
    // one byte each is enough for 3 and 2.
    bmp[18] = 3;
    bmp[22] = 2;
    kesptest::WriteNativeFile(Native("temp/temp.bmp"), bmp);
    PlaceTextureFile(Ai);
    PlaceTextureFile(Ai);
    EXPECT_EQ(App->RedrawCount(), 2);
    const ole::OleVariant groups = Ai.Get("aiAD").Get("caGP");
    ASSERT_EQ(groups.Get("cnte").AsInteger(), 2);
    // Item counts from 1, so these are the first and the second placing of the same file.
    EXPECT_EQ(groups.Item(1).Get("Width").AsDouble(), 3);
    EXPECT_EQ(groups.Item(2).Get("Height").AsDouble(), 2);
}
