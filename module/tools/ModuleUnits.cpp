#include "tools/ModuleUnits.h"

#include "bridge/CollectorForm.h"
#include "catalog/GL2LibClass.h"
#include "tools/GL2FBMPForm.h"
#include "tools/GL2PreviewForm.h"
#include "tools/GL2Vars.h"
#include "tools/OffsetCurveFormViewer.h"
#include "ui/TranslateForm.h"

#include <cstdio>
#include <exception>

namespace ModuleUnits {

namespace {

struct Unit {
    const char* Name;
    void (*Initialization)();
    void (*Finalization)();
};

// In link order: the message table, the catalog, the shape model and bridge, the design state, the
// offset viewer, the picture tool, the preview window.
// Each source file with state adds its line here.
const Unit Units[] = {
    {"TranslateForm", TranslateFormInitialization, TranslateFormFinalization},
    {"GL2LibClass", GL2LibClassInitialization, GL2LibClassFinalization},
    {"CollectorForm", CollectorFormInitialization, CollectorFormFinalization},
    {"GL2Vars", GL2VarsInitialization, GL2VarsFinalization},
    {"OffsetCurveForm", OffsetCurveFormInitialization, OffsetCurveFormFinalization},
    {"GL2FBMPForm", GL2FBMPFormInitialization, GL2FBMPFormFinalization},
    {"GL2PreviewForm", GL2PreviewFormInitialization, GL2PreviewFormFinalization},
};
constexpr int UnitCount = sizeof(Units) / sizeof(Units[0]);

int gInitialized = 0; // how many units ran their initialisation

void Report(const char* unit, const char* phase, const char* what) {
    std::fprintf(stderr, "KespAICS6_Glintor: %s of %s failed: %s\n", phase, unit, what);
}

} // namespace

void InitializeModule() {
    if (gInitialized > 0) return;
    for (int i = 0; i < UnitCount; ++i) {
        const Unit& u = Units[i];
        try {
            if (u.Initialization) u.Initialization();
        } catch (const std::exception& e) {
            Report(u.Name, "initialisation", e.what());
        } catch (...) {
            Report(u.Name, "initialisation", "unknown error");
        }
        gInitialized = i + 1;
    }
}

void FinalizeModule() {
    for (int i = gInitialized - 1; i >= 0; --i) {
        const Unit& u = Units[i];
        try {
            if (u.Finalization) u.Finalization();
        } catch (const std::exception& e) {
            Report(u.Name, "finalisation", e.what());
        } catch (...) {
            Report(u.Name, "finalisation", "unknown error");
        }
    }
    gInitialized = 0;
}

bool ModuleInitialized() {
    return gInitialized > 0;
}

} // namespace ModuleUnits
