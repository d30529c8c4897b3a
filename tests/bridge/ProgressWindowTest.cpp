// The modal progress-window helpers on a window of the tests' own, built as the tool windows build
// theirs: the job runs once per showing, also when the job's own message box re-activates the
// window; the window closes itself at the first tick after the job; failures are swallowed.
#include "BridgeTestSupport.h"

#include "bridge/ProgressWindow.h"
#include "common/ModalHelper.h"
#include "ui/KespDialogs.h"
#include "vcl/WinApi.h"

#include <QTimer>

#include <functional>

namespace {

using namespace bridgetest;

// The job each test hands to the probe window. It is global because RunProgressWindow creates the
// window itself and receives nothing but the window pointer.
std::function<void()> gJob;

// A window wired like the real ones: creation, activation and timer events each go to the matching
// helper, and CanClose and ProgressJob are the state those helpers share between events. The
// handlers must be assigned before DoCreate, which fires OnCreate.
class TProbeFm : public vcl::TForm {
public:
    explicit TProbeFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetClientWidth(300);
        SetClientHeight(35);
        ProgressBar1 = new vcl::TProgressBar(this);
        ProgressBar1->SetParent(this);
        ProgressBar1->SetBounds(10, 10, 280, 16);
        Timer1 = new vcl::TTimer(this);
        // Off until the first activation; the helper receives the timer and has it running by the
        // time the job executes.
        Timer1->SetEnabled(false);
        Timer1->SetInterval(10);
        OnCreate = [this](vcl::TObject*) { ProgressWindowCreate(*this); };
        OnActivate = [this](vcl::TObject*) {
            // Counts every activation, while Runs counts only those in which the helper reports
            // that it ran the job.
            ++Activations;
            if (ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, gJob)) ++Runs;
        };
        Timer1->OnTimer = [this](vcl::TObject*) { ProgressWindowTimer(*this, CanClose); };
        DoCreate();
    }
    vcl::TProgressBar* ProgressBar1;
    vcl::TTimer* Timer1;
    bool CanClose = false;
    TProgressJob ProgressJob;
    int Runs = 0;
    int Activations = 0;
};

TProbeFm* ProbeFm = nullptr;

class ProgressWindowTest : public ModuleTest {
protected:
    void TearDown() override {
        // The jobs capture locals of the test body by reference, so none may outlive its test.
        gJob = nullptr;
        ModuleTest::TearDown();
    }
};

// Window properties are recorded inside the job because the window no longer exists once
// RunProgressWindow returns.
TEST_F(ProgressWindowTest, RunsTheJobOnceAndClosesItself) {
    int runs = 0, positionSeen = -1;
    bool toolWindow = false, keyPreview = false, timerOn = false;
    int32_t clientHeight = 0;
    TProbeFm* during = nullptr;
    gJob = [&] {
        ++runs;
        during = ProbeFm;
        toolWindow =
            (vcl::GetWindowLongPtrW(ProbeFm->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW) != 0;
        keyPreview = ProbeFm->KeyPreview();
        clientHeight = ProbeFm->ClientHeight();
        timerOn = ProbeFm->Timer1->Enabled();
        SetProgress(ProbeFm->ProgressBar1, 40);
        positionSeen = ProbeFm->ProgressBar1->Position();
    };
    RunProgressWindow(ProbeFm);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(ProbeFm, nullptr) << "the global holds the window only while it is shown";
    EXPECT_TRUE(toolWindow);
    EXPECT_TRUE(keyPreview);
    EXPECT_TRUE(timerOn);
    EXPECT_EQ(clientHeight, 36);
    EXPECT_EQ(positionSeen, 40);
}

TEST_F(ProgressWindowTest, AMessageBoxOfTheJobDoesNotStartItAgain) {
    int runs = 0, activations = 0;
    kesptest::ModalHelper modal;
    // Queued before the job starts, since DialogMessage blocks until something presses its button.
    modal.Then([](QWidget* w) { kesptest::PressButton(w, "OK"); });
    gJob = [&] {
        ++runs;
        DialogMessage(u"Select objects!");
        // the probe window is active again once the message has gone
        Settle();
        activations = ProbeFm->Activations;
    };
    RunProgressWindow(ProbeFm);
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(runs, 1);
    EXPECT_GE(activations, 2) << "the window was activated again during its job";
}

// The exception must not skip the cleanup either: the global pointer is null again afterwards.
TEST_F(ProgressWindowTest, TheJobsFailureIsSwallowedAndTheWindowStillCloses) {
    int runs = 0;
    gJob = [&] {
        ++runs;
        throw std::runtime_error("the document went away");
    };
    EXPECT_NO_THROW(RunProgressWindow(ProbeFm));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ProbeFm, nullptr);
}

// A tick sets CanClose even while the job is running, but the window stays visible and modal until
// the job has returned.
TEST_F(ProgressWindowTest, ATickDuringTheJobWaitsForTheJobToReturn) {
    bool tickSeen = false, stillShown = false;
    gJob = [&] {
        // timer ticks come while the job processes messages
        for (int i = 0; i < 100000 && !ProbeFm->CanClose; ++i) SetProgress(ProbeFm->ProgressBar1, i % 100);
        tickSeen = ProbeFm->CanClose;
        stillShown = ProbeFm->Visible() && (ProbeFm->FormState() & vcl::fsModal);
    };
    RunProgressWindow(ProbeFm);
    EXPECT_TRUE(tickSeen);
    EXPECT_TRUE(stillShown);
}

TEST_F(ProgressWindowTest, NoJobUnlessShownModallyAndOncePerShowing) {
    int runs = 0;
    gJob = [&] { ++runs; };
    TProbeFm form(nullptr);
    form.Show();
    Settle();
    // An explicit activation shows that the modal state, not the activation alone, decides whether
    // the job starts.
    form.DoActivate();
    EXPECT_EQ(runs, 0) << "shown without a modal loop";
    form.Hide();
    Settle();

    ShowProgressModal(form, form.ProgressJob);
    EXPECT_EQ(runs, 1);
    // The same form object is shown again, so the guard against a second run has to be reset with
    // each showing.
    ShowProgressModal(form, form.ProgressJob);
    EXPECT_EQ(runs, 2) << "a second showing runs the job again";
}

// With the third argument true, messages are processed only if the position changes: 30 to 30
// delivers nothing, 30 to 70 delivers the waiting callback. Without it, even 70 to 70 delivers.
TEST_F(ProgressWindowTest, PendingMessagesRunOnlyWhenTheBarMoves) {
    vcl::TProgressBar bar(nullptr);
    SetProgress(&bar, 30);
    int delivered = 0;
    auto post = [&] { QTimer::singleShot(0, [&] { ++delivered; }); };
    post();
    SetProgress(&bar, 30, true);
    SetProgress(nullptr, 50, true);
    EXPECT_EQ(delivered, 0) << "the position did not change, or there is no bar";
    SetProgress(&bar, 70, true);
    EXPECT_EQ(bar.Position(), 70);
    EXPECT_EQ(delivered, 1);
    post();
    SetProgress(&bar, 70);
    EXPECT_EQ(delivered, 2) << "without the switch messages are always processed";
}

} // namespace
