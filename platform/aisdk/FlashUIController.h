// A plug-in's side of one extension panel: opening and closing it through the panel library and
// exchanging events with it. A controller derives from this and supplies its listeners, what it
// sends when the panel is ready and how it reads the panel's answer.
#pragma once

#include "aisdk/PlugPlug.h"

#include <string>

class FlashUIController {
public:
    explicit FlashUIController(const char* extensionId);
    FlashUIController(const FlashUIController&) = delete;
    FlashUIController& operator=(const FlashUIController&) = delete;

    virtual ~FlashUIController();
    virtual int32_t LoadExtension();
    virtual int32_t UnloadExtension();
    virtual int32_t RegisterCSXSEventListeners() = 0;
    virtual int32_t RemoveEventListeners() = 0;
    virtual int32_t SendData() = 0;
    virtual void ParseData(const char* eventData) = 0;

    const std::string& GetExtensionId() const { return fExtensionId; }

protected:
    int32_t AddEventListener(const char* type, CSXSEventListenerFn listener, void* context);
    int32_t RemoveEventListener(const char* type, CSXSEventListenerFn listener, void* context);
    int32_t DispatchEvent(const char* type, int32_t scope, const char* appId, const char* extensionId,
                          const char* data);

private:
    PlugPlugSuite* Library();

    std::string fExtensionId;
    PlugPlugSuite* fPlugPlug = nullptr;
};
