// The fill tool's entry, the master-shape capture and the window the methods run in.
#include "tools/fill/GL2FFillFormWindow.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

// Runs a fill in two stages that meet only in shared globals. FillShapes stores the parameters,
// collects and flattens the selection, and opens the modal window; the window's activation then
// passes on RunStoredMethod, which reads those parameters back. SetFillMasterShape uses the same
// collection step, but keeps the shape for a later fill instead of opening the window.
constinit TGL2FFillFm* GL2FFillFm = nullptr;

namespace {

// What the collection takes of the selection for every fill: points, with their small jitter.
void CollectFlattenedSelection() {
    SetCollectorOptions(false, false, true, false, true);
    RunCollector(1);
    FlattenShapes(5, 0.001);
}

// The lambda looks at GL2FFillFm on each report, so without a window it passes a null bar. An
// exception inside a method arrives here as Done, and so shows no message.
void RunStoredMethod() {
    const TFillOutcome outcome = RunFillMethod(FillParameters.Method, [](int32_t percent) {
        SetProgress(GL2FFillFm ? GL2FFillFm->ProgressBar1 : nullptr, percent);
    });
    if (outcome == TFillOutcome::NeedOneStone) DialogMessage(ProgressCaptions[32][2]);
    if (outcome == TFillOutcome::NeedMasterShape) DialogMessage(ProgressCaptions[32][23]);
}

} // namespace

TGL2FFillFm::TGL2FFillFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"GL2FFillFm", u"Glintor", ProgressBar1, Timer1);
    JoinProgressWindowEvents(*this);
    DoCreate();
}

TGL2FFillFm::~TGL2FFillFm() = default;

void TGL2FFillFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2FFillFm::FormActivate(vcl::TObject*) {
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, RunStoredMethod);
}

void TGL2FFillFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void FillShapes(int32_t method, double FL1F_Gap, double FL1F_dx, double FL1F_dy, double FL1F_Angle,
                bool FL1F_AutoMatch, double FL2F_Gap, double FL2F_dx, double FL2F_dy, bool FL2F_Angle,
                double FL3F_Gap, double FL3F_dx, double FL3F_dy, int32_t FL3F_ContourCorners, double FL4F_dx,
                bool FL4F_WithFill, double FL5F_dx, bool FL5F_Style1, bool FL5F_Style2,
                double FL5F_ContourSteps, bool FL5F_Sharp, double FL6F_dx, double FL6F_dy, double FL6F_gap,
                int32_t FL6F_Method, double FL6F_MethodParameter, bool FL6F_Sharp, bool FL6F_CenterOnRotation,
                double FL7F_Gap, double FL7F_RandomStonesCount) {
    // The list is positional and must follow the field order of TFillParameters; many neighbours
    // are doubles, so a swapped pair would still compile. TruncCount turns 7.9 into 7.
    StoreFillParameters({method,      FL1F_Gap,
                         FL1F_dx,     FL1F_dy,
                         FL1F_Angle,  FL1F_AutoMatch,
                         FL2F_Gap,    FL2F_dx,
                         FL2F_dy,     FL2F_Angle,
                         FL3F_Gap,    FL3F_dx,
                         FL3F_dy,     FL3F_ContourCorners,
                         FL4F_dx,     FL4F_WithFill,
                         FL5F_dx,     FL5F_Style1,
                         FL5F_Style2, TruncCount(FL5F_ContourSteps),
                         FL5F_Sharp,  FL6F_dx,
                         FL6F_dy,     FL6F_gap,
                         FL6F_Method, FL6F_MethodParameter,
                         FL6F_Sharp,  FL6F_CenterOnRotation,
                         FL7F_Gap,    TruncCount(FL7F_RandomStonesCount)});
    // With nothing selected the collector says so, and so does the fill.
    CollectFlattenedSelection();
    // The methods append to StonesList, so stones of an earlier fill would otherwise mix with the
    // new ones. An empty selection clears the list too.
    ClearStonesList();
    if (IllustratorState().SelectionCount == 0) {
        DialogMessage(Errors[1]);
        return;
    }
    RunProgressWindow(GL2FFillFm);
}

void SetFillMasterShape() {
    // Emptied before the check, so a selection of none or several shapes also drops the previous
    // master shape.
    FillMasterShape = TOneShapeData();
    if (IllustratorState().SelectionCount != 1) {
        DialogMessage(ProgressCaptions[32][12]);
        return;
    }
    try {
        // Must come before the capture, which copies its item out of ShapeData. If that does not
        // hold exactly one item, the master shape stays empty without a message.
        CollectFlattenedSelection();
        CaptureFillMasterShape();
    } catch (...) {
        // The master shape stays empty.
        FillMasterShape = TOneShapeData();
    }
}
