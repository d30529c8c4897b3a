/*
 * Fills the global ShapeData from the objects selected in Illustrator while a modal progress
 * window is up. RunCollector stores the mode and shows the window, whose first activation starts
 * the job: mode 1 reads the selected items in place, mode 2 copies them into a scratch document,
 * saves that as a temporary file and parses it. Both jobs first empty ShapeData and return early
 * when nothing is selected.
 */
#include "bridge/CollectorFormWindow.h"

#include "bridge/IllustratorTLB.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/Dialogs.h"
#include "win/FileUtils.h"

#include <algorithm>

using rtl::UnicodeString;

constinit TCollectorFm* CollectorFm = nullptr;

namespace {

const char16_t* const TempAIFile = u"C:\\kesp\\temp\\temp.ai";

vcl::TProgressBar* CollectorBar() {
    return CollectorFm ? CollectorFm->ProgressBar1 : nullptr;
}

void ClearCollectedItems() {
    ShapeData.count = 0;
    ShapeData.Shape.clear();
    ShapeData.NotCurves = 0;
}

// False, after "Select objects!" unless Quiet, when nothing is selected.
bool SelectionToCollect() {
    if (IllustratorState().SelectionCount != 0) return true;
    if (!CollectorOptions.Quiet)
        DialogMessage(Errors.size() > 1 ? Errors[1] : UnicodeString(u"Select objects!"));
    return false;
}

} // namespace

TCollectorFm::TCollectorFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"CollectorFm", u"Kesp", ProgressBar1, Timer1);
    JoinProgressWindowEvents(*this);
    DoCreate();
}

TCollectorFm::~TCollectorFm() = default;

void TCollectorFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TCollectorFm::FormActivate(vcl::TObject*) {
    // A mode other than 1 or 2 runs nothing, and the window simply closes at its first tick. An
    // exception from either job ends in the guard of ProgressWindowActivate.
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, [] {
        if (CollectorMode == 1)
            CollectSelection();
        else if (CollectorMode == 2)
            CollectViaFile();
    });
}

void TCollectorFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void RunCollector(int32_t mode) {
    CollectorMode = mode;
    RunProgressWindow(CollectorFm);
}

void CollectSelection() {
    ClearCollectedItems();
    if (!SelectionToCollect()) return;
    const ole::OleVariant document = IllustratorApp.Get("aiAD");
    ShapeData.FileName = document.Get("aiFS").AsText();

    const ole::OleVariant artboards = document.Get("dIm1");
    const int32_t active = artboards.Call("gEo2").AsInteger();
    // The active index counts from 0 while Item counts from 1.
    const ole::OleVariant r = artboards.Item(active + 1).Get("bAl1");
    const double left = r[0].AsDouble(), top = r[1].AsDouble(), right = r[2].AsDouble(),
                 bottom = r[3].AsDouble();
    // The vertical axis points up, so the height is top minus bottom and the origin is the lower
    // left corner. A width of 720 points becomes 254 mm.
    ShapeData.PageSizeX = (right - left) * MMPerPoint;
    ShapeData.PageSizeY = (top - bottom) * MMPerPoint;
    ShapeData.PageOriginX = left * MMPerPoint;
    ShapeData.PageOriginY = bottom * MMPerPoint;

    try {
        const ole::OleVariant selection = document.Get("sele");
        const int32_t n = selection.ArrayLength();
        ShapeData.BoundBox = EmptyBoundRect();
        ShapeData.Shape.reserve(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            // The 64-bit product cannot overflow for a long selection; i = 3 of n = 8 gives 300 /
            // 8 = 37.
            SetProgress(CollectorBar(), static_cast<int32_t>(int64_t(i) * 100 / std::max(n, 1)));
            BeginCollectedItem(selection[i]);
        }
        if (CollectorOptions.ReadNodes) CompleteCollectedPaths();
    } catch (...) {
        // a path, point or collection that cannot be read drops the whole collection
        ShapeData.count = 0;
        ShapeData.Shape.clear();
    }
}

void CollectViaFile() {
    ClearCollectedItems();
    if (!SelectionToCollect()) return;
    // Copied before the scratch document exists, because aiAD is the active document and a new one
    // takes that place.
    IllustratorApp.Get("aiAD").Call("copy");
    const ole::OleVariant scratch = IllustratorApp.Get("docu").Call("docu", {1, 100, 100, 1, 1, 1, 1});
    try {
        scratch.Call("past");
        const ole::OleVariant options = ole::CreateComObject(CLASS_IllustratorSaveOptions);
        options.Put("pICp", 8);
        win::ForceDirectories(u"C:\\kesp\\temp");
        scratch.Call("SVAS", {UnicodeString(TempAIFile), options});
    } catch (...) {
        // the scratch document is not left open in the designer's application
        try {
            scratch.Call("clos", {2});
        } catch (...) {
        }
        throw;
    }
    // Closed before the parsing starts, so an error in the file cannot leave the scratch document
    // open.
    scratch.Call("clos", {2});
    ReadAIFile(TempAIFile);
}

void ReadAIFile(const UnicodeString& path) {
    if (!win::FileExists(path)) {
        vcl::ShowMessage(u"Ошибка открытия файла");
        return;
    }
    // Puts the bar back to 0 on every way out, also when the parser raises.
    struct ResetBar {
        ~ResetBar() {
            if (vcl::TProgressBar* bar = CollectorBar()) bar->SetPosition(0);
        }
    } resetBar;
    ParseAIFile(path, [](int32_t position) { SetProgress(CollectorBar(), position, true); });
}
