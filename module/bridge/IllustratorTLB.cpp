#include "bridge/IllustratorTLB.h"
#include "ui/UnitGlobal.h"

KESP_UNIT_GLOBAL(ole::OleVariant, IllustratorApp, IllustratorTLB);

namespace {
// Set by the first successful creation; the object is not tested again while the module is loaded.
constinit bool IllustratorCreated = false;
} // namespace

TIllustratorState IllustratorState() {
    TIllustratorState result;
    if (!IllustratorCreated) {
        try {
            ole::OleVariant app = ole::CreateComObject(CLASS_Application);
            if (!app.IsObject()) return result;
            IllustratorApp = std::move(app);
            IllustratorCreated = true;
        } catch (...) {
            return result;
        }
    }
    result.AppOk = true;

    const ole::OleVariant document = ActiveDocument();
    result.HasDocument = document.IsObject();
    if (!result.HasDocument) return result;

    try {
        ole::OleVariant selection = document.Get("sele");
        if (!selection.IsEmpty())
            result.SelectionCount = static_cast<uint16_t>(static_cast<uint32_t>(selection.ArrayLength()));
    } catch (...) {
        result.SelectionCount = 0;
    }
    result.HasSelection = result.SelectionCount != 0;
    return result;
}

ole::OleVariant ActiveDocument() {
    try {
        if (IllustratorApp.IsObject()) {
            ole::OleVariant document = IllustratorApp.Get("aiAD");
            if (document.IsObject()) return document;
        }
    } catch (...) {
    }
    return ole::OleVariant();
}

void IllustratorTLBInitialization() {
    UnitGlobalCreate(IllustratorAppSlot);
    // Cleared together with the slot, so the flag cannot outlive the object it vouches for.
    IllustratorCreated = false;
}

void IllustratorTLBFinalization() {
    UnitGlobalDestroy(IllustratorAppSlot);
    IllustratorCreated = false;
}
