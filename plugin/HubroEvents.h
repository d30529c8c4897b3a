// The names the plug-in and its filter panel agree on: the panel's extension id and the types of
// the events they exchange.
#pragma once

#define HUBRO_EVENT_PREFIX "com.kesp.hubro."

inline constexpr const char* kHubroExtensionId = "Hubro";
inline constexpr const char* kHubroAppId = "ILST";
inline constexpr const char* kHubroGetParamsReqEvent = HUBRO_EVENT_PREFIX "HubroGetParamsReq";
inline constexpr const char* kHubroDialogReadyEvent = HUBRO_EVENT_PREFIX "HubroDialogReady";
inline constexpr const char* kHubroGetParamsRespEvent = HUBRO_EVENT_PREFIX "HubroGetParamsResp";
