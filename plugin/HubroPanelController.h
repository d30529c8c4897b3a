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
    // The values the panel opens with, sent as its "default" row: the defaults, or those of the
    // action being played with its dialog.
    void SetStartParams(HubroFilterParams params) { fStart = params; }

private:
    bool fCancelled = false;
    HubroFilterParams fParams{0, 0};
    HubroFilterParams fStart;
};

// The parameters the panel opens with from the filter's menu item.
HubroFilterParams HubroDefaultParams();
// The request text: the values to start with, then the least and greatest parameters.
std::string HubroParamsPayload(HubroFilterParams start = HubroDefaultParams());
// The text between the first opening and the first closing tag of `name`; empty when either is
// missing.
std::string HubroElementText(const std::string& text, const std::string& name);
