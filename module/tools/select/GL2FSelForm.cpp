// The selection window and the search worker of the selection by tag.
#include "tools/select/GL2FSelForm.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "tools/select/GL2FSelFormWindow.h"
#include "tools/statistics/GL2StatForm.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

constinit TGL2FSelFm* GL2FSelFm = nullptr;

namespace {

// Modes 0 to 3: select the page items whose tags match.
void SearchWorker() {
    // The collector runs first because the reference below is read from ShapeData, which describes
    // what was selected when the search began.
    SetCollectorOptions(true, false, false, false, false);
    RunCollector(1);
    TSearchReference ref;
    // SearchAllStones compares with nothing, so it needs no reference. The other modes read it
    // from the first collected shape, and the search ends with nothing selected when that shape's
    // name is no tag of a catalog stone.
    if (SearchMode != SearchAllStones &&
        (ShapeData.count < 1 || ShapeData.Shape.empty() || !ReadSearchReference(ShapeData.Shape[0].Name, ref)))
        return;
    const ole::OleVariant items = IllustratorApp.Get("aiAD").Get("caAT");
    int32_t n = items.Get("cnte").AsInteger();
    for (int32_t i = 1; i <= n; ++i) {
        // The count is read again on each pass, so the loop ends early if the document has run out
        // of items and the percentage never divides by zero.
        n = items.Get("cnte").AsInteger();
        if (n <= 0) break;
        // The product is taken in 64 bits because i * 100 would overflow 32 bits for very large i;
        // item 50 of 200 gives 25.
        SetProgress(GL2FSelFm ? GL2FSelFm->ProgressBar1 : nullptr, static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n));
        const ole::OleVariant item = items.Item(i);
        // Matches are added to the selection; nothing here deselects the items that were selected
        // before.
        if (SearchMatches(SearchMode, ref, item.Get("Name").AsText())) item.Put("Selected", true);
    }
}

void RunSearchMode() {
    if (SearchMode == SearchStatistics)
        StatisticsCount(0);
    else
        SearchWorker();
}

} // namespace

TGL2FSelFm::TGL2FSelFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"GL2FSelFm", u"Glintor", ProgressBar1, Timer1);
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    Timer1->OnTimer = [this](vcl::TObject* s) { Timer1Timer(s); };
    DoCreate();
}

void TGL2FSelFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2FSelFm::FormActivate(vcl::TObject*) {
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, RunSearchMode);
}

void TGL2FSelFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void SearchStones(int32_t mode) {
    // Set before the window runs, because RunSearchMode takes no argument and reads the mode from
    // this global.
    SearchMode = mode;
    if (IllustratorState().SelectionCount > 0 || mode == SearchAllStones)
        RunProgressWindow(GL2FSelFm);
    else
        DialogMessage(Errors[1]); // "Select objects!"
}

void GL2FSelFormInitialization() {
    GL2FSelFm = nullptr;
    SearchMode = 0;
}

void GL2FSelFormFinalization() {
    // The window lives only while a search or a count runs.
    GL2FSelFm = nullptr;
}
