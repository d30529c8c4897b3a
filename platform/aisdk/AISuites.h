// The suites the host offers to plug-ins: tables of C functions acquired by name and version
// through the basic suite. Every function returns an error code (kNoErr on success) unless it is a
// plain arithmetic one.
#pragma once

#include "aisdk/SPBasic.h"

// --- menus ---------------------------------------------------------------------------------------
inline constexpr const char* kAIMenuSuite = "AI Menu Suite";
constexpr int32_t kAIMenuSuiteVersion = 10;
// Menu groups of the host that plug-ins place their items in.
inline constexpr const char* kAboutMenuGroup = "About";
inline constexpr const char* kEffectsMenuGroup = "Effects";
inline constexpr const char* kFilterMenuGroup = "Filter";
// Item options.
enum : int32_t { kMenuItemNoOptions = 0, kMenuItemWantsUpdateOption = 1, kMenuItemIsSeparator = 4 };
// Automatic update: the action, then art-type masks and condition masks.
enum : int32_t { kAutoEnableMenuItemAction = 1, kAutoCheckMenuItemAction = 2 };
enum : int32_t { kIfOpenDocument = 64, kIfCurrentLayerIsEditable = 128 };

struct AIMenuSuite {
    ASErr (*AddMenuItemZString)(SPPluginRef plugin, const char* key, const char* groupName,
                                const char* itemText, int32_t options, AIMenuItemHandle* menuItem);
    // A group placed after `nearGroup` (empty: at the end of the groups).
    ASErr (*AddMenuGroup)(const char* name, int32_t options, const char* nearGroup, AIMenuGroup* group);
    // A group shown as the submenu of an item.
    ASErr (*AddMenuGroupAsSubMenu)(const char* name, int32_t options, AIMenuItemHandle menuItem,
                                   AIMenuGroup* group);
    ASErr (*CountMenuGroups)(int32_t* count);
    ASErr (*GetNthMenuGroup)(int32_t n, AIMenuGroup* group); // 0-based, in creation order
    ASErr (*GetMenuGroupName)(AIMenuGroup group, const char** name);
    ASErr (*UpdateMenuItemAutomatically)(AIMenuItemHandle menuItem, int32_t action,
                                         int32_t ifObjectIsInArtwork, int32_t ifObjectIsNotInArtwork,
                                         int32_t ifObjectIsSelected, int32_t ifObjectIsNotSelected,
                                         int32_t ifIsTrue, int32_t ifIsNotTrue);
    ASErr (*EnableItem)(AIMenuItemHandle menuItem, bool enable);
    ASErr (*GetItemText)(AIMenuItemHandle menuItem, const char** text);
};

// --- filters -------------------------------------------------------------------------------------
inline constexpr const char* kAIFilterSuite = "AI Filter Suite";
constexpr int32_t kAIFilterSuiteVersion = 3;
enum : int32_t { kFilterNoOptions = 0, kToggleFilterOption = 1 };
struct PlatformAddFilterData {
    const char* category;
    const char* title;
};
struct AIFilterSuite {
    ASErr (*AddFilter)(SPPluginRef plugin, const char* name, const PlatformAddFilterData* data,
                       int32_t options, AIFilterHandle* filter);
    ASErr (*GetFilterMenuItem)(AIFilterHandle filter, AIMenuItemHandle* menuItem);
    // The host takes the block and disposes of the one it held.
    ASErr (*SetFilterParameters)(AIFilterHandle filter, AIFilterParameters parameters);
    ASErr (*GetFilterParameters)(AIFilterHandle filter, AIFilterParameters* parameters);
    ASErr (*GetFilterName)(AIFilterHandle filter, const char** name);
};

// --- art and paths -------------------------------------------------------------------------------
inline constexpr const char* kAIArtSuite = "AI Art Suite";
constexpr int32_t kAIArtSuiteVersion = 16;
enum : int16_t { kUnknownArt = 0, kGroupArt = 1, kPathArt = 2, kCompoundPathArt = 3 };
enum : int16_t {
    kPlaceAbove = 1,
    kPlaceBelow = 2,
    kPlaceInsideOnTop = 3,
    kPlaceInsideOnBottom = 4,
    kPlaceAboveAll = 5, // on top of the current layer
    kPlaceBelowAll = 6,
};
enum : int32_t { kArtSelected = 1, kArtHidden = 2 };
struct AIArtSuite {
    ASErr (*NewArt)(int16_t type, int16_t paintOrder, AIArtHandle prep, AIArtHandle* newArt);
    ASErr (*DisposeArt)(AIArtHandle art);
    ASErr (*GetArtType)(AIArtHandle art, int16_t* type);
    // Sets the attributes in `whichAttr` to those of `attr`.
    ASErr (*SetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t attr);
    ASErr (*GetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t* attr);
};

inline constexpr const char* kAIPathSuite = "AI Path Suite";
constexpr int32_t kAIPathSuiteVersion = 10;
struct AIPathSegment {
    AIRealPoint p;   // the anchor
    AIRealPoint in;  // the handle towards the previous segment
    AIRealPoint out; // the handle towards the next one
    bool corner;
};
struct AIPathSuite {
    // Segment numbers and counts are 32-bit: a path may have more than 32,767 points.
    ASErr (*GetPathSegmentCount)(AIArtHandle path, int32_t* count);
    // Sets `count` segments from `segNumber` on; a path grows when they reach past its end.
    ASErr (*SetPathSegments)(AIArtHandle path, int32_t segNumber, int32_t count,
                             const AIPathSegment* segments);
    ASErr (*GetPathSegments)(AIArtHandle path, int32_t segNumber, int32_t count, AIPathSegment* segments);
    ASErr (*SetPathClosed)(AIArtHandle path, bool closed);
    ASErr (*GetPathClosed)(AIArtHandle path, bool* closed);
};

// --- arithmetic, random numbers, the view ------------------------------------------------------
inline constexpr const char* kAIRealMathSuite = "AI Real Math Suite";
constexpr int32_t kAIRealMathSuiteVersion = 2;
struct AIRealMathSuite {
    AIReal (*AIRealAdd)(AIReal a, AIReal b);
    AIReal (*AIRealMul)(AIReal a, AIReal b);
    AIReal (*AIRealDiv)(AIReal a, AIReal b);
};

inline constexpr const char* kAIRandomSuite = "AI Random Suite";
constexpr int32_t kAIRandomSuiteVersion = 4;
struct AIRandomSuite {
    AIReal (*FloatRnd)(); // [0, 1)
    void (*SetRndSeed)(int32_t seed);
    int32_t (*GetRndSeed)();
};

inline constexpr const char* kAIDocumentViewSuite = "AI Document View Suite";
constexpr int32_t kAIDocumentViewSuiteVersion = 11;
struct AIDocumentViewSuite {
    // The centre of a view of the current document (nullptr: its current view), in document points.
    ASErr (*GetDocumentViewCenter)(AIDocumentViewHandle view, AIRealPoint* center);
    ASErr (*SetDocumentViewCenter)(AIDocumentViewHandle view, const AIRealPoint* center);
};

// --- actions -------------------------------------------------------------------------------------
inline constexpr const char* kAIActionManagerSuite = "AI Action Manager Suite";
constexpr int32_t kAIActionManagerSuiteVersion = 4;
using ActionParamKeyID = uint32_t;
using ActionParamTypeID = uint32_t;
constexpr ActionParamTypeID actionTypeInteger = static_cast<ActionParamTypeID>(FourCC('l', 'o', 'n', 'g'));
enum : int32_t { kDialogOff = 0, kDialogOn = 1, kDialogNone = 2 };
struct AIActionManagerSuite {
    ASErr (*AINewActionParamType)(AIActionParamTypeRef* type);
    ASErr (*AIActionSetTypeKey)(AIActionParamTypeRef type, ActionParamKeyID key, const char* name,
                                ActionParamTypeID typeId, bool show);
    ASErr (*AIDeleteActionParamType)(AIActionParamTypeRef type);
    ASErr (*RegisterActionEvent)(const char* eventName, const char* localizedName, int32_t version,
                                 int32_t flags, AIActionParamTypeRef type, SPPluginRef plugin);
    ASErr (*InRecordMode)(bool* recording);
    ASErr (*AINewActionParamValue)(AIActionParamValueRef* value);
    ASErr (*AIActionSetInteger)(AIActionParamValueRef value, ActionParamKeyID key, int32_t number);
    ASErr (*AIActionGetInteger)(AIActionParamValueRef value, ActionParamKeyID key, int32_t* number);
    ASErr (*AIDeleteActionParamValue)(AIActionParamValueRef value);
    ASErr (*RecordActionEvent)(const char* eventName, int32_t dialogMode, AIActionParamValueRef value);
    ASErr (*PlayActionEvent)(const char* eventName, int32_t dialogMode, AIActionParamValueRef value);
};

// --- memory and texts ------------------------------------------------------------------------------
inline constexpr const char* kAIMdMemorySuite = "AI MdMemory Suite";
constexpr int32_t kAIMdMemorySuiteVersion = 2;
struct AIMdMemorySuite {
    ASErr (*MdMemoryNewHandle)(size_t size, AIMdMemoryHandle* handle);
    ASErr (*MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
    ASErr (*MdMemoryGetSize)(AIMdMemoryHandle handle, size_t* size);
    ASErr (*MdMemoryResize)(AIMdMemoryHandle handle, size_t newSize);
    ASErr (*MdMemoryLockHandle)(AIMdMemoryHandle handle, void** block);
    ASErr (*MdMemoryUnLockHandle)(AIMdMemoryHandle handle);
};

inline constexpr const char* kAIStringFormatUtilsSuite = "AI String Format Utils Suite";
constexpr int32_t kAIStringFormatUtilsSuiteVersion = 2;
struct AIStringFormatUtilsSuite {
    // A decimal integer with optional sign and surrounding blanks; kBadParameterErr (value 0)
    // for anything else.
    ASErr (*StringToInteger)(const char* text, int32_t* value);
    ASErr (*IntegerToString)(int32_t value, char* buffer, size_t bufferSize);
};

// --- notifiers -------------------------------------------------------------------------------------
inline constexpr const char* kAINotifierSuite = "AI Notifier Suite";
constexpr int32_t kAINotifierSuiteVersion = 3;
inline constexpr const char* kAIApplicationStartedNotifier = "AI Application Started Notifier";
inline constexpr const char* kAIApplicationShutdownNotifier = "AI Application Shutdown Notifier";
inline constexpr const char* kAICSXSPlugPlugSetupCompleteNotifier = "AI CSXS PlugPlug Setup Complete";
struct AINotifierSuite {
    ASErr (*AddNotifier)(SPPluginRef plugin, const char* name, const char* type, AINotifierHandle* notifier);
    // Sends "AI Notifier"/"AI Notify" to every active subscriber of `type`, in subscription order.
    ASErr (*BroadcastNotifier)(const char* type, void* notifyData);
    ASErr (*SetNotifierActive)(AINotifierHandle notifier, bool active);
};

// --- the user -------------------------------------------------------------------------------------
inline constexpr const char* kAIUserSuite = "AI User Suite";
constexpr int32_t kAIUserSuiteVersion = 10;
struct AIUserSuite {
    ASErr (*CreateCursorResourceMgr)(SPPluginRef plugin, AIResourceManagerHandle* manager);
    ASErr (*DisposeCursorResourceMgr)(AIResourceManagerHandle manager);
    ASErr (*MessageAlert)(const char* title, const char* text); // modal, one OK button
};

// --- the framework's own ---------------------------------------------------------------------------
// The plug-in whose context the host runs code in (callbacks reached without a message).
inline constexpr const char* kAIAppContextSuite = "AI App Context Suite";
constexpr int32_t kAIAppContextSuiteVersion = 1;
struct AIAppContextSuite {
    ASErr (*PushAppContext)(SPPluginRef plugin, AIAppContextHandle* context);
    ASErr (*PopAppContext)(AIAppContextHandle context);
};

// Keeps a plug-in's library loaded while an access reference to it is held.
inline constexpr const char* kSPAccessSuite = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion = 1;
struct SPAccessSuite {
    SPErr (*AcquirePlugin)(SPPluginRef plugin, SPAccessRef* access);
    SPErr (*ReleasePlugin)(SPAccessRef access);
};
