// Writes the README's picture of the main window into docs/screenshots, with the factory catalog
// of the staged root. Run it by hand from the source folder (see the README):
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root QT_QPA_PLATFORM=offscreen build/bin/mainwin_screenshots
#include "MainWinFixtures.h"

#include "common/TestRoot.h"
#include "tools/ModuleUnits.h"

#include <QPixmap>

#include <cstdlib>
#include <filesystem>

TEST(Screenshots, MainWindow) {
    kesptest::InstallFactoryCatalog();
    ModuleUnits::InitializeModule();
    ShowMainWindow();
    TGL2MainFm* f = GL2MainFm;
    ASSERT_NE(f, nullptr);
    f->FList->SetRowSelected(1, true);
    f->FList->SetRowSelected(4, true);
    mainwintest::Settle();
    const char* out = std::getenv("KESP_SHOTS");
    const std::string folder = out && *out ? out : "docs/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(f->grab().save(QString::fromStdString(folder + "/main-window.png")));
    ModuleUnits::FinalizeModule();
}
