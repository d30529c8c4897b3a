// The extension panel library: panels opened and closed by extension id, and events queued for
// delivery from the host's loop.
#include "SdkHost.h"

#include <algorithm>

namespace kesphost {

// Implements the panel suite as static callbacks that find their state in the current host and
// return kPlugPlugUnknown without one. Loading and unloading flip a flag on a registered extension
// and run its callback only when the flag changes. Listeners sit in one list on the host, and a
// dispatched event is copied into the host's queue without calling a listener from here.
struct TPanelImpl {
    static TSdkHost* H() { return TSdkHost::Current(); }

    static int32_t LoadExtension(const char* id) {
        TSdkHost* h = H();
        if (!h || !id) return kPlugPlugUnknown;
        const auto it = h->FExtensions.find(id);
        if (it == h->FExtensions.end()) return kPlugPlugExtensionNotFound;
        if (!it->second.Loaded) {
            // The flag is set before OnLoad runs, so a callback that loads the same id again finds
            // it loaded and OnLoad is not entered twice.
            it->second.Loaded = true;
            if (it->second.Panel.OnLoad) it->second.Panel.OnLoad();
        }
        return kPlugPlugSuccess;
    }
    static int32_t UnloadExtension(const char* id) {
        TSdkHost* h = H();
        if (!h || !id) return kPlugPlugUnknown;
        const auto it = h->FExtensions.find(id);
        if (it == h->FExtensions.end()) return kPlugPlugExtensionNotFound;
        if (it->second.Loaded) {
            it->second.Loaded = false;
            if (it->second.Panel.OnUnload) it->second.Panel.OnUnload();
        }
        return kPlugPlugSuccess;
    }
    static int32_t AddEventListener(const char* type, CSXSEventListenerFn fn, void* context) {
        TSdkHost* h = H();
        if (!h || !type || !fn) return kPlugPlugUnknown;
        h->FListeners.push_back({type, fn, context});
        return kPlugPlugSuccess;
    }
    static int32_t RemoveEventListener(const char* type, CSXSEventListenerFn fn, void* context) {
        TSdkHost* h = H();
        if (!h || !type) return kPlugPlugUnknown;
        auto& l = h->FListeners;
        const auto it = std::find_if(l.begin(), l.end(), [&](const TSdkHost::TListener& x) {
            return x.Type == type && x.Fn == fn && x.Context == context;
        });
        if (it == l.end()) return kPlugPlugUnknown;
        // Only the first match goes: a listener added twice with the same type, function and
        // context needs two removals.
        l.erase(it);
        return kPlugPlugSuccess;
    }
    static int32_t DispatchEvent(const CSXSEvent* event) {
        TSdkHost* h = H();
        if (!h || !event || !event->type) return kPlugPlugUnknown;
        TPanelEvent e;
        e.Type = event->type;
        e.Scope = event->scope;
        e.AppId = event->appId ? event->appId : "";
        e.ExtensionId = event->extensionId ? event->extensionId : "";
        e.Data = event->data ? event->data : "";
        h->QueuePanelEvent(std::move(e), false);
        return kPlugPlugSuccess;
    }
};

// The explicit extern gives this const table external linkage; a const at namespace scope is
// otherwise private to its source file.
extern const PlugPlugSuite gHostPlugPlugSuite = {TPanelImpl::LoadExtension, TPanelImpl::UnloadExtension,
                                                 TPanelImpl::AddEventListener,
                                                 TPanelImpl::RemoveEventListener, TPanelImpl::DispatchEvent};

} // namespace kesphost
