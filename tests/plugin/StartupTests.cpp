// Start-up and shut-down of the plug-in: which module libraries it loads, the menus it builds,
// and the freeing of the libraries, each really unloaded.
#include "PluginTestSupport.h"

#include "win/ElfImage.h"

namespace {

using namespace plugintest;

// Gives one expected log line per module, in the order given: Lines({"Glintor"}, "load") holds
// "KespAICS6_Glintor.dll load".
std::vector<std::string> Lines(const std::vector<std::string>& modules, const std::string& what) {
    std::vector<std::string> lines;
    for (const std::string& m : modules) lines.push_back(ModuleFile(m) + " " + what);
    return lines;
}

using StartupTest = PluginTest;

TEST_F(StartupTest, ThePluginExportsOnlyItsEntry) {
    win::ElfImage image(PluginPath());
    ASSERT_TRUE(image.Valid());
    std::vector<std::string> exported;
    for (const win::ElfImage::Symbol& s : image.ExportedSymbols()) exported.push_back(s.Name);
    // The whole list is compared, so one more visible symbol fails the test just as a missing
    // PluginMain does.
    EXPECT_EQ(exported, std::vector<std::string>{"PluginMain"});
}

TEST_F(StartupTest, OnlyTheRhinestoneModulePresentGivesOneItemWithoutSeparator) {
    InstallModule("Glintor");
    Start();
    EXPECT_TRUE(Plugin().Started);
    EXPECT_EQ(ModuleLog(), Lines({"Glintor"}, "load"));
    // A separator stands only between two blocks, so a single module's block has none before or
    // after it.
    EXPECT_EQ(host->GroupTexts("KespGroup"), std::vector<std::string>{"Glintor"});
    EXPECT_EQ(KespItem("Glintor")->Options, 0);
    // The shared submenu sits in the Effects group after a separator.
    EXPECT_EQ(host->GroupTexts("Effects"), (std::vector<std::string>{"-", "Kesp"}));
    // The item in the Effects group must open the very group that holds the module items, not
    // another of the same name.
    EXPECT_EQ(host->FindItem("Effects", "Kesp")->SubMenu, host->FindGroup("KespGroup"));
    EXPECT_EQ(host->GroupTexts("About"), std::vector<std::string>{"About Kesp Plug-ins"});
    EXPECT_EQ(host->GroupTexts("KespAboutPluginsGroupName"), std::vector<std::string>{"Kesp..."});
}

TEST_F(StartupTest, WithoutModulesStartsWithAnEmptySubmenu) {
    Start();
    EXPECT_TRUE(Plugin().Started);
    // The group is made even when no module has anything to put in it.
    ASSERT_NE(host->FindGroup("KespGroup"), nullptr);
    EXPECT_TRUE(host->GroupTexts("KespGroup").empty());
    EXPECT_TRUE(ModuleLog().empty());
}

TEST_F(StartupTest, AllFiveModulesGiveTheirBlocksBetweenSeparators) {
    for (const std::string& m : kModules) InstallModule(m);
    Start();
    EXPECT_EQ(ModuleLog(), Lines(kModules, "load"));
    // The five blocks have 10, 3, 6, 2 and 1 items, 22 in all, and the four separators between
    // them make 26 entries.
    const std::vector<std::string> expected = {"Perimeter",
                                               "Area",
                                               "Cost calculator",
                                               "Align",
                                               "Set size",
                                               "Replace",
                                               "Create lines",
                                               "Create grid",
                                               "Create boundbox",
                                               "Create cropmarks",
                                               "-",
                                               "Quopra",
                                               "Rectangle quopra",
                                               "Multiply",
                                               "-",
                                               "Sign box creator",
                                               "Smart divide",
                                               "Edge roll",
                                               "Fillet",
                                               "Center line",
                                               "DXF export",
                                               "-",
                                               "Plot/Cut",
                                               "Time calculator",
                                               "-",
                                               "Glintor"};
    EXPECT_EQ(host->GroupTexts("KespGroup"), expected);
    // Items of the four siblings ask for updates, the rhinestone item does not; a separator
    // repeats its block's last text.
    const auto& items = host->FindGroup("KespGroup")->Items;
    for (const kesphost::TMenuItem* item : items) {
        EXPECT_TRUE(item->Key.empty()) << item->Text;
        // Separators have options of their own, so they are left out of the check that follows.
        if (item->IsSeparator()) continue;
        EXPECT_EQ(item->Options, item->Text == "Glintor" ? 0 : 1) << item->Text;
    }
    // Items 0 to 9 are the first block, so index 10 is the first separator; index 24 is the last
    // one, just before Glintor. GroupTexts shows both as "-", but the records keep the text.
    EXPECT_EQ(items[10]->Options, 4);
    EXPECT_EQ(items[10]->Text, "Create cropmarks");
    EXPECT_EQ(items[24]->Text, "Time calculator");
}

TEST_F(StartupTest, AnExistingSharedGroupIsReused) {
    // Another plug-in of the family made the submenu first.
    const void* suite = nullptr;
    // The test calls the menu suite directly, as another plug-in would, and does so before Start
    // so that the group already exists when the plug-in looks for it.
    ASSERT_EQ(kesphost::TSdkHost::BasicSuite()->AcquireSuite(kAIMenuSuite, kAIMenuSuiteVersion, &suite),
              kNoErr);
    auto* menu = static_cast<const AIMenuSuite*>(suite);
    AIMenuItemHandle item = nullptr;
    AIMenuGroup group = nullptr;
    // The item has to be made first, because the group is then attached to it as its submenu.
    ASSERT_EQ(menu->AddMenuItemZString(nullptr, "KespGroup", kEffectsMenuGroup, "Kesp", 0, &item), kNoErr);
    ASSERT_EQ(menu->AddMenuGroupAsSubMenu("KespGroup", 0, item, &group), kNoErr);
    InstallModule("Glintor");
    Start();
    EXPECT_TRUE(Plugin().Started);
    // Neither a separator nor a second "Kesp" item was added to the Effects group, yet the
    // module's item went into the existing submenu.
    EXPECT_EQ(host->GroupTexts("Effects"), std::vector<std::string>{"Kesp"});
    EXPECT_EQ(host->GroupTexts("KespGroup"), std::vector<std::string>{"Glintor"});
}

TEST_F(StartupTest, AFileThatIsNoLibraryStillGetsItsItems) {
    // The items depend on the file being there, not on its loading: with no file at all the
    // submenu stays empty, while this one gets its item, and choosing it does nothing and reports
    // no error.
    InstallJunk("Glintor");
    Start();
    EXPECT_TRUE(Plugin().Started);
    ASSERT_NE(KespItem("Glintor"), nullptr);
    EXPECT_EQ(host->ChooseMenuItem(*KespItem("Glintor")), kNoErr);
    EXPECT_TRUE(ModuleLog().empty());
}

TEST_F(StartupTest, ShutdownFreesInTableOrderAndReallyUnloads) {
    for (const char* m : {"Quopra", "Veltro", "Glintor"}) InstallModule(m);
    Start();
    // Without this check the tests after the shutdown would also pass for libraries that had never
    // been loaded.
    for (const char* m : {"Quopra", "Veltro", "Glintor"}) EXPECT_TRUE(StillLoaded(ModuleNative(m))) << m;
    Shutdown();
    // All loads come first and then all unloads, both in table order. The unload lines are written
    // by the libraries' own destructors, so they appear only when a library is really let go.
    std::vector<std::string> expected = Lines({"Quopra", "Veltro", "Glintor"}, "load");
    for (const std::string& line : Lines({"Quopra", "Veltro", "Glintor"}, "unload")) expected.push_back(line);
    EXPECT_EQ(ModuleLog(), expected);
    // The loop takes in the two modules that were not installed as well; for them both answers
    // must be no from the start.
    for (const std::string& m : kModules) {
        EXPECT_FALSE(StillLoaded(ModuleNative(m))) << m;
        EXPECT_FALSE(Mapped(ModuleNative(m))) << m;
    }
    // The plug-in's own library goes as well.
    EXPECT_FALSE(StillLoaded(PluginPath()));
    EXPECT_FALSE(Mapped(PluginPath()));
}

TEST_F(StartupTest, AMissingSuiteEndsTheStartupAndKeepsTheLibraries) {
    InstallModule("Glintor");
    // The suite has to be withheld before Start, since the plug-in asks for its suites while it
    // starts.
    host->WithholdSuite(kAIFilterSuite);
    Start();
    // Loading the plug-in still succeeds, as Start asserts; the failure shows only in the
    // plug-in's record.
    EXPECT_FALSE(Plugin().Started);
    EXPECT_NE(Plugin().StartupError, kNoErr);
    // The framework discarded its object; the module loaded before stays loaded.
    EXPECT_EQ(Plugin().Data.globals, nullptr);
    EXPECT_EQ(host->FindGroup("KespGroup"), nullptr);
    // A load line without an unload line: the failed start-up did not free the module.
    EXPECT_EQ(ModuleLog(), Lines({"Glintor"}, "load"));
    EXPECT_TRUE(StillLoaded(ModuleNative("Glintor")));
}

TEST_F(StartupTest, WithoutTheActionSuiteStartsWithoutTheAction) {
    // Unlike the filter suite, this one is optional: start-up goes on, and the filter is
    // registered without its action.
    host->WithholdSuite(kAIActionManagerSuite);
    Start();
    EXPECT_TRUE(Plugin().Started);
    EXPECT_TRUE(host->ActionEvents().empty());
    EXPECT_NE(host->FindFilter("Hubro"), nullptr);
}

TEST_F(StartupTest, SuitesAndLockAreGivenBackAtShutdown) {
    Start();
    // The counts before the shutdown give the zeros after it their meaning: there was something to
    // give back.
    EXPECT_GT(host->AcquiredSuites(), 0);
    EXPECT_EQ(Plugin().AccessCount, 1); // locked in memory once the application started
    EXPECT_EQ(host->LiveCursorManagers(), 1);
    EXPECT_EQ(host->PanelListenerCount(), 2);
    Shutdown();
    // Every suite acquired must be released by the end of the shutdown, and both panel listeners
    // removed.
    EXPECT_EQ(host->AcquiredSuites(), 0);
    EXPECT_EQ(host->LiveCursorManagers(), 0);
    EXPECT_EQ(host->PanelListenerCount(), 0);
}

} // namespace
