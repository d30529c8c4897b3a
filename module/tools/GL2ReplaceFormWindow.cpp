#include "tools/GL2ReplaceFormWindow.h"

#include "bridge/IllustratorTLB.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

#include <exception>

using rtl::UnicodeString;

constinit TGL2ReplaceFm* GL2ReplaceFm = nullptr;

namespace {

// Looks the text up in caption list 32 and falls back to the built-in one when the list or the
// entry is absent: with ten entries, index 12 gives builtIn.
UnicodeString Caption32(std::size_t index, const char16_t* builtIn) {
    return ProgressCaptions.size() > 32 && ProgressCaptions[32].size() > index ? ProgressCaptions[32][index]
                                                                                : UnicodeString(builtIn);
}

} // namespace

TGL2ReplaceFm::TGL2ReplaceFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(u"GL2ReplaceFm");
    SetCaption(u"Kesp");
    SetBorderStyle(vcl::bsSingle);
    SetBorderIcons(vcl::biSystemMenu);
    SetFormStyle(vcl::fsStayOnTop);
    SetPosition(vcl::poScreenCenter);
    SetKeyPreview(true);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetClientWidth(300);
    SetClientHeight(35);

    ProgressBar1 = new vcl::TProgressBar(this);
    ProgressBar1->SetName(u"ProgressBar1");
    ProgressBar1->SetParent(this);
    ProgressBar1->SetBounds(10, 10, 280, 16);

    Timer1 = new vcl::TTimer(this);
    Timer1->SetName(u"Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(10);
    Timer1->OnTimer = [this](vcl::TObject* s) { Timer1Timer(s); };

    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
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
    // The value is discarded; the read only tests that the master still answers.
    try {
        MasterShape.Get("Position");
    } catch (const std::exception&) {
        DialogMessage(Caption32(23, u"Set master-shape!"));
        return;
    }
    // Must be set before the window runs, because the job tests it on activation.
    ReplaceMode = 2;
    RunProgressWindow(GL2ReplaceFm);
}

void ReplaceSelectedByMaster() {
    try {
        // The options must be in place before the collector runs. If either call throws, the job
        // stops here, so that ShapeData from an unfinished collection is not used for replacing.
        SetCollectorOptions(false, false, false, false, false);
        RunCollector(1);
    } catch (const std::exception&) {
        try {
            IllustratorApp.Call("REFR");
        } catch (const std::exception&) {
        }
        return;
    }
    ReplaceCollectedByMaster(ShapeData);
}
