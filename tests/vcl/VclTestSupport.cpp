/*
 * Pumps Qt's events in short rounds, so that a test can wait for a form to become active but gives
 * up after fifty tries if the window system does not activate it.
 */
#include "VclTestSupport.h"

#include "vcl/QtText.h"

#include <QApplication>
#include <QThread>

namespace vcltest {

void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

void ShowAndSettle(vcl::TForm* form) {
    form->Show();
    // The form's own state and Qt's active window may change at different moments, so both must
    // agree.
    for (int i = 0; i < 50 && !(form->Active() && QApplication::activeWindow() == form); ++i) {
        Settle(1);
        if (!form->Active() || QApplication::activeWindow() != form) QThread::msleep(2);
    }
    Settle();
}

QString Q(const rtl::UnicodeString& s) {
    return vcl::ToQString(s);
}

} // namespace vcltest
