/*
 * Creates the plug-in object and carries it from start-up to shut-down. Start-up loads the module
 * libraries found on disk, lets the base class start, then adds the menus, the filter, the action
 * and the notifiers in turn, stopping at the first error. Shut-down frees the libraries and the
 * panel controller before the base class finishes. SetGlobal records the current object in gPlugin
 * for code that is reached without one.
 */
#include "HubroPlugin.h"

#include "HubroPanelController.h"
#include "HubroSuites.h"

#include <new>

constinit HubroPlugin* gPlugin = nullptr;

Plugin* AllocatePlugin(SPPluginRef pluginRef) {
    return new (std::nothrow) HubroPlugin(pluginRef);
}

void FixupReload(Plugin* plugin) {
    // Constructs over the object already in that memory; the tag constructor initialises no field
    // here, so the handles keep their values across a reload.
    new (plugin) HubroPlugin(PluginReloadTag{});
}

HubroPlugin::HubroPlugin(SPPluginRef pluginRef)
    : Plugin(pluginRef), fFilterHandle(nullptr), fAboutPluginMenu(nullptr), fMenuItems{},
      fFilterNotifier(nullptr), fCSXSPlugPlugSetupCompleteNotifier(nullptr), fAppShutdownNotifier(nullptr),
      fPanelController(nullptr), fResourceManagerHandle(nullptr) {
    SetPluginName("HubroTool");
}

HubroPlugin::~HubroPlugin() = default;

ASErr HubroPlugin::StartupPlugin(SPInterfaceMessage* message) {
    return LoadModules(message);
}

ASErr HubroPlugin::ShutdownPlugin(SPInterfaceMessage* message) {
    return UnloadModules(message);
}

ASErr HubroPlugin::SetGlobal(Plugin* plugin) {
    gPlugin = static_cast<HubroPlugin*>(plugin);
    return kNoErr;
}

ASErr HubroPlugin::LoadModules(SPInterfaceMessage* message) {
    for (ModuleSlot& slot : ModuleTable) slot.LookedUp = false;
    // A slot that already holds a library is skipped, so one FreeLibrary per slot balances the
    // load.
    for (ModuleSlot& slot : ModuleTable)
        if (ModuleFilePresent(slot.LibraryPath) && !slot.Library)
            slot.Library = win::LoadLibraryA(slot.LibraryPath);

    ASErr err = Plugin::StartupPlugin(message);
    if (!err) err = BuildModuleMenus(message);
    if (!err) err = AddFilter();
    if (!err) err = AddTools();
    if (!err) err = AddAction();
    if (!err) err = AddNotifiers();
    return err;
}

ASErr HubroPlugin::UnloadModules(SPInterfaceMessage* message) {
    for (ModuleSlot& slot : ModuleTable) {
        if (!slot.Library) continue;
        win::FreeLibrary(slot.Library);
        slot.Library = nullptr;
        // The entry pointed into the library just freed and must not outlive it.
        slot.Entry = nullptr;
    }
    if (fPanelController) {
        fPanelController->RemoveEventListeners();
        delete fPanelController;
        fPanelController = nullptr;
    }
    return Plugin::ShutdownPlugin(message);
}

ASErr HubroPlugin::GoMenuItem(AIMenuMessage* message) {
    return DispatchModuleCommand(message);
}

ASErr HubroPlugin::AddTools() {
    return kNoErr;
}

ASErr HubroPlugin::TrackToolCursor(AIToolMessage*) {
    return kNoErr;
}
ASErr HubroPlugin::ToolMouseDown(AIToolMessage*) {
    return kNoErr;
}
ASErr HubroPlugin::DeselectTool(AIToolMessage*) {
    return kNoErr;
}
