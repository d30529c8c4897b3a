// Writes the README's picture of the host window: the sample drawing with the heart and the star
// selected, the plug-in and the rhinestone module loaded. Run it by hand from the source folder:
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root KESP_SOURCE_DIR=. build/bin/host_screenshot
#include "HostTestSupport.h"

#include <cstdlib>

namespace {

using namespace hosttest;

std::string OutputFolder() {
    const char* out = std::getenv("KESP_SHOTS");
    return out && *out ? out : "docs/screenshots";
}

using Screenshots = HostTest;

TEST_F(Screenshots, HostWindow) {
    kesptest::InstallFactoryCatalog();
    InstallModule(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
    Start();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    for (const auto& item : doc->AllItems())
        if (item->Name == u"Heart" || item->Name == u"Star") doc->SetSelected(*item, true);
    window->Refresh();
    ProcessUntil([] { return false; }, 20);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(window->grab().save(QString::fromStdString(OutputFolder() + "/host.png")));
}

} // namespace
