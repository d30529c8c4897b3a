// The along-curve tool's entry and the window its worker runs in.
#include "tools/along-curve/GL2FLineFormWindow.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

constinit TGL2FLineFm* GL2FLineFm = nullptr;

namespace {

void RunWorker() {
    AlongCurveWorker(
        [](int32_t percent) { SetProgress(GL2FLineFm ? GL2FLineFm->ProgressBar1 : nullptr, percent); });
}

} // namespace

TGL2FLineFm::TGL2FLineFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"GL2FLineFm", u"Glintor", ProgressBar1, Timer1);
    JoinProgressWindowEvents(*this);
    DoCreate();
}

TGL2FLineFm::~TGL2FLineFm() = default;

void TGL2FLineFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2FLineFm::FormActivate(vcl::TObject*) {
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, RunWorker);
}

void TGL2FLineFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void AlongCurve(double dx, double gap, double dy, bool startAtFirst, bool finishAtLast, bool sharpNodes,
                bool stonesOnLine, int32_t direction, int32_t steps, int32_t corner, bool orderInside) {
    ClearStonesList();
    AlongCurveParameters = {dx,           gap,       dy,    startAtFirst, finishAtLast, sharpNodes,
                            stonesOnLine, direction, steps, corner,       orderInside,  StoneFilter.Tangent};
    if (IllustratorState().SelectionCount == 0) {
        DialogMessage(Errors[1]);
        return;
    }
    SetCollectorOptions(false, false, true, false, true);
    RunCollector(1);
    FlattenShapes(5, 0.001);
    RunProgressWindow(GL2FLineFm);
}
