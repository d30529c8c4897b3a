// ShowModal runs its own loop; OnActivate is raised by the library on every activation.
#include "VclTestSupport.h"

#include "common/ModalHelper.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

namespace {

// A form with one button that carries a modal result and one that does not. Form comes first
// because the buttons' initialisers use it as their owner.
struct Dialog {
    TTestFm* Form = new TTestFm(nullptr);
    TButton* Ok = new TButton(Form);
    TButton* Plain = new TButton(Form);
    Dialog() {
        Ok->SetParent(Form);
        Ok->SetCaption(u"OK");
        Ok->SetModalResult(mrOk);
        Plain->SetParent(Form);
        Plain->SetCaption(u"Plain");
        Plain->SetLeft(80);
    }
    // The form has no owner, so it is deleted here, and the buttons it owns go with it.
    ~Dialog() { delete Form; }
};

} // namespace

TEST(ModalTest, ButtonWithModalResultEndsTheLoopWithItsResult) {
    Dialog d;
    bool wasModal = false;
    kesptest::ModalHelper modal;
    // ShowModal blocks until the form closes, so what can be seen only while it is open is checked
    // in a step queued beforehand.
    modal.Then([&](QWidget* w) {
        wasModal = kesptest::AsForm(w) == d.Form && (d.Form->FormState() & fsModal);
        kesptest::PressButton(w, "OK");
    });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(d.Form->Visible());
    EXPECT_FALSE(d.Form->FormState() & fsModal);
}

TEST(ModalTest, EscEnterAndAButtonWithoutResultEndNothing) {
    Dialog d;
    d.Plain->SetTabOrder(0); // has the focus when the form opens
    int plainClicks = 0;
    d.Plain->OnClick = [&](TObject*) { ++plainClicks; };
    kesptest::ModalHelper modal;
    // Enter presses Plain, which has the focus. Its click is counted, but it has no modal result,
    // so the loop goes on.
    modal.Then([&](QWidget* w) {
        kesptest::PressKey(w, Qt::Key_Escape);
        kesptest::PressKey(w, Qt::Key_Return);
    });
    // This step runs on the same window after both keys, which shows that the loop is still alive.
    // Only the OK button then ends it.
    modal.ThenSame([&](QWidget* w) {
        EXPECT_TRUE(d.Form->Visible());
        EXPECT_EQ(plainClicks, 1);
        kesptest::PressButton(w, "OK");
    });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
}

TEST(ModalTest, CloseOnAModalFormGivesCancel) {
    Dialog d;
    // Close does not set a result of its own choosing here; on a modal form it ends the loop with
    // mrCancel, just as the close box does below.
    d.Plain->OnClick = [&](TObject*) { d.Form->Close(); };
    {
        // The block ends this helper's life before the next one is created, so each helper serves
        // a single ShowModal.
        kesptest::ModalHelper modal;
        modal.Then([](QWidget* w) { kesptest::PressButton(w, "Plain"); });
        EXPECT_EQ(d.Form->ShowModal(), mrCancel);
    }
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { kesptest::PressCloseBox(w); });
    EXPECT_EQ(d.Form->ShowModal(), mrCancel);
}

TEST(ModalTest, OnCloseWithCaNoneKeepsTheFormOpen) {
    Dialog d;
    int asked = 0;
    d.Form->OnClose = [&](TObject*, TCloseAction& action) {
        // Only the first request is refused. On the second the action is left as it came in, and
        // the form closes with the button's mrOk.
        if (++asked == 1) action = caNone;
    };
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { kesptest::PressButton(w, "OK"); });
    // The window did not close after the first OK, so the second press goes to the same one.
    modal.ThenSame([](QWidget* w) { kesptest::PressButton(w, "OK"); });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
}

TEST(ModalTest, AModalFormMayHideItselfAndGoOn) {
    Dialog d;
    TTestFm inner(nullptr);
    auto* innerOk = new TButton(&inner);
    innerOk->SetParent(&inner);
    innerOk->SetCaption(u"Inner");
    innerOk->SetModalResult(mrOk);
    bool hiddenWhileInner = false;
    TModalResult innerResult = 0;
    // This runs inside the outer ShowModal. Hiding the form must not end that outer loop, because
    // a second modal loop runs on top of it and the form comes back afterwards.
    d.Plain->OnClick = [&](TObject*) {
        d.Form->Hide();
        innerResult = inner.ShowModal();
        // Read before Show, otherwise the form would be visible again whatever happened during the
        // inner loop.
        hiddenWhileInner = !d.Form->Visible();
        d.Form->Show();
    };
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { kesptest::PressButton(w, "Plain"); });
    modal.Then([](QWidget* w) { kesptest::PressButton(w, "Inner"); });
    // By now the inner form has closed and the outer one is shown again, so its OK button can
    // still end the first loop.
    modal.Then([&](QWidget* w) {
        EXPECT_EQ(kesptest::AsForm(w), d.Form);
        kesptest::PressButton(w, "OK");
    });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrOk);
    EXPECT_TRUE(hiddenWhileInner);
}

TEST(ModalTest, OnActivateAfterShowAndAgainWhenAWindowAboveCloses) {
    TTestFm main(nullptr);
    int activations = 0;
    main.OnActivate = [&](TObject*) { ++activations; };
    vcltest::ShowAndSettle(&main);
    EXPECT_EQ(activations, 1);

    Dialog d;
    int dialogActivations = 0;
    d.Form->OnActivate = [&](TObject*) { ++dialogActivations; };
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        // The dialog's activation may still be on its way when the step starts, so events are run
        // before counting.
        vcltest::Settle();
        EXPECT_EQ(dialogActivations, 1);
        EXPECT_EQ(activations, 1);
        kesptest::PressButton(w, "OK");
    });
    d.Form->ShowModal();
    vcltest::Settle();
    // One activation came from the first show and one from the dialog closing. Opening the dialog
    // added none.
    EXPECT_EQ(activations, 2);
    EXPECT_TRUE(main.Active());
}

TEST(ModalTest, ActivationHandlerMayRunAJobThatATimerEnds) {
    // The progress-window pattern: the job runs from OnActivate, pumping messages, and a timer
    // closes the form; the loop ends only after the handler has returned.
    Dialog d;
    auto* timer = new TTimer(d.Form);
    timer->SetEnabled(false);
    timer->SetInterval(10);
    bool handlerReturned = false;
    int jobs = 0;
    timer->OnTimer = [&](TObject*) { d.Form->Close(); };
    d.Form->OnActivate = [&](TObject*) {
        // Activation can happen again while the job pumps messages. The counter keeps the job from
        // starting a second time inside itself, and the state check limits it to the modal run.
        if (!(d.Form->FormState() & fsModal) || jobs > 0) return;
        ++jobs;
        timer->SetEnabled(true);
        // Twenty rounds of 2 ms wait about 40 ms in all, long enough for the 10 ms timer to fire
        // while the handler is still running.
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(2);
            Application->ProcessMessages();
        }
        // The timer's Close has already set the result, but the form stays visible because the
        // modal loop has not got control back yet.
        EXPECT_EQ(d.Form->ModalResult(), mrCancel);
        EXPECT_TRUE(d.Form->Visible());
        handlerReturned = true;
    };
    EXPECT_EQ(d.Form->ShowModal(), mrCancel);
    EXPECT_TRUE(handlerReturned);
    EXPECT_EQ(jobs, 1);
}
