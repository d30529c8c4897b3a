// The plug-in side of the stand-in drawing application: it loads plug-in libraries, sends them
// their messages, and offers them the suites over the document model (menus, filters, art and
// paths, the view, actions, memory, notifiers, the user, and the extension panel library). It uses
// no window: the window (HostWindow) shows its menus and panels, tests drive it directly.
#pragma once

#include "aisdk/AISuites.h"
#include "aisdk/PlugPlug.h"
#include "illustrator/Application.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kesphost {

struct TPluginRecord;
struct TMenuGroup;
struct TFilterRecord;

struct TMenuItem {
    TPluginRecord* Owner = nullptr; // nullptr for the host's own
    std::string Key;
    std::string Text;
    int32_t Options = 0;
    TMenuGroup* Group = nullptr;   // where the item is
    TMenuGroup* SubMenu = nullptr; // the group it opens, if any
    TFilterRecord* Filter = nullptr;
    bool Enabled = true;
    bool AutoUpdate = false;
    int32_t AutoUpdateValues[7] = {}; // action, then the six masks
    bool IsSeparator() const { return (Options & kMenuItemIsSeparator) != 0; }
};

struct TMenuGroup {
    std::string Name;
    int32_t Options = 0;
    TMenuItem* ParentItem = nullptr; // nullptr for the host's top-level groups
    std::vector<TMenuItem*> Items;
};

struct TFilterRecord {
    TPluginRecord* Owner = nullptr;
    std::string Name, Category, Title;
    int32_t Options = 0;
    TMenuItem* Item = nullptr;
    AIMdMemoryHandle Parameters = nullptr; // the last stored, owned by the host
};

struct TNotifierRecord {
    TPluginRecord* Owner = nullptr;
    std::string Name, Type;
    bool Active = true;
};

struct TActionKey {
    ActionParamKeyID Key;
    std::string Name;
    ActionParamTypeID Type;
    bool Show;
};

struct TActionEvent {
    TPluginRecord* Owner = nullptr;
    std::string Name, LocalizedName;
    int32_t Version = 0, Flags = 0;
    std::vector<TActionKey> Keys;
};

struct TActionValue {
    std::map<ActionParamKeyID, int32_t> Integers;
};

// One recorded step of the host's action.
struct TActionStep {
    std::string EventName;
    int32_t DialogMode = kDialogOff;
    TActionValue Value;
};

struct TPanelEvent {
    std::string Type, AppId, ExtensionId, Data;
    int32_t Scope = 0;
};

// The host side of an extension panel (the window's widget, or a test's script).
struct TExtensionPanel {
    std::function<void()> OnLoad;
    std::function<void()> OnUnload;
    std::function<void(const TPanelEvent&)> OnEvent; // every event a plug-in sends
};

struct TPluginRecord {
    std::string Path;
    void* Library = nullptr;
    PluginMainProc Main = nullptr;
    SPMessageData Data{};
    bool Started = false;
    int32_t AccessCount = 0;
    ASErr StartupError = kNoErr;
};

class TSdkHost {
public:
    explicit TSdkHost(std::shared_ptr<illustrator::TApplication> application);
    ~TSdkHost(); // shuts the plug-ins down and unloads them
    TSdkHost(const TSdkHost&) = delete;
    TSdkHost& operator=(const TSdkHost&) = delete;

    static TSdkHost* Current() { return FCurrent; }
    // What every message carries: the suites are acquired through it.
    static const SPBasicSuite* BasicSuite();
    const std::shared_ptr<illustrator::TApplication>& Application() const { return FApplication; }
    std::shared_ptr<illustrator::TDocument> Document() const { return FApplication->ActiveDocument(); }

    // --- plug-ins ---------------------------------------------------------------------------------
    // Loads a plug-in library (native path); false with the reason in LastError when it fails.
    bool LoadPlugin(const std::string& nativePath);
    // Every file of a folder whose name ends in ".aip", in name order.
    int32_t LoadPluginFolder(const std::string& nativeFolder);
    // Start-up of every loaded plug-in, then the application-started and panel-library
    // notifications.
    void StartPlugins();
    // The application-shutdown notification, shut-down of every started plug-in, and unloading.
    void ShutdownPlugins();
    const std::vector<std::unique_ptr<TPluginRecord>>& Plugins() const { return FPlugins; }
    const std::string& LastError() const { return FLastError; }
    ASErr Send(TPluginRecord& plugin, const char* caller, const char* selector, SPMessageData& data);
    // A suite that AcquireSuite refuses from now on (a host that lacks it).
    void WithholdSuite(const std::string& name) { FWithheld.push_back(name); }
    int32_t AcquiredSuites() const { return FAcquired; }

    // --- menus -----------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<TMenuGroup>>& MenuGroups() const { return FGroups; }
    TMenuGroup* FindGroup(const std::string& name) const;
    // The items of a group as their texts, separators as "-".
    std::vector<std::string> GroupTexts(const std::string& name) const;
    TMenuItem* FindItem(const std::string& groupName, const std::string& text) const;
    bool ItemEnabled(const TMenuItem& item) const;
    // Sends "AI Update" to the plug-ins whose items ask for it, before the menus are shown.
    void UpdatePluginItems();
    // What choosing an item does: a filter item runs its filter, a plug-in's item is sent to it.
    ASErr ChooseMenuItem(TMenuItem& item);
    // Called when a plug-in changes the menus, so the window rebuilds them.
    std::function<void()> OnMenusChanged;

    // --- filters ---------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<TFilterRecord>>& Filters() const { return FFilters; }
    TFilterRecord* FindFilter(const std::string& name) const;
    ASErr RunFilter(TFilterRecord& filter);
    // Runs the filter last chosen again with its stored parameters, without asking for new ones.
    ASErr RunLastFilter();
    TFilterRecord* LastFilter() const { return FLastFilter; }
    // The bytes of a filter's stored parameters (empty when none).
    std::string FilterParameterBytes(const TFilterRecord& filter) const;

    // --- notifiers -------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<TNotifierRecord>>& Notifiers() const { return FNotifiers; }
    ASErr Broadcast(const char* type, void* data);

    // --- actions ---------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<TActionEvent>>& ActionEvents() const { return FActionEvents; }
    void StartRecording() { FRecording = true; }
    void StopRecording() { FRecording = false; }
    bool Recording() const { return FRecording; }
    const std::vector<TActionStep>& RecordedSteps() const { return FRecorded; }
    void ClearRecording() { FRecorded.clear(); }
    // Plays the recorded steps; each asks for its dialog when showDialog is set.
    ASErr PlayRecorded(bool showDialog);
    ASErr PlayStep(const TActionStep& step, bool showDialog);

    // --- the rest the suites keep ----------------------------------------------------------------
    void SetRandomSeed(int32_t seed) { FRandom = static_cast<uint32_t>(seed); }
    float NextRandom();
    // The next `count` allocations of the memory suite fail.
    void FailAllocations(int32_t count) { FFailAllocations = count; }
    int32_t LiveMemoryBlocks() const { return FLiveBlocks; }
    int32_t LiveCursorManagers() const { return FCursorManagers; }
    int32_t AppContextDepth() const { return static_cast<int32_t>(FContexts.size()); }
    int32_t MaxAppContextDepth() const { return FMaxContextDepth; }
    std::function<void(const std::string& title, const std::string& text)> OnAlert;
    // Called after a plug-in may have changed the document.
    std::function<void()> OnDocumentChanged;

    // --- the extension panel library -------------------------------------------------------------
    void RegisterExtension(const std::string& extensionId, TExtensionPanel panel);
    bool ExtensionLoaded(const std::string& extensionId) const;
    // A panel sends an event to the plug-ins' listeners.
    void PanelDispatch(const std::string& type, const std::string& data);
    // Delivers the queued events, those sent meanwhile included; the window calls it from its
    // loop, tests call it themselves. Returns how many were delivered.
    int32_t DeliverPanelEvents();
    bool PanelEventsPending() const { return !FPanelQueue.empty(); }
    std::function<void()> OnPanelEventsPending;
    int32_t PanelListenerCount() const { return static_cast<int32_t>(FListeners.size()); }

private:
    friend struct TSuiteImpl;
    friend struct TPanelImpl;
    struct TListener {
        std::string Type;
        CSXSEventListenerFn Fn;
        void* Context;
    };
    struct TExtensionState {
        TExtensionPanel Panel;
        bool Loaded = false;
    };
    struct TQueued {
        TPanelEvent Event;
        bool FromPanel;
    };

    void DisposeBlock(AIMdMemoryHandle block);
    TMenuGroup* AddGroup(const std::string& name, int32_t options, TMenuItem* parent);
    void MenusChanged();
    void DocumentChanged();
    void QueuePanelEvent(TPanelEvent event, bool fromPanel);

    static inline TSdkHost* FCurrent = nullptr;
    std::shared_ptr<illustrator::TApplication> FApplication;
    std::vector<std::unique_ptr<TPluginRecord>> FPlugins;
    std::string FLastError;
    std::vector<std::string> FWithheld;
    int32_t FAcquired = 0;

    std::vector<std::unique_ptr<TMenuGroup>> FGroups;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
    std::vector<std::unique_ptr<TFilterRecord>> FFilters;
    TFilterRecord* FLastFilter = nullptr;
    std::vector<std::unique_ptr<TNotifierRecord>> FNotifiers;
    std::vector<std::unique_ptr<TActionEvent>> FActionEvents;
    std::vector<TActionStep> FRecorded;
    bool FRecording = false;
    bool FPlaying = false;

    uint32_t FRandom = 1;
    int32_t FFailAllocations = 0;
    int32_t FLiveBlocks = 0;
    int32_t FCursorManagers = 0;
    std::vector<TPluginRecord*> FContexts;
    int32_t FMaxContextDepth = 0;

    std::map<std::string, TExtensionState> FExtensions;
    std::vector<TListener> FListeners;
    std::deque<TQueued> FPanelQueue;
};

} // namespace kesphost
