// The plug-in with the rhinestone module library of the build: loaded at start-up from the kesp
// folder, given its menu item, and really unloaded at shut-down. (The calls of the entry are
// tested with a module library of the tests, which records them.)
#include "HostTestSupport.h"

namespace {

using namespace hosttest;

using RealModuleTest = HostTest;

TEST_F(RealModuleTest, IsLoadedWithThePluginAndReallyUnloaded) {
    kesptest::InstallFactoryCatalog();
    InstallModule(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
    const std::string module = kesptest::CaseRoot() + "/KespAICS6_Glintor.dll";
    Start();
    ASSERT_TRUE(host->Plugins().front()->Started);
    EXPECT_TRUE(Mapped(module));
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    EXPECT_EQ(host->GroupTexts("KespGroup"), std::vector<std::string>{"Glintor"});
    EXPECT_NE(window->FindAction({"Effect", "Kesp", "Glintor"}), nullptr);
    host->ShutdownPlugins();
    EXPECT_FALSE(Mapped(module));
    EXPECT_FALSE(Mapped(HUBRO_TOOL_PATH));
}

} // namespace
