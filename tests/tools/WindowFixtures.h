// Helpers of the window tests of the design tools: what a message or question showed, and a guard
// for commands that must show no window at all.
#pragma once

#include "common/ModalHelper.h"
#include "rtl/SysUtils.h"
#include "vcl/Vcl.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace tooltest {

// What a dialog showed: its caption and its text.
struct Shown {
    rtl::UnicodeString Caption, Text;
};

// Notes what the dialog shows, then presses the button with that caption.
inline kesptest::ModalHelper::Action Answer(Shown& shown, const char* button) {
    return [&shown, button](QWidget* w) {
        vcl::TForm* form = kesptest::AsForm(w);
        ASSERT_NE(form, nullptr);
        shown.Caption = form->Caption();
        for (int i = 0; i < form->ControlCount(); ++i)
            if (auto* label = dynamic_cast<vcl::TLabel*>(form->Controls(i))) shown.Text = label->Caption();
        kesptest::PressButton(w, button);
    };
}

// Fails the test on any modal window and closes it, for commands that must show nothing.
class NoDialog {
public:
    NoDialog() {
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            QWidget* top = kesptest::TopModal();
            if (!top) return;
            vcl::TForm* form = kesptest::AsForm(top);
            ADD_FAILURE() << "unexpected window: " << rtl::ToUtf8(form ? form->Caption() : u"");
            if (form) form->SetModalResult(vcl::mrCancel);
        });
        FTimer.start(5);
    }

private:
    QTimer FTimer;
};

} // namespace tooltest
