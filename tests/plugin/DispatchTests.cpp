// Menu commands: each module item calls its module's entry with its command and -1; entries are
// looked up once, at the first command; the about item shows the family's about alert.
#include "PluginTestSupport.h"

#include "win/Windows.h"

#include <dlfcn.h>

namespace {

using namespace plugintest;

using DispatchTest = PluginTest;

// One menu item: the module whose entry must be called, the text KespItem finds it by, and the
// command the entry must receive.
struct ItemCase {
    const char* Module;
    const char* Text;
    int32_t Command;
};

// The items are chosen in this order and the whole call log is compared with it, so a missing,
// doubled or misplaced call fails.
const ItemCase kItems[] = {
    {"Ilvand", "Perimeter", 2},        {"Ilvand", "Area", 3},
    {"Ilvand", "Cost calculator", 4},  {"Ilvand", "Align", 39},
    {"Ilvand", "Set size", 41},        {"Ilvand", "Replace", 47},
    {"Ilvand", "Create lines", 25},    {"Ilvand", "Create grid", 26},
    {"Ilvand", "Create boundbox", 38}, {"Ilvand", "Create cropmarks", 27},
    {"Quopra", "Quopra", 0},           {"Quopra", "Rectangle quopra", 10},
    {"Quopra", "Multiply", 7},         {"Tarsk", "Sign box creator", 24},
    {"Tarsk", "Smart divide", 15},     {"Tarsk", "Edge roll", 32},
    {"Tarsk", "Fillet", 18},           {"Tarsk", "Center line", 14},
    {"Tarsk", "DXF export", 46},       {"Veltro", "Plot/Cut", 1},
    {"Veltro", "Time calculator", 5},  {"Glintor", "Glintor", 19},
};

// Rebuilds the line a test module logs when called: Call("Glintor", 19) gives
// "KespAICS6_Glintor.dll Kesp_Glintor 19 -1", where -1 is the entry's second argument.
std::string Call(const std::string& module, int32_t command) {
    return ModuleFile(module) + " Kesp_" + module + " " + std::to_string(command) + " -1";
}

// Drops the load and unload lines. The leading space matters: an entry name follows a space, while
// "KespAICS6_Glintor.dll load" has no " Kesp_" in it.
std::vector<std::string> CallsOnly() {
    std::vector<std::string> calls;
    for (const std::string& line : ModuleLog())
        if (line.find(" Kesp_") != std::string::npos) calls.push_back(line);
    return calls;
}

TEST_F(DispatchTest, EveryItemCallsItsModuleWithItsCommand) {
    // Libraries must be in place before Start, because the plug-in loads them while it starts.
    for (const std::string& m : kModules) InstallModule(m);
    Start();
    std::vector<std::string> expected;
    for (const ItemCase& c : kItems) {
        kesphost::TMenuItem* item = KespItem(c.Text);
        ASSERT_NE(item, nullptr) << c.Text;
        EXPECT_EQ(host->ChooseMenuItem(*item), kNoErr);
        expected.push_back(Call(c.Module, c.Command));
    }
    EXPECT_EQ(CallsOnly(), expected);
}

TEST_F(DispatchTest, TheRhinestoneItemPassesNineteenAndMinusOne) {
    InstallModule("Glintor");
    Start();
    host->ChooseMenuItem(*KespItem("Glintor"));
    host->ChooseMenuItem(*KespItem("Glintor"));
    EXPECT_EQ(CallsOnly(), (std::vector<std::string>{Call("Glintor", 19), Call("Glintor", 19)}));
}

TEST_F(DispatchTest, TheAboutItemShowsTheAlertAndStillBindsTheEntries) {
    InstallModule("Glintor");
    Start();
    kesphost::TMenuItem* about = host->FindItem("KespAboutPluginsGroupName", "Kesp...");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(host->ChooseMenuItem(*about), kNoErr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("About Kesp|Kesp plug-ins for Adobe Illustrator\n", 0), 0u) << alerts[0];
    // The entries were looked up by the about command: from now on the plug-in's library handle
    // answers no lookup (freed under it, its code kept mapped by a reference of our own), and the
    // item still reaches its entry.
    void* code = dlopen(ModuleNative("Glintor").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(code, nullptr);
    win::HMODULE library = win::LoadLibraryA("c:\\kesp\\KespAICS6_Glintor.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(win::FreeLibrary(library));
    EXPECT_TRUE(win::FreeLibrary(library)) << "the plug-in's own reference";
    host->ChooseMenuItem(*KespItem("Glintor"));
    EXPECT_EQ(CallsOnly(), std::vector<std::string>{Call("Glintor", 19)});
    Shutdown();
    dlclose(code);
}

TEST_F(DispatchTest, AModuleWithoutItsEntryKeepsItsItemsThatDoNothing) {
    // This library loads but exports only Kesp_Other and logs nothing, so Veltro's call is the
    // only one that can show up.
    InstallNoEntryModule("Glintor");
    InstallModule("Veltro");
    Start();
    ASSERT_NE(KespItem("Glintor"), nullptr);
    EXPECT_EQ(host->ChooseMenuItem(*KespItem("Glintor")), kNoErr);
    EXPECT_EQ(host->ChooseMenuItem(*KespItem("Plot/Cut")), kNoErr);
    EXPECT_EQ(CallsOnly(), std::vector<std::string>{Call("Veltro", 1)});
}

TEST_F(DispatchTest, AModuleThatFailedToLoadStaysUnboundWhenItsFileIsMendedLater) {
    InstallJunk("Glintor");
    Start();
    host->ChooseMenuItem(*KespItem("Glintor"));
    // The good library replaces the junk after the first command. A log without even a load line
    // shows that the second command neither loaded nor called it.
    InstallModule("Glintor");
    host->ChooseMenuItem(*KespItem("Glintor"));
    EXPECT_TRUE(ModuleLog().empty());
}

TEST_F(DispatchTest, AReloadedPluginKeepsItsItemsAndEntries) {
    InstallModule("Glintor");
    Start();
    host->ChooseMenuItem(*KespItem("Glintor"));
    // The order counts, unload before reload, and each selector gets a zeroed message of its own.
    // The choice after the loop must still reach the entry.
    for (const char* selector : {kSPAccessUnloadSelector, kSPAccessReloadSelector}) {
        SPAccessMessage message{};
        EXPECT_EQ(host->Send(Plugin(), kSPAccessCaller, selector, message.d), kNoErr);
    }
    host->ChooseMenuItem(*KespItem("Glintor"));
    EXPECT_EQ(CallsOnly(), (std::vector<std::string>{Call("Glintor", 19), Call("Glintor", 19)}));
}

} // namespace
