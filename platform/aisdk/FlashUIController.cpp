/*
 * Forwards panel and event calls to the panel library's function table, acquired on first need and
 * held until destruction. Library() is the one gate: the calls below go through it and return
 * kPlugPlugUnknown when it yields null.
 */
#include "aisdk/FlashUIController.h"

#include "aisdk/Plugin.h"

// A null id becomes an empty string, because std::string must not be built from a null pointer.
FlashUIController::FlashUIController(const char* extensionId)
    : fExtensionId(extensionId ? extensionId : "") {}

FlashUIController::~FlashUIController() {
    // Gives back the one acquisition Library() made, if any. Listeners stay registered, so a
    // derived class must first remove those whose context is this object.
    if (fPlugPlug && sSPBasic) sSPBasic->ReleaseSuite(kPlugPlugSuite, kPlugPlugSuiteVersion);
}

// The panel library is set up after the plug-ins start; it is acquired on first use.
PlugPlugSuite* FlashUIController::Library() {
    if (!fPlugPlug && sSPBasic) {
        const void* p = nullptr;
        // A failed acquisition leaves the field null, so the next call tries again.
        if (sSPBasic->AcquireSuite(kPlugPlugSuite, kPlugPlugSuiteVersion, &p) == kNoErr)
            fPlugPlug = static_cast<PlugPlugSuite*>(const_cast<void*>(p));
    }
    return fPlugPlug;
}

int32_t FlashUIController::LoadExtension() {
    PlugPlugSuite* library = Library();
    return library ? library->LoadExtension(fExtensionId.c_str()) : kPlugPlugUnknown;
}

int32_t FlashUIController::UnloadExtension() {
    PlugPlugSuite* library = Library();
    return library ? library->UnloadExtension(fExtensionId.c_str()) : kPlugPlugUnknown;
}

int32_t FlashUIController::AddEventListener(const char* type, CSXSEventListenerFn listener, void* context) {
    PlugPlugSuite* library = Library();
    return library ? library->AddEventListener(type, listener, context) : kPlugPlugUnknown;
}

int32_t FlashUIController::RemoveEventListener(const char* type, CSXSEventListenerFn listener,
                                               void* context) {
    PlugPlugSuite* library = Library();
    return library ? library->RemoveEventListener(type, listener, context) : kPlugPlugUnknown;
}

int32_t FlashUIController::DispatchEvent(const char* type, int32_t scope, const char* appId,
                                         const char* extensionId, const char* data) {
    PlugPlugSuite* library = Library();
    if (!library) return kPlugPlugUnknown;
    const CSXSEvent event{type, scope, appId, extensionId, data};
    return library->DispatchEvent(&event);
}
