// The modal progress window: a small stay-on-top window that runs one job while it is shown
// modally, lets the job move its progress bar and keep the interface alive, and closes itself at the
// first timer tick after the job has returned. The collector and the tool windows of the design
// tools share it through these helpers; each window still derives directly from vcl::TForm, since
// class tests compare the parent class's name.
//
// How a window uses them (the collector's TCollectorFm is the full example):
//
//     class TGL2FLineFm : public vcl::TForm {
//     public:
//         vcl::TProgressBar* ProgressBar1; vcl::TTimer* Timer1;   // Timer1: disabled, 10 ms
//         bool CanClose = false;
//         TProgressJob ProgressJob;                                // one job per showing
//         explicit TGL2FLineFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
//             LayOutProgressWindow(*this, u"GL2FLineFm", u"Glintor", ProgressBar1, Timer1);
//             JoinProgressWindowEvents(*this);
//             DoCreate();
//         }
//         void FormCreate(vcl::TObject*)   { ProgressWindowCreate(*this); }
//         void FormActivate(vcl::TObject*) { ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob,
//                                                                   [] { RunTheModeJob(); }); }
//         void Timer1Timer(vcl::TObject*)  { ProgressWindowTimer(*this, CanClose); }
//     };
//     TGL2FLineFm* GL2FLineFm;    // the file's global, set while the window is shown
//
//     void EntryRoutine(...) {    // stores its parameters and mode in globals of its file, then:
//         RunProgressWindow(GL2FLineFm);
//     }
//
// The job calls SetProgress(GL2FLineFm ? GL2FLineFm->ProgressBar1 : nullptr, percent) after each
// step; it may show message boxes (the window's next activation does not start the job again).
// Whatever the job raises is swallowed by the activation's guard.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>

// Whether the job of the current showing has begun; a field of each progress window.
struct TProgressJob {
    bool Started = false;
    bool Running = false;
};

// On creation: the tool-window extended style (no task bar button), the client one pixel higher,
// key preview on.
void ProgressWindowCreate(vcl::TForm& form);

// On activation: only while the form is shown modally, and only once per showing, enables the
// timer, clears CanClose, runs the job under a guard that swallows any exception, and repaints the
// form. True when the job ran on this call.
bool ProgressWindowActivate(vcl::TForm& form, vcl::TTimer& timer, bool& CanClose, TProgressJob& job,
                            const std::function<void()>& run);

// On each timer tick: CanClose := true and the form closes (a modal form only sets its modal
// result; the modal loop ends once the activation has returned).
void ProgressWindowTimer(vcl::TForm& form, bool& CanClose);

// Shows the form modally for one run of its job.
vcl::TModalResult ShowProgressModal(vcl::TForm& form, TProgressJob& job);

// Sets the bar (when there is one) and processes pending messages, so the window repaints and timer
// ticks come during the job. With onlyWhenChanged, nothing happens unless there is a bar whose
// position changes.
void SetProgress(vcl::TProgressBar* bar, int32_t position, bool onlyWhenChanged = false);

// The entry routine's part: creates the window without owner, holds it in `holder` while it is
// shown modally, and frees it when the modal loop returns (also when something raises).
template <class TFm> void RunProgressWindow(TFm*& holder) {
    std::unique_ptr<TFm> form = std::make_unique<TFm>(nullptr);
    holder = form.get();
    struct Release {
        TFm*& Holder;
        ~Release() { Holder = nullptr; }
    } release{holder};
    ShowProgressModal(*form, form->ProgressJob);
}

// The look every tool window shares: the caption, a single fixed border with only the system
// menu icon (the picture and viewer windows keep minimize and maximize too), stay-on-top, centred
// on the screen, key preview, Tahoma of height -11, and the window's client size.
void ToolWindowLook(vcl::TForm& form, const rtl::UnicodeString& caption, int32_t clientWidth,
                    int32_t clientHeight, vcl::TBorderIcons borderIcons = vcl::biSystemMenu);

// The look of the tool windows' progress windows, the collector's too: ToolWindowLook with a client
// of 300 x 35, and the name; creates ProgressBar1 at (10, 10), 280 x 16, and Timer1, disabled, at
// 10 ms. The form's constructor joins its handlers to the events and runs DoCreate.
void LayOutProgressWindow(vcl::TForm& form, const rtl::UnicodeString& name, const rtl::UnicodeString& caption,
                          vcl::TProgressBar*& bar, vcl::TTimer*& timer);

// Joins a progress window's handlers to its events: Timer1Timer to the timer, FormCreate and
// FormActivate to the form. The constructor lays the window out first and runs DoCreate after.
template <class TFm> void JoinProgressWindowEvents(TFm& form) {
    form.Timer1->OnTimer = [&form](vcl::TObject* s) { form.Timer1Timer(s); };
    form.OnCreate = [&form](vcl::TObject* s) { form.FormCreate(s); };
    form.OnActivate = [&form](vcl::TObject* s) { form.FormActivate(s); };
}
