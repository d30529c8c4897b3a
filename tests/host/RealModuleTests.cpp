// The plug-in with the rhinestone module library of the build: loaded at start-up from the kesp
// folder, its menu item opening the module's main window, and really unloaded at shut-down with
// its windows.
#include "HostTestSupport.h"

namespace {

using namespace hosttest;

// The module's visible top-level windows of a class.
int VisibleWindows(const char* className) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && std::string(w->metaObject()->className()).ends_with(className)) ++n;
    return n;
}

using RealModuleTest = HostTest;

TEST_F(RealModuleTest, OpensItsMainWindowAndIsReallyUnloaded) {
    kesptest::InstallFactoryCatalog();
    InstallModule(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
    const std::string module = kesptest::CaseRoot() + "/KespAICS6_Glintor.dll";
    Start();
    ASSERT_TRUE(host->Plugins().front()->Started);
    EXPECT_TRUE(Mapped(module));
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    EXPECT_EQ(host->GroupTexts("KespGroup"), std::vector<std::string>{"Glintor"});
    QAction* glintor = window->FindAction({"Effect", "Kesp", "Glintor"});
    ASSERT_NE(glintor, nullptr);
    glintor->trigger();
    EXPECT_EQ(VisibleWindows("TGL2MainFm"), 1);
    host->ShutdownPlugins();
    EXPECT_EQ(VisibleWindows("TGL2MainFm"), 0);
    EXPECT_FALSE(Mapped(module));
    EXPECT_FALSE(Mapped(HUBRO_TOOL_PATH));
}

} // namespace
