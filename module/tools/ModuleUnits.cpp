#include "tools/ModuleUnits.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "catalog/GL2UserCatAddForm.h"
#include "catalog/GL2UserCatForm.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/fill/GL2FFillForm.h"
#include "tools/main-window/GL2MainForm.h"
#include "tools/master-shape/GL2ReplaceForm.h"
#include "tools/models/GL2ModelForm.h"
#include "tools/models/GL2TextureForm.h"
#include "tools/offset/OffsetCurveFormViewer.h"
#include "tools/picture/GL2FBMPForm.h"
#include "tools/preview/GL2PreviewForm.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/series-shape/GL2FSetShapeFormWindow.h"
#include "tools/statistics/GL2StatForm.h"
#include "ui/TranslateForm.h"

#include <cstdio>
#include <exception>

namespace ModuleUnits {

namespace {

// The name serves only the failure reports; a null function pointer means the unit has nothing to
// do in that phase.
struct Unit {
    const char* Name;
    void (*Initialization)();
    void (*Finalization)();
};

// In link order (the message table, the catalog, the application object, the shape model and
// collector, the design state, then the windows). Unload runs backwards, so the collected selection
// lets go of its document objects before the application object is released.
// Each source file with state adds its line here.
const Unit Units[] = {
    {"TranslateForm", TranslateFormInitialization, TranslateFormFinalization},
    {"GL2LibClass", GL2LibClassInitialization, GL2LibClassFinalization},
    {"GL2UserCatForm", GL2UserCatFormInitialization, GL2UserCatFormFinalization},
    {"GL2UserCatAddForm", GL2UserCatAddFormInitialization, GL2UserCatAddFormFinalization},
    {"IllustratorTLB", IllustratorTLBInitialization, IllustratorTLBFinalization},
    {"CollectorForm", CollectorFormInitialization, CollectorFormFinalization},
    {"GL2Vars", GL2VarsInitialization, GL2VarsFinalization},
    {"GL2ModelForm", GL2ModelFormInitialization, GL2ModelFormFinalization},
    {"GL2TextureForm", GL2TextureFormInitialization, GL2TextureFormFinalization},
    {"GL2FEditForm", GL2FEditFormInitialization, GL2FEditFormFinalization},
    {"GL2FSelForm", GL2FSelFormInitialization, GL2FSelFormFinalization},
    {"GL2StatForm", GL2StatFormInitialization, GL2StatFormFinalization},
    {"GL2PreviewForm", GL2PreviewFormInitialization, GL2PreviewFormFinalization},
    {"OffsetCurveForm", OffsetCurveFormInitialization, OffsetCurveFormFinalization},
    {"GL2ReplaceForm", GL2ReplaceFormInitialization, GL2ReplaceFormFinalization},
    {"GL2FSetShapeForm", GL2FSetShapeFormInitialization, GL2FSetShapeFormFinalization},
    {"GL2FBMPForm", GL2FBMPFormInitialization, GL2FBMPFormFinalization},
    {"GL2MainForm", GL2MainFormInitialization, GL2MainFormFinalization},
    {"GL2FLineForm", GL2FLineFormInitialization, GL2FLineFormFinalization},
    {"GL2FFillForm", GL2FFillFormInitialization, GL2FFillFormFinalization},
};
// Taken from the table itself, so a new line there needs no second edit here.
constexpr int UnitCount = sizeof(Units) / sizeof(Units[0]);

// A unit whose initialisation threw counts too. Constant initialisation sets this to 0 before the
// load-time constructor can run.
int gInitialized = 0; // how many units ran their initialisation

void Report(const char* unit, const char* phase, const char* what) {
    std::fprintf(stderr, "KespAICS6_Glintor: %s of %s failed: %s\n", phase, unit, what);
}

} // namespace

// A repeated call does nothing until FinalizeModule has reset the counter. Exceptions stop here
// because the caller is a load-time constructor, with only the loader above it.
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
        // Set after the handlers, so a failed unit is still finalised: if GL2Vars at index 6
        // throws, the counter becomes 7 and unloading includes it. A finalisation must therefore
        // cope with a half-done initialisation.
        gInitialized = i + 1;
    }
}

void FinalizeModule() {
    // With all 20 units counted, this runs from index 19, GL2FFillForm, down to 0, TranslateForm.
    // With a counter of 0 the loop is skipped.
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
    // Lets a later InitializeModule run the whole table again.
    gInitialized = 0;
}

// Already true once the first unit has been tried, and it says nothing about whether any unit
// succeeded.
bool ModuleInitialized() {
    return gInitialized > 0;
}

} // namespace ModuleUnits
