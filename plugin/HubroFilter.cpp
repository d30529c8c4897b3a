// The sample filter: its registration, the panel that supplies its parameters, its action, and
// the closed path of random corners it draws.
#include "HubroPanelController.h"
#include "HubroPlugin.h"
#include "HubroSuites.h"

namespace {

// AddAction declares the action's parameters under these keys, RecordHubroAction writes them and
// GoAction reads them back. Changing a key means that actions recorded under the old one no longer
// supply that value.
constexpr ActionParamKeyID kCornersKey = static_cast<ActionParamKeyID>(FourCC('c', 'r', 'n', 'r'));
constexpr ActionParamKeyID kSizeKey = static_cast<ActionParamKeyID>(FourCC('s', 'i', 'z', 'e'));
const char* const kHubroAction = "AISDK_Hubro";
const char* const kApplyFilterNotifier = "Hubro Apply Filter Notifier";

// Reads the pair a parameter block holds. A block of any other size is not one the filter
// stored (reading it would run past its end or take part of something else) and is refused.
ASErr ReadParams(AIFilterParameters block, HubroFilterParams& params) {
    size_t size = 0;
    ASErr err = sAIMdMemory->MdMemoryGetSize(block, &size);
    if (err) return err;
    if (size != sizeof(HubroFilterParams)) return kBadParameterErr;
    void* p = nullptr;
    err = sAIMdMemory->MdMemoryLockHandle(block, &p);
    if (err) return err;
    if (!p) return kBadParameterErr;
    params = *static_cast<const HubroFilterParams*>(p);
    return sAIMdMemory->MdMemoryUnLockHandle(block);
}

// Stores the pair as an action step that GoAction can replay. The value reference belongs to this
// function, so it is deleted whether or not the steps in between succeed.
ASErr RecordHubroAction(HubroFilterParams params) {
    AIActionParamValueRef value = nullptr;
    ASErr err = sAIActionManager->AINewActionParamValue(&value);
    if (err) return err;
    err = sAIActionManager->AIActionSetInteger(value, kCornersKey, params.corners);
    if (!err) err = sAIActionManager->AIActionSetInteger(value, kSizeKey, params.size);
    if (!err) err = sAIActionManager->RecordActionEvent(kHubroAction, kDialogOn, value);
    sAIActionManager->AIDeleteActionParamValue(value);
    return err;
}

} // namespace

ASErr HubroPlugin::AddFilter() {
    const PlatformAddFilterData data{" SDK", " Hubro..."};
    // The handle is kept because GoAction puts it in its filter message and PanelResponse stores
    // the panel's parameters under it.
    ASErr err = sAIFilter->AddFilter(fPluginRef, "Hubro", &data, kToggleFilterOption, &fFilterHandle);
    AIMenuItemHandle item = nullptr;
    if (!err) err = sAIFilter->GetFilterMenuItem(fFilterHandle, &item);
    // The item is enabled only while a document is open, since RunHubroFilter needs a document to
    // draw in and a view to centre on.
    if (!err)
        err = sAIMenu->UpdateMenuItemAutomatically(item, kAutoEnableMenuItemAction, 0, 0, 0, 0,
                                                   kIfOpenDocument, 0);
    return err;
}

ASErr HubroPlugin::AddAction() {
    // The action manager is treated as optional: without it the plug-in starts normally and simply
    // has no action. RunHubroFilter tests the same pointer before recording.
    if (!sAIActionManager) return kNoErr;
    AIActionParamTypeRef type = nullptr;
    if (sAIActionManager->AINewActionParamType(&type) != kNoErr || !type) return kNoErr;
    ASErr err = sAIActionManager->AIActionSetTypeKey(type, kCornersKey,
                                                     "Number of Segments: ", actionTypeInteger, true);
    if (!err)
        err = sAIActionManager->AIActionSetTypeKey(type, kSizeKey, "Size of Segments: ", actionTypeInteger,
                                                   true);
    if (!err)
        err = sAIActionManager->RegisterActionEvent(kHubroAction, "Hubro Filter", 1, 0, type, fPluginRef);
    // The type reference is needed only for the registration and is released on success and
    // failure alike.
    sAIActionManager->AIDeleteActionParamType(type);
    return err;
}

// Each handle is kept in its own field because Notify tells the notifications apart by comparing
// handles, not names.
ASErr HubroPlugin::AddNotifiers() {
    sAINotifier->AddNotifier(fPluginRef, "Hubro AI CSXS PlugPlug Setup Complete",
                             kAICSXSPlugPlugSetupCompleteNotifier, &fCSXSPlugPlugSetupCompleteNotifier);
    sAINotifier->AddNotifier(fPluginRef, "HubroTool", kApplyFilterNotifier, &fFilterNotifier);
    return sAINotifier->AddNotifier(fPluginRef, "HubroTool", kAIApplicationShutdownNotifier,
                                    &fAppShutdownNotifier);
}

ASErr HubroPlugin::PostStartupPlugin() {
    if (!fPanelController) {
        fPanelController = new HubroPanelController();
        // The panel's listeners hold function addresses in this plug-in and the controller's
        // address, so the plug-in must stay in memory between calls.
        const ASErr err = LockPlugin(true);
        if (err) return err;
    }
    sAIUser->CreateCursorResourceMgr(fPluginRef, &fResourceManagerHandle);
    return kNoErr;
}

ASErr HubroPlugin::Notify(AINotifierMessage* message) {
    // Listeners can be registered only once the panel service reports that it is set up. Testing
    // the handle first keeps a null notifier from matching a null field.
    if (message->notifier && message->notifier == fCSXSPlugPlugSetupCompleteNotifier) {
        if (fPanelController) fPanelController->RegisterCSXSEventListeners();
    } else if (message->notifier && message->notifier == fFilterNotifier && message->notifyData) {
        // notifyData points to the pair that PanelResponse broadcasts. It is passed on by value,
        // so nothing keeps the sender's pointer.
        RunHubroFilter(*static_cast<const HubroFilterParams*>(message->notifyData));
    }
    if (message->notifier && message->notifier == fAppShutdownNotifier && fResourceManagerHandle) {
        sAIUser->DisposeCursorResourceMgr(fResourceManagerHandle);
        // Clearing the handle makes a repeated shutdown notification harmless.
        fResourceManagerHandle = nullptr;
    }
    return kNoErr;
}

ASErr HubroPlugin::GetFilterParameters(AIFilterMessage* message) {
    return OpenPanel(message, HubroDefaultParams());
}

ASErr HubroPlugin::OpenPanel(AIFilterMessage* message, HubroFilterParams start) {
    if (fPanelController) {
        fPanelController->SetStartParams(start);
        fPanelController->LoadExtension();
    }
    message->parameters = nullptr;
    return kNoErr;
}

ASErr HubroPlugin::GoFilter(AIFilterMessage* message) {
    if (!message->parameters) return kNoErr;
    HubroFilterParams params{0, 0};
    // A bad block is the filter's error; what the drawing meets is not.
    const ASErr err = ReadParams(message->parameters, params);
    if (err) return err;
    RunHubroFilter(params);
    return kNoErr;
}

ASErr HubroPlugin::GoAction(DoActionMessage* message) {
    AIFilterMessage filterMessage{};
    filterMessage.d = message->d;
    filterMessage.filter = fFilterHandle;
    AIMdMemoryHandle block = nullptr;
    if (sAIMdMemory->MdMemoryNewHandle(sizeof(HubroFilterParams), &block) != kNoErr || !block)
        return kOutOfMemoryErr;

    HubroFilterParams params{0, 0};
    ASErr err = sAIActionManager ? kNoErr : kSuiteNotFoundErr;
    if (!err) err = sAIActionManager->AIActionGetInteger(message->param, kCornersKey, &params.corners);
    if (!err) err = sAIActionManager->AIActionGetInteger(message->param, kSizeKey, &params.size);
    void* p = nullptr;
    if (!err) err = sAIMdMemory->MdMemoryLockHandle(block, &p);
    if (!err && p) {
        *static_cast<HubroFilterParams*>(p) = params;
        err = sAIMdMemory->MdMemoryUnLockHandle(block);
    }
    filterMessage.parameters = block;
    // With its dialog the step opens the panel at the values it recorded.
    if (!err && message->showDialog) err = OpenPanel(&filterMessage, params);
    if (!err) err = GoFilter(&filterMessage);
    sAIMdMemory->MdMemoryDisposeHandle(block);
    return err;
}

ASErr HubroPlugin::RunHubroFilter(HubroFilterParams params) {
    AIArtHandle path = nullptr;
    ASErr err = sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path);
    AIRealPoint centre{0, 0};
    if (!err) err = sAIDocumentView->GetDocumentViewCenter(nullptr, &centre);
    const AIReal size = static_cast<AIReal>(params.size);
    for (int32_t i = 0; !err && i < params.corners; ++i) {
        const AIReal r1 = sAIRandom->FloatRnd();
        const AIReal r2 = sAIRandom->FloatRnd();
        AIPathSegment segment{};
        segment.p.h = centre.h + sAIRealMath->AIRealMul(r1 - 0.5f, size);
        segment.p.v = centre.v + sAIRealMath->AIRealMul(r2 - 0.5f, size);
        segment.in = segment.out = segment.p;
        segment.corner = true;
        err = sAIPath->SetPathSegments(path, i, 1, &segment);
    }
    if (!err) err = sAIPath->SetPathClosed(path, true);
    if (!err && sAIActionManager) {
        bool recording = false;
        err = sAIActionManager->InRecordMode(&recording);
        if (!err && recording) err = RecordHubroAction(params);
    }
    if (!err) err = sAIArt->SetArtUserAttr(path, kArtSelected, kArtSelected);
    return err;
}
