// The plug-in's side of the filter panel: the parameter ranges it sends when the panel is ready,
// and the answer it reads back.
#pragma once

#include "HubroPlugin.h"

#include "aisdk/FlashUIController.h"

#include <string>

class HubroPanelController : public FlashUIController {
public:
    HubroPanelController();
    ~HubroPanelController() override;
    int32_t LoadExtension() override;
    int32_t UnloadExtension() override;
    int32_t RegisterCSXSEventListeners() override;
    int32_t RemoveEventListeners() override;
    int32_t SendData() override;
    void ParseData(const char* eventData) override;

    bool Cancelled() const { return fCancelled; }
    HubroFilterParams Params() const { return fParams; }

private:
    bool fCancelled = false;
    HubroFilterParams fParams{0, 0};
};

// The request text: the default, least and greatest parameters.
std::string HubroParamsPayload();
// The text between the first opening and the first closing tag of `name`; empty when either is
// missing.
std::string HubroElementText(const std::string& text, const std::string& name);
