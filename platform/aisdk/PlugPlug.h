// The extension panel library: panels identified by an extension id, and events (a type, a scope,
// the sending application, an optional target extension and a text) delivered to the listeners of
// their type. The host delivers events from its message loop, never inside the call that sent them.
#pragma once

#include "aisdk/SPBasic.h"

inline constexpr const char* kPlugPlugSuite = "PlugPlug Suite";
constexpr int32_t kPlugPlugSuiteVersion = 1;

enum : int32_t { kCSXSEventScopeGlobal = 0, kCSXSEventScopeApplication = 1 };
enum : int32_t { kPlugPlugSuccess = 0, kPlugPlugUnknown = 1, kPlugPlugExtensionNotFound = 2 };

struct CSXSEvent {
    const char* type;
    int32_t scope;
    const char* appId;
    const char* extensionId; // nullptr: every extension
    const char* data;
};
using CSXSEventListenerFn = void (*)(const CSXSEvent* event, void* context);

struct PlugPlugSuite {
    int32_t (*LoadExtension)(const char* extensionId);
    int32_t (*UnloadExtension)(const char* extensionId);
    int32_t (*AddEventListener)(const char* type, CSXSEventListenerFn listener, void* context);
    int32_t (*RemoveEventListener)(const char* type, CSXSEventListenerFn listener, void* context);
    int32_t (*DispatchEvent)(const CSXSEvent* event);
};
