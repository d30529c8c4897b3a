/*
 * Runs queued test steps from a timer that keeps ticking inside the modal loop of the window under
 * test. Poll matches the top window against the next step, advances the queue and posts the action
 * as a separate event. The free functions are what such actions use to press buttons, type or
 * close; they report problems as test failures instead of throwing.
 */
#include "common/ModalHelper.h"

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kesptest {

namespace {

// Drops the mnemonic marks, so "&Yes" matches "Yes".
QString Plain(QString s) {
    return s.remove(QChar('&'));
}

} // namespace

ModalHelper::ModalHelper(int timeoutMs) : FTimeoutMs(timeoutMs), FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(5);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Poll(); });
    FTimer->start();
}

ModalHelper::~ModalHelper() {
    FTimer->stop();
    // Checked only here, since steps whose window never opens don't time out.
    if (!Finished())
        ADD_FAILURE() << "modal steps left that never found their window: " << (FSteps.size() - FDone);
}

ModalHelper& ModalHelper::Then(Action action) {
    FSteps.push_back({std::move(action), false});
    return *this;
}

ModalHelper& ModalHelper::ThenSame(Action action) {
    FSteps.push_back({std::move(action), true});
    return *this;
}

QWidget* TopModal() {
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() ? w : nullptr;
}

void ModalHelper::Poll() {
    if (Finished()) return;
    QWidget* top = TopModal();
    const Step& step = FSteps[static_cast<std::size_t>(FDone)];
    // FLast turns null once its window is deleted, so a new window counts as different even at the
    // same address.
    bool ready = top && (step.Same ? top == FLast.data() : top != FLast.data());
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!ready) {
        if (!top) {
            // The clock runs only while an unsuitable window is on top; with none there is nothing
            // to unblock.
            FWaitingSince = 0;
            return;
        }
        if (FWaitingSince == 0) FWaitingSince = now;
        if (now - FWaitingSince > FTimeoutMs) {
            ADD_FAILURE() << "modal step " << FDone << " found no new modal window";
            FWaitingSince = 0;
            // Closing the window lets the blocked modal call return. The step stays queued for a
            // later window.
            if (vcl::TForm* f = AsForm(top))
                f->SetModalResult(vcl::mrCancel);
            else if (auto* d = qobject_cast<QDialog*>(top))
                d->reject();
        }
        return;
    }
    FWaitingSince = 0;
    FLast = top;
    Action run = step.Run;
    // Advanced before the action runs, so polling inside a nested modal loop already looks for the
    // next step.
    ++FDone;
    // Run from an event of its own: the step may open a nested modal window, and Qt does not
    // fire this polling timer again while its own handler is still running.
    QPointer<QWidget> target(top);
    QTimer::singleShot(0, [run, target] {
        if (target)
            run(target);
        else
            ADD_FAILURE() << "the modal window went away before its step ran";
    });
}

vcl::TForm* AsForm(QWidget* modal) {
    return dynamic_cast<vcl::TForm*>(modal);
}

void PressButton(QWidget* window, const QString& caption) {
    ASSERT_NE(window, nullptr);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over and the first visible match is clicked.
        if (Plain(b->text()) != Plain(caption) || !b->isVisible()) continue;
        if (auto* vb = dynamic_cast<vcl::TButton*>(vcl::TControl::FromWidget(b))) {
            ASSERT_TRUE(vb->Enabled()) << "button is disabled: " << caption.toStdString();
        }
        b->click();
        return;
    }
    ADD_FAILURE() << "no button captioned " << caption.toStdString();
}

void PressKey(QWidget* window, int qtKey, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(window, nullptr);
    QWidget* target = QApplication::focusWidget();
    // Without focus in this window, the key goes to the widget the window remembers as focused, or
    // else to the window itself.
    if (!target || target->window() != window->window()) target = window->focusWidget();
    if (!target) target = window;
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey), modifiers);
}

void TypeText(QWidget* window, const QString& text) {
    ASSERT_NE(window, nullptr);
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window->window()) target = window->focusWidget();
    if (!target) target = window;
    for (QChar c : text) {
        QPointer<QWidget> t(target);
        QTest::keyClick(target, c.toLatin1());
        // A key may close the window and delete the target; the remaining characters are then
        // dropped.
        if (!t) return;
    }
}

QString DialogText(QWidget* window) {
    QStringList parts;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (!l->text().isEmpty()) parts << l->text();
    return parts.join("\n");
}

void PressCloseBox(QWidget* window) {
    ASSERT_NE(window, nullptr);
    QCloseEvent e;
    QApplication::sendEvent(window, &e);
}

} // namespace kesptest
