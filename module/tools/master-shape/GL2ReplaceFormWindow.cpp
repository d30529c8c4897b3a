/*
 * Checks the two master-shape commands' preconditions and runs the replacement under a progress
 * window. ReplaceWithMasterShape sets ReplaceMode and shows the window; its activation passes on a
 * job that calls ReplaceSelectedByMaster, which collects the selection into ShapeData and hands
 * that to ReplaceCollectedByMaster.
 */
#include "tools/master-shape/GL2ReplaceFormWindow.h"

#include "bridge/IllustratorTLB.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

#include <exception>

using rtl::UnicodeString;

constinit TGL2ReplaceFm* GL2ReplaceFm = nullptr;

namespace {

// Falls back to the built-in English text when the translation table has no row 32 or the row is
// too short.
UnicodeString Caption32(std::size_t index, const char16_t* builtIn) {
    return ProgressCaptions.size() > 32 && ProgressCaptions[32].size() > index ? ProgressCaptions[32][index]
                                                                                : UnicodeString(builtIn);
}

} // namespace

TGL2ReplaceFm::TGL2ReplaceFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"GL2ReplaceFm", u"Kesp", ProgressBar1, Timer1);
    JoinProgressWindowEvents(*this);
    DoCreate();
}

TGL2ReplaceFm::~TGL2ReplaceFm() = default;

void TGL2ReplaceFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2ReplaceFm::FormActivate(vcl::TObject*) {
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, [] {
        if (ReplaceMode == 2) ReplaceSelectedByMaster();
    });
}

void TGL2ReplaceFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void SetMasterShape() {
    if (IllustratorState().SelectionCount != 1) {
        DialogMessage(Caption32(12, u"Select ONE shape!"));
        return;
    }
    TakeMasterFromSelection();
}

void ReplaceWithMasterShape() {
    if (IllustratorState().SelectionCount == 0) {
        DialogMessage(Errors.size() > 1 ? Errors[1] : UnicodeString(u"Select objects!"));
        return;
    }
    try {
        // A probe whose value is dropped: the read raises when the master cannot be reached.
        MasterShape.Get("Position");
    } catch (const std::exception&) {
        DialogMessage(Caption32(23, u"Set master-shape!"));
        return;
    }
    // Set before the window runs, because the job does nothing in another mode.
    ReplaceMode = 2;
    RunProgressWindow(GL2ReplaceFm);
}

void ReplaceSelectedByMaster() {
    try {
        SetCollectorOptions(false, false, false, false, false);
        RunCollector(1);
    } catch (const std::exception&) {
        // Redraws here because the replacement, which otherwise does so at its end, is skipped.
        try {
            IllustratorApp.Call("REFR");
        } catch (const std::exception&) {
        }
        return;
    }
    ReplaceCollectedByMaster(ShapeData);
}
