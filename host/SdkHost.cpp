/*
 * Loads plug-in libraries and talks to them through one entry point, Send, which every menu,
 * filter, notifier and action message passes through. Plug-ins are loaded first, then started, and
 * only started ones receive later messages. Menu items, filters and notifiers are kept as
 * separately allocated records, because plug-ins get their addresses as handles and the lists may
 * grow during a call. Panel events take another path: they are queued and reach listeners or
 * panels when DeliverPanelEvents runs. After most calls into a plug-in the host reports a possible
 * document change.
 */
#include "SdkHost.h"
#include "SdkRecords.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace kesphost {

TSdkHost::TSdkHost(std::shared_ptr<illustrator::TApplication> application)
    : FApplication(std::move(application)) {
    // The newest host becomes the current one; the destructor clears the pointer only if it still
    // refers to itself.
    FCurrent = this;
    // The host's own groups, which plug-ins place their items in.
    for (const char* name : {kEffectsMenuGroup, kFilterMenuGroup, kAboutMenuGroup})
        AddGroup(name, 0, nullptr);
}

TSdkHost::~TSdkHost() {
    ShutdownPlugins();
    if (FCurrent == this) FCurrent = nullptr;
}

// --- plug-ins ------------------------------------------------------------------------------------

bool TSdkHost::LoadPlugin(const std::string& nativePath) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
    // keeps each library's symbols out of the lookup of the others, which all export the same
    // PluginMain.
    void* library = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        FLastError = why ? why : "cannot load " + nativePath;
        return false;
    }
    auto main = reinterpret_cast<PluginMainProc>(dlsym(library, "PluginMain"));
    if (!main) {
        FLastError = nativePath + " has no PluginMain";
        dlclose(library);
        return false;
    }
    // The record has its own allocation because its address serves as the plug-in's `self` and as
    // the owner in other records, and must not move when FPlugins grows. Nothing is sent to the
    // plug-in yet; that is left to StartPlugins.
    auto record = std::make_unique<TPluginRecord>();
    record->Path = nativePath;
    record->Library = library;
    record->Main = main;
    FPlugins.push_back(std::move(record));
    FLastError.clear();
    return true;
}

int32_t TSdkHost::LoadPluginFolder(const std::string& nativeFolder) {
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code a missing or unreadable folder gives an empty loop and a result of 0
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(nativeFolder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".aip")
            files.push_back(entry.path().string());
    // Directory order is unspecified, so sorting keeps the load order, and with it the start-up
    // order, the same from run to run.
    std::sort(files.begin(), files.end());
    int32_t loaded = 0;
    // A file that fails does not stop the rest. A later success clears LastError, so afterwards it
    // tells only about the last file tried.
    for (const std::string& f : files) loaded += LoadPlugin(f) ? 1 : 0;
    return loaded;
}

// Fills the common head of a message and calls the plug-in. `data` is the `d` part of a larger
// message, whose other fields the plug-in may also write, as RunFilter relies on. The plug-in's
// globals go out with the message and are stored again afterwards, so what it sets in one call
// comes back in the next. A message it does not handle counts as success.
ASErr TSdkHost::Send(TPluginRecord& plugin, const char* caller, const char* selector, SPMessageData& data) {
    extern SPBasicSuite gHostBasicSuite;
    data.SPCheck = kSPValidSPMessageData;
    data.self = reinterpret_cast<SPPluginRef>(&plugin);
    data.globals = plugin.Data.globals;
    data.basic = &gHostBasicSuite;
    const ASErr err = plugin.Main(caller, selector, &data);
    plugin.Data.globals = data.globals;
    return err == kUnhandledMsgErr ? kNoErr : err;
}

void TSdkHost::StartPlugins() {
    for (auto& p : FPlugins) {
        // A second call skips plug-ins that are running and tries again those whose start-up
        // failed.
        if (p->Started) continue;
        SPInterfaceMessage message{};
        p->StartupError = Send(*p, kSPInterfaceCaller, kSPInterfaceStartupSelector, message.d);
        p->Started = p->StartupError == kNoErr;
    }
    // Sent after the whole loop, so a plug-in hears it with the others already started, and
    // subscriptions made during start-up are in place.
    Broadcast(kAIApplicationStartedNotifier, nullptr);
    Broadcast(kAICSXSPlugPlugSetupCompleteNotifier, nullptr);
    MenusChanged();
}

void TSdkHost::ShutdownPlugins() {
    // Makes a second call do nothing, such as the destructor's after an explicit shutdown.
    if (FPlugins.empty()) return;
    // Goes out while the plug-ins still count as started, since Broadcast passes over the others.
    Broadcast(kAIApplicationShutdownNotifier, nullptr);
    for (auto& p : FPlugins) {
        if (!p->Started) continue;
        SPInterfaceMessage message{};
        Send(*p, kSPInterfaceCaller, kSPInterfaceShutdownSelector, message.d);
        p->Started = false;
    }
    // What the plug-ins registered dies with them; their menu items stay, doing nothing.
    FListeners.clear();
    FContexts.clear();
    FLastFilter = nullptr;
    FPanelQueue.clear();
    FNotifiers.clear();
    // The host owns the stored parameters, so they are released before the records that hold the
    // only pointers to them.
    for (auto& f : FFilters) DisposeBlock(f->Parameters);
    FFilters.clear();
    FActionEvents.clear();
    // Without owner and filter, ChooseMenuItem and UpdatePluginItems pass these items over instead
    // of following pointers to destroyed records.
    for (auto& item : FItems) {
        item->Filter = nullptr;
        item->Owner = nullptr;
    }
    // Libraries are unloaded last, when no listener, notifier or filter that leads into their code
    // is left.
    for (auto& p : FPlugins)
        if (p->Library) dlclose(p->Library);
    FPlugins.clear();
}

// --- menus ---------------------------------------------------------------------------------------

TMenuGroup* TSdkHost::AddGroup(const std::string& name, int32_t options, TMenuItem* parent) {
    auto group = std::make_unique<TMenuGroup>();
    group->Name = name;
    group->Options = options;
    group->ParentItem = parent;
    if (parent) parent->SubMenu = group.get();
    FGroups.push_back(std::move(group));
    return FGroups.back().get();
}

TMenuGroup* TSdkHost::FindGroup(const std::string& name) const {
    for (const auto& g : FGroups)
        if (g->Name == name) return g.get();
    return nullptr;
}

std::vector<std::string> TSdkHost::GroupTexts(const std::string& name) const {
    std::vector<std::string> texts;
    if (const TMenuGroup* g = FindGroup(name))
        for (const TMenuItem* item : g->Items) texts.push_back(item->IsSeparator() ? "-" : item->Text);
    return texts;
}

TMenuItem* TSdkHost::FindItem(const std::string& groupName, const std::string& text) const {
    if (const TMenuGroup* g = FindGroup(groupName))
        for (TMenuItem* item : g->Items)
            if (!item->IsSeparator() && item->Text == text) return item;
    return nullptr;
}

bool TSdkHost::ItemEnabled(const TMenuItem& item) const {
    // A disabled item stays disabled whatever its update rule says; the rule can only switch off
    // an item that is enabled.
    if (!item.Enabled) return false;
    if (!item.AutoUpdate || item.AutoUpdateValues[0] != kAutoEnableMenuItemAction) return true;
    const bool open = Document() != nullptr;
    // Index 0 is the action and the masks follow it. Only the open-document bit is looked at: set
    // in the first mask it disables the item without a document, set in the second it disables the
    // item while one is open.
    const int32_t ifTrue = item.AutoUpdateValues[5], ifNotTrue = item.AutoUpdateValues[6];
    if ((ifTrue & kIfOpenDocument) && !open) return false;
    if ((ifNotTrue & kIfOpenDocument) && open) return false;
    return true;
}

void TSdkHost::UpdatePluginItems() {
    // Goes by index because a plug-in may add items while it handles the message, which could
    // invalidate iterators into FItems.
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TMenuItem& item = *FItems[i];
        if (!(item.Options & kMenuItemWantsUpdateOption) || item.IsSeparator() || !item.Owner ||
            !item.Owner->Started)
            continue;
        AIMenuMessage message{};
        message.menuItem = reinterpret_cast<AIMenuItemHandle>(&item);
        Send(*item.Owner, kCallerAIMenu, kSelectorAIUpdateMenuItem, message.d);
    }
}

ASErr TSdkHost::ChooseMenuItem(TMenuItem& item) {
    // Nothing to do is not an error: separators, submenu titles and disabled items return kNoErr
    // without a message.
    if (item.IsSeparator() || item.SubMenu || !ItemEnabled(item)) return kNoErr;
    if (item.Filter) return RunFilter(*item.Filter);
    if (!item.Owner || !item.Owner->Started) return kNoErr;
    AIMenuMessage message{};
    message.menuItem = reinterpret_cast<AIMenuItemHandle>(&item);
    const ASErr err = Send(*item.Owner, kCallerAIMenu, kSelectorAIGoMenuItem, message.d);
    DocumentChanged();
    return err;
}

void TSdkHost::MenusChanged() {
    if (OnMenusChanged) OnMenusChanged();
}

void TSdkHost::DocumentChanged() {
    if (OnDocumentChanged) OnDocumentChanged();
}

// --- filters -------------------------------------------------------------------------------------

TFilterRecord* TSdkHost::FindFilter(const std::string& name) const {
    for (const auto& f : FFilters)
        if (f->Name == name) return f.get();
    return nullptr;
}

std::string TSdkHost::FilterParameterBytes(const TFilterRecord& filter) const {
    if (!filter.Parameters) return {};
    return std::string(filter.Parameters->Bytes.begin(), filter.Parameters->Bytes.end());
}

ASErr TSdkHost::RunLastFilter() {
    TFilterRecord* filter = FLastFilter;
    // Needs stored parameters: if the filter was chosen but has never given any back, nothing is
    // sent and the result is kNoErr.
    if (!filter || !filter->Owner || !filter->Owner->Started || !filter->Parameters) return kNoErr;
    AIFilterMessage go{};
    go.filter = reinterpret_cast<AIFilterHandle>(filter);
    go.parameters = filter->Parameters;
    const ASErr err = Send(*filter->Owner, kCallerAIFilter, kSelectorAIGoFilter, go.d);
    DocumentChanged();
    return err;
}

ASErr TSdkHost::RunFilter(TFilterRecord& filter) {
    if (!filter.Owner || !filter.Owner->Started) return kNoErr;
    // Remembered before the parameters are asked for, so a filter whose dialog is cancelled still
    // becomes the last one.
    FLastFilter = &filter;
    AIFilterMessage message{};
    message.filter = reinterpret_cast<AIFilterHandle>(&filter);
    // Offers the stored parameters, null on the first run; the plug-in may keep this handle,
    // replace it or hand back null.
    message.parameters = filter.Parameters;
    ASErr err = Send(*filter.Owner, kCallerAIFilter, kSelectorAIGetFilterParameters, message.d);
    // The filter runs only when it gave parameters back; they become the stored ones.
    if (!err && message.parameters) {
        // If the same handle comes back it is still in use and must not be released. A different
        // one takes its place, and the old block is released first.
        if (message.parameters != filter.Parameters) {
            DisposeBlock(filter.Parameters);
            filter.Parameters = message.parameters;
        }
        AIFilterMessage go{};
        go.filter = message.filter;
        go.parameters = filter.Parameters;
        err = Send(*filter.Owner, kCallerAIFilter, kSelectorAIGoFilter, go.d);
    }
    DocumentChanged();
    return err;
}

// --- notifiers -----------------------------------------------------------------------------------

ASErr TSdkHost::Broadcast(const char* type, void* data) {
    // By index: a subscriber may subscribe more while it is told.
    for (std::size_t i = 0; i < FNotifiers.size(); ++i) {
        TNotifierRecord& n = *FNotifiers[i];
        // Types are compared as text. A plug-in's error is not passed on, so one subscriber cannot
        // keep the next from being told.
        if (!n.Active || n.Type != type || !n.Owner || !n.Owner->Started) continue;
        AINotifierMessage message{};
        message.notifier = reinterpret_cast<AINotifierHandle>(&n);
        message.type = n.Type.c_str();
        message.notifyData = data;
        Send(*n.Owner, kCallerAINotify, kSelectorAINotify, message.d);
    }
    DocumentChanged();
    return kNoErr;
}

// --- actions -------------------------------------------------------------------------------------

ASErr TSdkHost::PlayStep(const TActionStep& step, bool showDialog) {
    for (const auto& e : FActionEvents) {
        if (e->Name != step.EventName || !e->Owner || !e->Owner->Started) continue;
        // The plug-in gets its own copy of the values, so whatever it writes there leaves the
        // recorded step as it was.
        _AIActionParamValue value;
        static_cast<TActionValue&>(value) = step.Value;
        DoActionMessage message{};
        message.showDialog = showDialog;
        message.actionName = e->Name.c_str();
        message.param = &value;
        // FPlaying is set just for the time the plug-in handles the step.
        FPlaying = true;
        const ASErr err = Send(*e->Owner, kActionCaller, kDoActionSelector, message.d);
        FPlaying = false;
        DocumentChanged();
        // Returns after the first match, so the loop does not go on over a list the plug-in may
        // have changed meanwhile.
        return err;
    }
    return kNotFoundErr;
}

ASErr TSdkHost::PlayRecorded(bool showDialog) {
    // Plays from a copy, because FRecorded may be changed while a step runs. The first error ends
    // the playback, and the steps before it keep their effect.
    const std::vector<TActionStep> steps = FRecorded;
    for (const TActionStep& step : steps)
        if (const ASErr err = PlayStep(step, showDialog)) return err;
    return kNoErr;
}

float TSdkHost::NextRandom() {
    // A plain linear congruential generator: the same seed gives the same drawing.
    FRandom = FRandom * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a float
    // holds exactly. From seed 0 the state becomes 1013904223, shifted 3960563, and the result is
    // about 0.236.
    return static_cast<float>(FRandom >> 8) / 16777216.0f;
}

// --- panels --------------------------------------------------------------------------------------

void TSdkHost::RegisterExtension(const std::string& extensionId, TExtensionPanel panel) {
    // Replaces the callbacks only; the Loaded flag of a known extension stays as it was.
    FExtensions[extensionId].Panel = std::move(panel);
}

bool TSdkHost::ExtensionLoaded(const std::string& extensionId) const {
    const auto it = FExtensions.find(extensionId);
    return it != FExtensions.end() && it->second.Loaded;
}

void TSdkHost::QueuePanelEvent(TPanelEvent event, bool fromPanel) {
    // Reports only the step from empty to filled, so a burst of events asks for one delivery.
    const bool wasEmpty = FPanelQueue.empty();
    FPanelQueue.push_back({std::move(event), fromPanel});
    if (wasEmpty && OnPanelEventsPending) OnPanelEventsPending();
}

void TSdkHost::PanelDispatch(const std::string& type, const std::string& data) {
    TPanelEvent event;
    event.Type = type;
    event.Data = data;
    event.Scope = kCSXSEventScopeApplication;
    QueuePanelEvent(std::move(event), true);
}

int32_t TSdkHost::DeliverPanelEvents() {
    int32_t delivered = 0;
    while (!FPanelQueue.empty()) {
        // The event is taken off the queue before it is handled, so handlers can queue more. If
        // one event's handler queues another, this loop delivers both and returns 2; the extra
        // delivery asked for meanwhile then finds an empty queue and returns 0.
        const TQueued q = std::move(FPanelQueue.front());
        FPanelQueue.pop_front();
        ++delivered;
        if (q.FromPanel) {
            // The strings are borrowed from `q` and last only as long as this pass of the loop. An
            // empty extension id is passed as null.
            const CSXSEvent event{q.Event.Type.c_str(), q.Event.Scope, q.Event.AppId.c_str(),
                                  q.Event.ExtensionId.empty() ? nullptr : q.Event.ExtensionId.c_str(),
                                  q.Event.Data.c_str()};
            // Listeners may add or remove listeners while they run. The copy keeps the loop
            // steady, and the check against the live list spares one that an earlier listener has
            // just removed; one added now first hears the next event.
            const std::vector<TListener> listeners = FListeners;
            for (const TListener& l : listeners) {
                const bool still = std::any_of(FListeners.begin(), FListeners.end(), [&](const TListener& x) {
                    return x.Type == l.Type && x.Fn == l.Fn && x.Context == l.Context;
                });
                if (still && l.Type == q.Event.Type) l.Fn(&event, l.Context);
            }
            DocumentChanged();
        } else {
            // Events from plug-ins go to loaded panels: to the one named by the extension id, or
            // to each of them when the id is empty.
            for (auto& [id, state] : FExtensions) {
                if (!state.Loaded || !state.Panel.OnEvent) continue;
                if (!q.Event.ExtensionId.empty() && q.Event.ExtensionId != id) continue;
                state.Panel.OnEvent(q.Event);
            }
        }
    }
    return delivered;
}

} // namespace kesphost
