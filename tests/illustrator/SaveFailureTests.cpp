// The host's drawing saves: a save that cannot be finished, in either format, leaves the drawing
// that was on the disk byte for byte as it was, raises, and the document keeps its old path.
#include "IllustratorTestSupport.h"

#include "common/SaveFailures.h"
#include "common/TestRoot.h"
#include "illustrator/Application.h"
#include "rtl/System.h"

#include <filesystem>

namespace {

using namespace illustratortest;

TEST(DrawingSave, AFailedSaveKeepsTheDrawingOnTheDisk) {
    for (const char* name : {"drawing.svg", "drawing.ai"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(kesptest::CaseRoot());
        std::filesystem::create_directories(kesptest::CaseRoot());
        TApplication app;
        auto old = app.NewDocument(1, 200, 100);
        app.SaveAs(*old, RootFile(name));
        const std::string before = kesptest::ReadNativeFile(RootNative(name));

        auto doc = SampleDocument();
        app.AddDocument(doc);
        doc->FilePath = u"c:\\kesp\\earlier.svg";
        bool raised = false;
        {
            kesptest::FileSizeLimit limit(before.size() + 16);
            try {
                app.SaveAs(*doc, RootFile(name));
            } catch (const rtl::EInOutError&) {
                raised = true;
            }
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(kesptest::ReadNativeFile(RootNative(name)), before);
        EXPECT_EQ(kesptest::FolderNames(kesptest::CaseRoot()), std::vector<std::string>{name});
        EXPECT_EQ(doc->FilePath, u"c:\\kesp\\earlier.svg");
        // Without the limit the same save goes through.
        app.SaveAs(*doc, RootFile(name));
        ExpectSameDocument(*doc, *app.Open(RootFile(name)), 1e-3, 0.02);
    }
}

} // namespace
