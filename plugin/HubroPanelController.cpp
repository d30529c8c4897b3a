#include "HubroPanelController.h"

#include "HubroEvents.h"
#include "HubroSuites.h"

namespace {

struct ParamRange {
    // Becomes the name of the element that wraps the pair in the payload.
    const char* Name;
    HubroFilterParams Params;
};
constexpr ParamRange kParamRanges[] = {
    {"default", {7, 72}},
    {"min", {1, 72}},
    {"max", {100, 7200}},
};

// Content is inserted unescaped, which is what lets elements be nested.
std::string Element(const std::string& name, const std::string& content) {
    return "<" + name + ">" + content + "</" + name + ">";
}

void PanelReady(const CSXSEvent*, void* context);
void PanelResponse(const CSXSEvent* event, void* context);

void PanelReady(const CSXSEvent*, void* context) {
    auto* controller = static_cast<HubroPanelController*>(context);
    if (!controller || !gPlugin) return;
    // The event arrives outside a normal plug-in message, so the application context is set up
    // before any work and restored when this object goes out of scope.
    AppContext appContext(gPlugin->GetPluginRef());
    controller->SendData();
}

void PanelResponse(const CSXSEvent* event, void* context) {
    auto* controller = static_cast<HubroPanelController*>(context);
    if (!controller || !gPlugin) return;
    AppContext appContext(gPlugin->GetPluginRef());
    controller->ParseData(event ? event->data : nullptr);
    HubroFilterParams params = controller->Params();

    AIMdMemoryHandle block = nullptr;
    if (sAIMdMemory->MdMemoryNewHandle(sizeof(HubroFilterParams), &block) == kNoErr && block) {
        void* p = nullptr;
        if (sAIMdMemory->MdMemoryLockHandle(block, &p) == kNoErr && p) {
            *static_cast<HubroFilterParams*>(p) = params;
            sAIMdMemory->MdMemoryUnLockHandle(block);
            // Once the filter has accepted the block it is no longer ours to free. Clearing the
            // handle skips the disposal below, which covers the failure cases.
            if (sAIFilter->SetFilterParameters(gPlugin->FilterHandle(), block) == kNoErr) block = nullptr;
        }
        if (block) sAIMdMemory->MdMemoryDisposeHandle(block);
    }
    // Cancelling skips only the drawing; the values have been stored by then. The pair sent is a
    // local variable, so a receiver must copy it during the broadcast, as Notify does.
    if (!controller->Cancelled()) sAINotifier->BroadcastNotifier("Hubro Apply Filter Notifier", &params);
    controller->UnloadExtension();
}

} // namespace

HubroFilterParams HubroDefaultParams() {
    return kParamRanges[0].Params;
}

std::string HubroParamsPayload(HubroFilterParams start) {
    std::string rows;
    for (const ParamRange& r : kParamRanges) {
        const HubroFilterParams p = &r == &kParamRanges[0] ? start : r.Params;
        rows += Element(r.Name, Element("corners", std::to_string(p.corners)) +
                                    Element("size", std::to_string(p.size)));
    }
    return Element("payload", rows);
}

// Takes the text between the first opening and the first closing tag of that name, at any depth.
// In the payload above, "corners" therefore gives 7, from the default row. A missing tag, an empty
// element or a closing tag that comes first gives an empty string.
std::string HubroElementText(const std::string& text, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const std::size_t start = text.find(open);
    const std::size_t end = text.find(close);
    if (start == std::string::npos || end == std::string::npos) return {};
    // Skips the tag itself: "size" has a 6-character opening tag, so one found at 10 puts the
    // content at 16, and a closing tag at 18 yields 2 characters.
    const std::size_t from = start + open.size();
    return end > from ? text.substr(from, end - from) : std::string();
}

HubroPanelController::HubroPanelController()
    : FlashUIController(kHubroExtensionId), fStart(HubroDefaultParams()) {}

HubroPanelController::~HubroPanelController() = default;

int32_t HubroPanelController::LoadExtension() {
    return FlashUIController::LoadExtension();
}

int32_t HubroPanelController::UnloadExtension() {
    return FlashUIController::UnloadExtension();
}

// Both registrations are attempted even if the first fails, and the first failure is the one
// returned.
int32_t HubroPanelController::RegisterCSXSEventListeners() {
    int32_t result = AddEventListener(kHubroDialogReadyEvent, PanelReady, this);
    const int32_t second = AddEventListener(kHubroGetParamsRespEvent, PanelResponse, this);
    return result != kPlugPlugSuccess ? result : second;
}

int32_t HubroPanelController::RemoveEventListeners() {
    // The same event, function and context are given as at registration, to identify the listener.
    int32_t result = RemoveEventListener(kHubroDialogReadyEvent, PanelReady, this);
    const int32_t second = RemoveEventListener(kHubroGetParamsRespEvent, PanelResponse, this);
    return result != kPlugPlugSuccess ? result : second;
}

int32_t HubroPanelController::SendData() {
    const std::string payload = HubroParamsPayload(fStart);
    DispatchEvent(kHubroGetParamsReqEvent, kCSXSEventScopeApplication, kHubroAppId, nullptr, payload.c_str());
    return kPlugPlugSuccess;
}

void HubroPanelController::ParseData(const char* eventData) {
    const std::string text = eventData ? eventData : "";
    // Starting from 0 gives a defined value if a conversion writes nothing.
    int32_t size = 0, corners = 0;
    sAIStringFormatUtils->StringToInteger(HubroElementText(text, "size").c_str(), &size);
    sAIStringFormatUtils->StringToInteger(HubroElementText(text, "corners").c_str(), &corners);
    fParams = {corners, size};
    // Only the exact lower-case text counts as a cancel; a reply without the element is taken as
    // confirmed.
    fCancelled = HubroElementText(text, "cancelled") == "true";
}
