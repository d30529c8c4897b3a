// The plug-in framework: `PluginMain` turns the host's messages into calls of the virtual
// operations of one plug-in object, acquires the plug-in's suites at start-up and releases them at
// shut-down. A plug-in derives from `Plugin` and supplies the two factory hooks and its table of
// suites (`gImportSuites`).
#pragma once

#include "aisdk/AISuites.h"

// One suite the plug-in uses: `suite` is the address of the plug-in's pointer to it (a `T**`).
// An optional suite may be missing.
struct ImportSuite {
    const char* name;
    int32_t version;
    void* suite;
    bool optional;
};
// Supplied by the plug-in, ended by an entry with a null name.
extern ImportSuite gImportSuites[];

// The basic suite of the host, kept from the first message on.
extern SPBasicSuite* sSPBasic;

class Plugin;
// Supplied by the plug-in: makes its object at start-up.
Plugin* AllocatePlugin(SPPluginRef pluginRef);
// Supplied by the plug-in: after the host reloaded the library, gives the existing object the
// dynamic type of this library's class again without touching its fields.
void FixupReload(Plugin* plugin);

// Selects the constructor that re-establishes the dynamic type only.
struct PluginReloadTag {};

class Plugin {
public:
    explicit Plugin(SPPluginRef pluginRef);
    explicit Plugin(PluginReloadTag) {}
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual ~Plugin();
    virtual ASErr StartupPlugin(SPInterfaceMessage* message);
    // Once the application has started (its "AI Application Started Notifier").
    virtual ASErr PostStartupPlugin();
    virtual ASErr ShutdownPlugin(SPInterfaceMessage* message);
    virtual ASErr UnloadPlugin(SPAccessMessage* message);
    virtual ASErr ReloadPlugin(SPAccessMessage* message);
    virtual ASErr SetGlobal(Plugin* plugin);
    // Turns one message into one of the operations below.
    virtual ASErr Message(const char* caller, const char* selector, void* message);
    virtual ASErr Notify(AINotifierMessage* message);
    virtual ASErr GoAction(DoActionMessage* message);
    virtual ASErr GoMenuItem(AIMenuMessage* message);
    virtual ASErr UpdateMenuItem(AIMenuMessage* message);
    virtual ASErr GetFilterParameters(AIFilterMessage* message);
    virtual ASErr GoFilter(AIFilterMessage* message);
    virtual ASErr TrackToolCursor(AIToolMessage* message);
    virtual ASErr ToolMouseDown(AIToolMessage* message);
    virtual ASErr DeselectTool(AIToolMessage* message);

    SPPluginRef GetPluginRef() const { return fPluginRef; }
    const char* GetPluginName() const { return fPluginName; }
    void SetPluginName(const char* name);
    // Keeps the library loaded (lock) or lets the host unload it again.
    ASErr LockPlugin(bool lock);

protected:
    SPPluginRef fPluginRef;
    char fPluginName[256];
    SPAccessRef fAccessRef;
    int32_t fLockCount;
    AINotifierHandle fApplicationStartedNotifier;
    bool fSuitesAcquired;

private:
    ASErr AcquireSuites();
    void ReleaseSuites();
};

// Runs code called without a message (panel callbacks) in the host's context of one plug-in.
class AppContext {
public:
    explicit AppContext(SPPluginRef pluginRef);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

private:
    AIAppContextHandle fContext = nullptr;
};
