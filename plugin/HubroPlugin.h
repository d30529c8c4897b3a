// The plug-in object: a host for the module libraries of one family (loaded at start-up, their
// items in the shared "Kesp" submenu, their entry called on a menu command, freed at shut-down),
// and a sample filter whose parameters come from an extension panel.
#pragma once

#include "aisdk/Plugin.h"
#include "win/Windows.h"

#include <cstdint>

// The one export of every module library of the family.
using ModuleEntryProc = void (*)(int32_t command, int32_t reserved);

struct ModuleSlot {
    const char* LibraryPath; // ANSI
    const char* EntryName;
    win::HMODULE Library;
    ModuleEntryProc Entry;
    bool LookedUp;
};
constexpr int32_t kModuleCount = 5;
// Always walked in this order: loading, menus, entry lookup and freeing.
extern ModuleSlot ModuleTable[kModuleCount];

struct MenuCommand {
    int32_t Slot; // index into ModuleTable
    const char* Text;
    int32_t Command;
};
constexpr int32_t kMenuCommandCount = 22;
extern const MenuCommand MenuCommandTable[kMenuCommandCount];

// The filter's parameters: what the filter receives, the panel stores, the notifier carries and
// an action records.
struct HubroFilterParams {
    int32_t corners;
    int32_t size;
};

bool ModuleFilePresent(const char* path);

class HubroPanelController;

class HubroPlugin : public Plugin {
public:
    explicit HubroPlugin(SPPluginRef pluginRef);
    explicit HubroPlugin(PluginReloadTag tag) : Plugin(tag) {}
    ~HubroPlugin() override;

    ASErr StartupPlugin(SPInterfaceMessage* message) override;
    ASErr PostStartupPlugin() override;
    ASErr ShutdownPlugin(SPInterfaceMessage* message) override;
    ASErr SetGlobal(Plugin* plugin) override;
    ASErr Notify(AINotifierMessage* message) override;
    ASErr GoAction(DoActionMessage* message) override;
    ASErr GoMenuItem(AIMenuMessage* message) override;
    ASErr GetFilterParameters(AIFilterMessage* message) override;
    ASErr GoFilter(AIFilterMessage* message) override;
    // No tool is registered, so these are never called.
    ASErr TrackToolCursor(AIToolMessage* message) override;
    ASErr ToolMouseDown(AIToolMessage* message) override;
    ASErr DeselectTool(AIToolMessage* message) override;

    ASErr LoadModules(SPInterfaceMessage* message);
    ASErr UnloadModules(SPInterfaceMessage* message);
    ASErr BuildModuleMenus(SPInterfaceMessage* message);
    ASErr DispatchModuleCommand(AIMenuMessage* message);

    AIFilterHandle FilterHandle() const { return fFilterHandle; }
    // The filter: a closed path of `corners` random points around the centre of the view.
    ASErr RunHubroFilter(HubroFilterParams params);

private:
    ASErr AddFilter();
    ASErr AddTools();
    ASErr AddAction();
    ASErr AddNotifiers();
    // Opens the panel starting at `start`; the message's parameters are dropped, as the panel
    // applies its answer through the filter notifier.
    ASErr OpenPanel(AIFilterMessage* message, HubroFilterParams start);

    // No default member initialisers: the reload constructor must leave every field as it is.
    AIFilterHandle fFilterHandle;
    AIMenuItemHandle fAboutPluginMenu;
    AIMenuItemHandle fMenuItems[kMenuCommandCount];
    AINotifierHandle fFilterNotifier;
    AINotifierHandle fCSXSPlugPlugSetupCompleteNotifier;
    AINotifierHandle fAppShutdownNotifier;
    HubroPanelController* fPanelController;
    AIResourceManagerHandle fResourceManagerHandle;
};

// The plug-in object for code reached without it (the panel's event callbacks).
extern HubroPlugin* gPlugin;
