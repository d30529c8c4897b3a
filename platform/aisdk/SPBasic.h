// The plug-in interface of the drawing application: the one entry every plug-in exports, the
// records of its messages, and the basic suite through which a plug-in acquires every other suite.
// Everything crosses as plain C types, so host and plug-in need not share a compiler's C++ ABI.
#pragma once

#include <cstddef>
#include <cstdint>

#define KESP_AISDK_EXPORT __attribute__((visibility("default")))

using ASErr = int32_t;
using SPErr = int32_t;
using AIReal = float; // the host's geometry is single precision

// Four-character codes, written as the multi-character literals the interface uses.
constexpr int32_t FourCC(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr ASErr kNoErr = 0;
constexpr ASErr kUnhandledMsgErr = FourCC('!', 'M', 'S', 'G'); // a message the plug-in ignores
constexpr ASErr kBadParameterErr = FourCC('P', 'A', 'R', 'M');
constexpr ASErr kOutOfMemoryErr = FourCC('M', 'E', 'M', '!');
constexpr ASErr kSuiteNotFoundErr = FourCC('S', '!', 'F', 'D');
constexpr ASErr kNoDocumentErr = FourCC('D', 'O', 'C', '?');
constexpr ASErr kCantHappenErr = FourCC('C', 'A', 'N', 'T'); // what an exception turns into
constexpr ASErr kNameInUseErr = FourCC('N', 'U', 'S', 'E');
constexpr ASErr kNotFoundErr = FourCC('!', 'F', 'N', 'D');

struct SPPlugin;
using SPPluginRef = SPPlugin*;

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    bool (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
};

// Every message begins with this record. `globals` is kept by the host for the plug-in between
// messages: the framework stores its plug-in object there.
constexpr int32_t kSPValidSPMessageData = FourCC('S', 'P', 'C', 'K');
struct SPMessageData {
    int32_t SPCheck;
    SPPluginRef self;
    void* globals;
    SPBasicSuite* basic;
};

// Callers and selectors.
inline constexpr const char* kSPInterfaceCaller = "SP Interface";
inline constexpr const char* kSPInterfaceStartupSelector = "Startup";
inline constexpr const char* kSPInterfaceShutdownSelector = "Shutdown";
inline constexpr const char* kSPAccessCaller = "SP Access";
inline constexpr const char* kSPAccessUnloadSelector = "Unload";
inline constexpr const char* kSPAccessReloadSelector = "Reload";
inline constexpr const char* kCallerAIMenu = "AI Menu";
inline constexpr const char* kSelectorAIGoMenuItem = "AI Go";
inline constexpr const char* kSelectorAIUpdateMenuItem = "AI Update";
inline constexpr const char* kCallerAIFilter = "AI Filter";
inline constexpr const char* kSelectorAIGetFilterParameters = "AI Get Parameters";
inline constexpr const char* kSelectorAIGoFilter = "AI Go";
inline constexpr const char* kCallerAINotify = "AI Notifier";
inline constexpr const char* kSelectorAINotify = "AI Notify";
inline constexpr const char* kActionCaller = "Action Manager";
inline constexpr const char* kDoActionSelector = "Do Action";
inline constexpr const char* kCallerAITool = "AI Tool";
inline constexpr const char* kSelectorAITrackToolCursor = "AI Track Cursor";
inline constexpr const char* kSelectorAIToolMouseDown = "AI Mouse Down";
inline constexpr const char* kSelectorAIDeselectTool = "AI Deselect";

// Handles: opaque to the plug-in, made by the host.
struct _AIMenuItem;
struct _AIMenuGroup;
struct _AIFilter;
struct _AINotifier;
struct _AIArt;
struct _AIDocumentView;
struct _AITool;
struct _AIActionParamType;
struct _AIActionParamValue;
struct _AIMdMemory;
struct _AIResourceManager;
struct _AIAppContext;
struct _SPAccess;
using AIMenuItemHandle = _AIMenuItem*;
using AIMenuGroup = _AIMenuGroup*;
using AIFilterHandle = _AIFilter*;
using AINotifierHandle = _AINotifier*;
using AIArtHandle = _AIArt*;
using AIDocumentViewHandle = _AIDocumentView*;
using AIToolHandle = _AITool*;
using AIActionParamTypeRef = _AIActionParamType*;
using AIActionParamValueRef = _AIActionParamValue*;
using AIMdMemoryHandle = _AIMdMemory*;
using AIResourceManagerHandle = _AIResourceManager*;
using AIAppContextHandle = _AIAppContext*;
using SPAccessRef = _SPAccess*;

// Filter parameters: a memory block of the plug-in's own layout, kept by the host per filter.
using AIFilterParameters = AIMdMemoryHandle;

struct AIRealPoint {
    AIReal h;
    AIReal v;
};

struct SPInterfaceMessage {
    SPMessageData d;
};
struct SPAccessMessage {
    SPMessageData d;
};
struct AIMenuMessage {
    SPMessageData d;
    AIMenuItemHandle menuItem;
};
struct AIFilterMessage {
    SPMessageData d;
    AIFilterHandle filter;
    AIFilterParameters parameters;
};
struct AINotifierMessage {
    SPMessageData d;
    AINotifierHandle notifier;
    const char* type;
    void* notifyData;
};
struct DoActionMessage {
    SPMessageData d;
    bool showDialog;
    const char* actionName;
    AIActionParamValueRef param;
};
struct AIToolMessage {
    SPMessageData d;
    AIToolHandle tool;
    AIRealPoint cursor;
};

// The one export of every plug-in.
extern "C" KESP_AISDK_EXPORT ASErr PluginMain(const char* caller, const char* selector, void* message);
using PluginMainProc = ASErr (*)(const char* caller, const char* selector, void* message);
