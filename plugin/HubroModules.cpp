// The module table, the shared "Kesp" submenu with the modules' items, and the dispatch of a
// chosen item to its module's entry.
#include "HubroPlugin.h"
#include "HubroSuites.h"

#include "aisdk/SDKAboutPluginsHelper.h"
#include "rtl/Classes.h"
#include "rtl/System.h"

#include <cstring>

// The order must match the enumerators below, because MenuCommandTable refers to these rows by
// index. Entry starts null and is filled by DispatchModuleCommand on its first call.
constinit ModuleSlot ModuleTable[kModuleCount] = {
    {"c:\\kesp\\KespAICS6_Ilvand.dll", "Kesp_Ilvand", nullptr, nullptr, false},
    {"c:\\kesp\\KespAICS6_Quopra.dll", "Kesp_Quopra", nullptr, nullptr, false},
    {"c:\\kesp\\KespAICS6_Tarsk.dll", "Kesp_Tarsk", nullptr, nullptr, false},
    {"c:\\kesp\\KespAICS6_Veltro.dll", "Kesp_Veltro", nullptr, nullptr, false},
    {"c:\\kesp\\KespAICS6_Glintor.dll", "Kesp_Glintor", nullptr, nullptr, false},
};

namespace {

enum : int32_t { Ilvand, Quopra, Tarsk, Veltro, Glintor };

const char* const kKespGroup = "KespGroup";
const char* const kKespText = "Kesp";

int32_t ItemOption(int32_t slot) {
    return slot == Glintor ? kMenuItemNoOptions : kMenuItemWantsUpdateOption;
}

} // namespace

// Each row holds the module slot, the item text and the command number passed to the module's
// entry. The row index is also the index into fMenuItems, so building and dispatch must use the
// same order. Choosing "Align", for example, finds slot 0 and calls the Ilvand entry with 39 and
// -1.
constinit const MenuCommand MenuCommandTable[kMenuCommandCount] = {
    {Ilvand, "Perimeter", 2},        {Ilvand, "Area", 3},
    {Ilvand, "Cost calculator", 4},  {Ilvand, "Align", 39},
    {Ilvand, "Set size", 41},        {Ilvand, "Replace", 47},
    {Ilvand, "Create lines", 25},    {Ilvand, "Create grid", 26},
    {Ilvand, "Create boundbox", 38}, {Ilvand, "Create cropmarks", 27},
    {Quopra, "Quopra", 0},           {Quopra, "Rectangle quopra", 10},
    {Quopra, "Multiply", 7},         {Tarsk, "Sign box creator", 24},
    {Tarsk, "Smart divide", 15},     {Tarsk, "Edge roll", 32},
    {Tarsk, "Fillet", 18},           {Tarsk, "Center line", 14},
    {Tarsk, "DXF export", 46},       {Veltro, "Plot/Cut", 1},
    {Veltro, "Time calculator", 5},  {Glintor, "Glintor", 19},
};

// Tests by opening the file for reading, without loading the library. Any exception counts as
// absent, so a file that exists but cannot be opened gets no menu items.
bool ModuleFilePresent(const char* path) {
    try {
        rtl::TFileStream file(rtl::AnsiToUnicode(path), rtl::fmOpenRead);
        file.Close();
        return true;
    } catch (...) {
        return false;
    }
}

ASErr HubroPlugin::BuildModuleMenus(SPInterfaceMessage*) {
    bool present[kModuleCount];
    for (int32_t i = 0; i < kModuleCount; ++i) present[i] = ModuleFilePresent(ModuleTable[i].LibraryPath);

    {
        SDKAboutPluginsHelper about;
        about.AddAboutPluginsMenuItem(fPluginRef, "KespAboutPluginsGroupName", "About Kesp Plug-ins",
                                      "Kesp...", &fAboutPluginMenu);
    }

    int32_t count = 0;
    ASErr err = sAIMenu->CountMenuGroups(&count);
    if (err) return err;
    bool found = false;
    // The submenu is shared, so an existing group of this name is reused rather than created
    // twice. The search runs from the last group down and stops at the first match; with no groups
    // it does not run at all.
    for (int32_t n = count - 1; n >= 0 && !found; --n) {
        AIMenuGroup group = nullptr;
        const char* name = nullptr;
        err = sAIMenu->GetNthMenuGroup(n, &group);
        if (!err) err = sAIMenu->GetMenuGroupName(group, &name);
        if (err) return err;
        found = name && std::strcmp(name, kKespGroup) == 0;
    }
    if (!found) {
        AIMenuItemHandle separator = nullptr, groupItem = nullptr;
        sAIMenu->AddMenuItemZString(fPluginRef, "", kEffectsMenuGroup, kKespText, kMenuItemIsSeparator,
                                    &separator);
        // The item has to exist first, because the submenu is attached to its handle.
        err = sAIMenu->AddMenuItemZString(fPluginRef, kKespGroup, kEffectsMenuGroup, kKespText,
                                          kMenuItemNoOptions, &groupItem);
        AIMenuGroup group = nullptr;
        if (!err) err = sAIMenu->AddMenuGroupAsSubMenu(kKespGroup, kMenuItemNoOptions, groupItem, &group);
        if (err) return err;
    }

    err = kNoErr;
    for (int32_t slot = 0; slot < kModuleCount; ++slot) {
        // An absent module gets neither items nor a separator, and its rows in fMenuItems are not
        // written.
        if (!present[slot]) continue;
        const char* last = nullptr;
        for (int32_t row = 0; row < kMenuCommandCount; ++row) {
            if (MenuCommandTable[row].Slot != slot) continue;
            last = MenuCommandTable[row].Text;
            err = sAIMenu->AddMenuItemZString(fPluginRef, "", kKespGroup, last, ItemOption(slot),
                                              &fMenuItems[row]);
        }
        // The separator closes a module's block and carries the text of its last item, "Create
        // cropmarks" for Ilvand. Glintor is the last slot, so nothing needs dividing after it.
        if (slot != Glintor && last) {
            AIMenuItemHandle separator = nullptr;
            err = sAIMenu->AddMenuItemZString(fPluginRef, "", kKespGroup, last, kMenuItemIsSeparator,
                                              &separator);
        }
    }
    return err;
}

// Resolves the entries on the first call, before looking at the message, then matches the chosen
// item by its handle.
ASErr HubroPlugin::DispatchModuleCommand(AIMenuMessage* message) {
    bool first = false;
    for (const ModuleSlot& slot : ModuleTable) first = first || !slot.LookedUp;
    if (first) {
        for (ModuleSlot& slot : ModuleTable)
            if (!slot.LookedUp && slot.Library)
                slot.Entry =
                    reinterpret_cast<ModuleEntryProc>(win::GetProcAddress(slot.Library, slot.EntryName));
        // Slots without a library are marked too, so the lookup is not repeated. A library must
        // therefore be in the table before the first call, or its entry stays null.
        for (ModuleSlot& slot : ModuleTable) slot.LookedUp = true;
    }

    const AIMenuItemHandle chosen = message ? message->menuItem : nullptr;
    if (!chosen) return kNoErr;
    if (chosen == fAboutPluginMenu) {
        SDKAboutPluginsHelper about;
        about.PopAboutBox("About Kesp", "Kesp plug-ins for Adobe Illustrator\n"
                                        "Ilvand, Quopra, Tarsk, Veltro and Glintor modules\n"
                                        "Copyright Kesp. All rights reserved.");
        return kNoErr;
    }
    for (int32_t row = 0; row < kMenuCommandCount; ++row) {
        // Rows without a menu item are skipped, and the row that matches gives both slot and
        // command.
        if (!fMenuItems[row] || fMenuItems[row] != chosen) continue;
        const ModuleSlot& slot = ModuleTable[MenuCommandTable[row].Slot];
        // A module whose entry was not found is ignored, and the call still returns success.
        if (slot.Entry) slot.Entry(MenuCommandTable[row].Command, -1);
        break;
    }
    return kNoErr;
}
