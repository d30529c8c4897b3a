/*
 * Runs one job inside a modal window and closes the window afterwards. ShowProgressModal resets
 * the job record and enters the modal loop, the form's activation starts the timer and runs the
 * job, and a timer tick asks the form to close. SetProgress pumps messages from within the job, so
 * activations and ticks can arrive while it is still running.
 */
#include "bridge/ProgressWindow.h"

#include "vcl/WinApi.h"

void ProgressWindowCreate(vcl::TForm& form) {
    vcl::SetWindowLongPtrW(form.Handle(), vcl::GWL_EXSTYLE,
                           vcl::GetWindowLongPtrW(form.Handle(), vcl::GWL_EXSTYLE) | vcl::WS_EX_TOOLWINDOW);
    form.SetClientHeight(form.ClientHeight() + 1);
    form.SetKeyPreview(true);
}

bool ProgressWindowActivate(vcl::TForm& form, vcl::TTimer& timer, bool& CanClose, TProgressJob& job,
                            const std::function<void()>& run) {
    // The form is activated again whenever a window shown by the job goes away.
    if (!(form.FormState() & vcl::fsModal) || job.Started) return false;
    // Set before the job runs, because its message pumping can activate the form again and would
    // otherwise start a second run inside the first.
    job.Started = true;
    job.Running = true;
    timer.SetEnabled(true);
    CanClose = false;
    try {
        if (run) run();
    } catch (...) {
    }
    job.Running = false;
    form.Repaint();
    return true;
}

void ProgressWindowTimer(vcl::TForm& form, bool& CanClose) {
    CanClose = true;
    form.Close();
}

vcl::TModalResult ShowProgressModal(vcl::TForm& form, TProgressJob& job) {
    // A fresh record clears Started; without it a form shown a second time would never run its
    // job.
    job = TProgressJob();
    return form.ShowModal();
}

void SetProgress(vcl::TProgressBar* bar, int32_t position, bool onlyWhenChanged) {
    if (bar) {
        if (onlyWhenChanged && bar->Position() == position) return;
        bar->SetPosition(position);
    } else if (onlyWhenChanged) {
        return;
    }
    // Reached without a bar too when onlyWhenChanged is false, so such a caller still keeps the
    // interface responsive.
    if (vcl::Application) vcl::Application->ProcessMessages();
}

void ToolWindowLook(vcl::TForm& form, const rtl::UnicodeString& caption, int32_t clientWidth,
                    int32_t clientHeight, vcl::TBorderIcons borderIcons) {
    form.SetCaption(caption);
    form.SetBorderStyle(vcl::bsSingle);
    form.SetBorderIcons(borderIcons);
    form.SetFormStyle(vcl::fsStayOnTop);
    form.SetPosition(vcl::poScreenCenter);
    form.Font()->SetName(u"Tahoma");
    form.Font()->SetHeight(-11);
    form.SetKeyPreview(true);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}

void LayOutProgressWindow(vcl::TForm& form, const rtl::UnicodeString& name, const rtl::UnicodeString& caption,
                          vcl::TProgressBar*& bar, vcl::TTimer*& timer) {
    form.SetName(name);
    ToolWindowLook(form, caption, 300, 35);

    bar = new vcl::TProgressBar(&form);
    bar->SetName(u"ProgressBar1");
    bar->SetParent(&form);
    bar->SetBounds(10, 10, 280, 16);

    timer = new vcl::TTimer(&form);
    timer->SetName(u"Timer1");
    // Stays off until the activation enables it, or the form could close before its job began.
    timer->SetEnabled(false);
    timer->SetInterval(10);
}
