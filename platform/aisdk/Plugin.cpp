/*
 * Routes host messages to one heap-allocated plug-in object, which the host keeps in the message's
 * globals field between calls. PluginMain creates it on start-up, passes later messages to
 * Message(), and deletes it after shutdown. Suite pointers are file or plug-in globals filled
 * through sSPBasic, so that pointer has to be set before anything is acquired.
 */
#include "aisdk/Plugin.h"

#include <cstdio>
#include <cstring>

constinit SPBasicSuite* sSPBasic = nullptr;

namespace {

// The framework's own suites, acquired beside the plug-in's table.
constinit AINotifierSuite* sFrameworkNotifier = nullptr;
constinit AIAppContextSuite* sAppContext = nullptr;
constinit SPAccessSuite* sAccess = nullptr;

// Null equals nothing, not even null, so a message with a null caller or selector matches no
// branch.
bool Equal(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// Failure is not reported but leaves the pointer null, so users of these suites test it first.
template <class T> void Acquire(const char* name, int32_t version, T*& suite) {
    const void* p = nullptr;
    if (sSPBasic && sSPBasic->AcquireSuite(name, version, &p) == kNoErr)
        suite = static_cast<T*>(const_cast<void*>(p));
    else
        suite = nullptr;
}

template <class T> void Release(const char* name, int32_t version, T*& suite) {
    if (suite && sSPBasic) sSPBasic->ReleaseSuite(name, version);
    suite = nullptr;
}

} // namespace

Plugin::Plugin(SPPluginRef pluginRef)
    : fPluginRef(pluginRef), fPluginName{}, fAccessRef(nullptr), fLockCount(0),
      fApplicationStartedNotifier(nullptr), fSuitesAcquired(false) {}

Plugin::~Plugin() = default;

void Plugin::SetPluginName(const char* name) {
    std::snprintf(fPluginName, sizeof(fPluginName), "%s", name ? name : "");
}

ASErr Plugin::AcquireSuites() {
    Acquire(kAINotifierSuite, kAINotifierSuiteVersion, sFrameworkNotifier);
    Acquire(kAIAppContextSuite, kAIAppContextSuiteVersion, sAppContext);
    Acquire(kSPAccessSuite, kSPAccessSuiteVersion, sAccess);
    fSuitesAcquired = true;
    // Each entry's slot is the plug-in's own suite pointer, nulled before the attempt. A missing
    // optional suite leaves it null and the loop goes on; a missing required one ends the loop
    // with the host's error.
    for (ImportSuite* s = gImportSuites; s->name; ++s) {
        const void*& slot = *static_cast<const void**>(s->suite);
        slot = nullptr;
        const void* p = nullptr;
        const SPErr err = sSPBasic ? sSPBasic->AcquireSuite(s->name, s->version, &p) : kSuiteNotFoundErr;
        if (err == kNoErr)
            slot = p;
        else if (!s->optional)
            return err;
    }
    return kNoErr;
}

void Plugin::ReleaseSuites() {
    if (!fSuitesAcquired) return;
    for (ImportSuite* s = gImportSuites; s->name; ++s) {
        const void*& slot = *static_cast<const void**>(s->suite);
        // A null slot means the suite was not acquired, so no release is sent for it.
        if (slot && sSPBasic) sSPBasic->ReleaseSuite(s->name, s->version);
        slot = nullptr;
    }
    Release(kAINotifierSuite, kAINotifierSuiteVersion, sFrameworkNotifier);
    Release(kAIAppContextSuite, kAIAppContextSuiteVersion, sAppContext);
    Release(kSPAccessSuite, kSPAccessSuiteVersion, sAccess);
    fSuitesAcquired = false;
}

ASErr Plugin::StartupPlugin(SPInterfaceMessage* message) {
    if (message && message->d.basic) sSPBasic = message->d.basic;
    ASErr err = AcquireSuites();
    // The default must be in place before the notifier's name is built from it.
    if (!err && !fPluginName[0]) SetPluginName("Plugin");
    if (!err) {
        // AcquireSuites() does not report a missing framework suite, so it is caught here.
        if (!sFrameworkNotifier) return kSuiteNotFoundErr;
        // Large enough for the longest name: 255 characters, the 21 of the suffix and the
        // terminator make 277.
        char name[300];
        std::snprintf(name, sizeof(name), "%s App Started Notifier", fPluginName);
        err = sFrameworkNotifier->AddNotifier(fPluginRef, name, kAIApplicationStartedNotifier,
                                              &fApplicationStartedNotifier);
    }
    if (!err) err = SetGlobal(this);
    return err;
}

ASErr Plugin::PostStartupPlugin() {
    return kNoErr;
}

ASErr Plugin::ShutdownPlugin(SPInterfaceMessage*) {
    // An error from the hook is kept for the return value and does not stop the clean-up.
    const ASErr err = SetGlobal(nullptr);
    while (fLockCount > 0) LockPlugin(false);
    // Comes after the locks are dropped, because LockPlugin(false) needs the access suite to
    // release the plug-in.
    ReleaseSuites();
    return err;
}

ASErr Plugin::UnloadPlugin(SPAccessMessage*) {
    return kNoErr;
}

ASErr Plugin::ReloadPlugin(SPAccessMessage* message) {
    if (message && message->d.basic) sSPBasic = message->d.basic;
    return kNoErr;
}

// Hook for a derived class that keeps a global pointer to its object; it gets null at shutdown and
// after a failed start.
ASErr Plugin::SetGlobal(Plugin*) {
    return kNoErr;
}

// Locks nest, and only the outermost pair reaches the host. Lock, lock, unlock, unlock takes the
// count 0, 1, 2, 1, 0: the plug-in is acquired on the first step and released on the last. A
// failed acquisition leaves the count at 0.
ASErr Plugin::LockPlugin(bool lock) {
    if (lock) {
        if (!sAccess) return kSuiteNotFoundErr;
        if (fLockCount == 0)
            if (const SPErr err = sAccess->AcquirePlugin(fPluginRef, &fAccessRef)) return err;
        ++fLockCount;
        return kNoErr;
    }
    // The zero test comes before the decrement, so a surplus unlock does nothing and the count
    // cannot go negative.
    if (fLockCount == 0 || --fLockCount > 0) return kNoErr;
    const SPErr err = sAccess && fAccessRef ? sAccess->ReleasePlugin(fAccessRef) : kNoErr;
    fAccessRef = nullptr;
    return err;
}

// The caller is compared before the selector because selectors are not unique: "AI Go" means a
// menu command from "AI Menu" but a filter run from "AI Filter". The caller also decides which
// record the message is cast to.
ASErr Plugin::Message(const char* caller, const char* selector, void* message) {
    if (Equal(caller, kSPInterfaceCaller)) {
        if (Equal(selector, kSPInterfaceShutdownSelector))
            return ShutdownPlugin(static_cast<SPInterfaceMessage*>(message));
        return kUnhandledMsgErr;
    }
    if (Equal(caller, kSPAccessCaller)) {
        if (Equal(selector, kSPAccessUnloadSelector))
            return UnloadPlugin(static_cast<SPAccessMessage*>(message));
        if (Equal(selector, kSPAccessReloadSelector))
            return ReloadPlugin(static_cast<SPAccessMessage*>(message));
        return kUnhandledMsgErr;
    }
    if (Equal(caller, kCallerAINotify) && Equal(selector, kSelectorAINotify)) {
        auto* m = static_cast<AINotifierMessage*>(message);
        // The null test keeps a message without a notifier from matching a handle that was not yet
        // set.
        if (m->notifier && m->notifier == fApplicationStartedNotifier) return PostStartupPlugin();
        return Notify(m);
    }
    if (Equal(caller, kCallerAIMenu)) {
        auto* m = static_cast<AIMenuMessage*>(message);
        if (Equal(selector, kSelectorAIGoMenuItem)) return GoMenuItem(m);
        if (Equal(selector, kSelectorAIUpdateMenuItem)) return UpdateMenuItem(m);
        return kUnhandledMsgErr;
    }
    if (Equal(caller, kCallerAIFilter)) {
        auto* m = static_cast<AIFilterMessage*>(message);
        if (Equal(selector, kSelectorAIGetFilterParameters)) return GetFilterParameters(m);
        if (Equal(selector, kSelectorAIGoFilter)) return GoFilter(m);
        return kUnhandledMsgErr;
    }
    if (Equal(caller, kActionCaller) && Equal(selector, kDoActionSelector))
        return GoAction(static_cast<DoActionMessage*>(message));
    if (Equal(caller, kCallerAITool)) {
        auto* m = static_cast<AIToolMessage*>(message);
        if (Equal(selector, kSelectorAITrackToolCursor)) return TrackToolCursor(m);
        if (Equal(selector, kSelectorAIToolMouseDown)) return ToolMouseDown(m);
        if (Equal(selector, kSelectorAIDeselectTool)) return DeselectTool(m);
    }
    return kUnhandledMsgErr;
}

ASErr Plugin::Notify(AINotifierMessage*) {
    return kNoErr;
}
// Unlike the other default operations, which report success, an action without an override is
// reported as unhandled.
ASErr Plugin::GoAction(DoActionMessage*) {
    return kUnhandledMsgErr;
}
ASErr Plugin::GoMenuItem(AIMenuMessage*) {
    return kNoErr;
}
ASErr Plugin::UpdateMenuItem(AIMenuMessage*) {
    return kNoErr;
}
ASErr Plugin::GetFilterParameters(AIFilterMessage*) {
    return kNoErr;
}
ASErr Plugin::GoFilter(AIFilterMessage*) {
    return kNoErr;
}
ASErr Plugin::TrackToolCursor(AIToolMessage*) {
    return kNoErr;
}
ASErr Plugin::ToolMouseDown(AIToolMessage*) {
    return kNoErr;
}
ASErr Plugin::DeselectTool(AIToolMessage*) {
    return kNoErr;
}

// Without the suite fContext stays null, and the destructor then pops nothing.
AppContext::AppContext(SPPluginRef pluginRef) {
    if (sAppContext) sAppContext->PushAppContext(pluginRef, &fContext);
}

AppContext::~AppContext() {
    if (sAppContext && fContext) sAppContext->PopAppContext(fContext);
}

// No exception leaves the plug-in: the host gets an error code instead.
extern "C" KESP_AISDK_EXPORT ASErr PluginMain(const char* caller, const char* selector, void* message) {
    auto* data = static_cast<SPMessageData*>(message);
    // The check value is tested before the other fields of the record are used.
    if (!data || data->SPCheck != kSPValidSPMessageData) return kBadParameterErr;
    if (data->basic) sSPBasic = data->basic;
    Plugin* plugin = static_cast<Plugin*>(data->globals);
    try {
        // Start-up is handled ahead of the null test below, since no object exists yet.
        if (Equal(caller, kSPInterfaceCaller) && Equal(selector, kSPInterfaceStartupSelector)) {
            plugin = AllocatePlugin(data->self);
            if (!plugin) return kOutOfMemoryErr;
            data->globals = plugin;
            const ASErr err = plugin->StartupPlugin(static_cast<SPInterfaceMessage*>(message));
            if (err) {
                // Lets a derived class drop its global pointer before the object goes away.
                plugin->SetGlobal(nullptr);
                delete plugin;
                data->globals = nullptr;
            }
            return err;
        }
        if (!plugin) return kUnhandledMsgErr;
        // Must precede the virtual call to Message(): the object outlived the old library image,
        // and its virtual table pointer still refers to that image.
        if (Equal(caller, kSPAccessCaller) && Equal(selector, kSPAccessReloadSelector)) FixupReload(plugin);
        const ASErr err = plugin->Message(caller, selector, message);
        // The object is deleted even when shutdown returned an error; the code was saved
        // beforehand.
        if (Equal(caller, kSPInterfaceCaller) && Equal(selector, kSPInterfaceShutdownSelector)) {
            delete plugin;
            data->globals = nullptr;
        }
        return err;
    } catch (...) {
        return kCantHappenErr;
    }
}
