// The preview window: opening and refreshing, the list of runs and its check boxes, zoom by the
// wheel, panning by dragging, the two buttons and Esc.
#include "PreviewFixtures.h"

#include "ToolFixtures.h"
#include "bridge/IllustratorTLB.h"
#include "common/ModalHelper.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace previewtest;
using vcl::TColor;

namespace {

// Colour values hold red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000
// is blue. Reading them as web colours would swap the two runs.
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Green = 0x00C000;

// Two runs: a row of three red stones on its outline and four blue ones of which one is hidden.
void TwoRuns() {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red), Stone(5, 0, 1, Red), Stone(10, 0, 1, Red)},
                                       Outline({{0, 0}, {10, 0}}))});
    // This run is split over two stone lists, so its count of visible stones must add up across
    // lists: 2 from the first and 1 from the second, with the hidden one left out, gives 3.
    AddEntry(u"Fill Grid", {StoneList({Stone(0, 10, 1, Blue), Stone(5, 10, 1, Blue)}),
                            StoneList({Stone(10, 10, 1, Blue), Stone(20, 20, 1, Blue, false)})});
}

// Sends one wheel event of the given delta, where 120 is one notch away from the user. Its own
// position is fixed at (5, 5); a test that cares where the pointer is calls Move first.
void Wheel(QWidget* target, int delta) {
    QPointF local(5, 5);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // The event goes through notify directly because sendEvent would clear the spontaneous mark
    // set just above, and the event would no longer look like one from the window system.
    qApp->notify(target, &wheel);
}

// Crossing events normally come from the window system when the pointer enters a widget. Sending
// them by hand keeps the tests independent of where the real pointer stands.
void Enter(QWidget* target) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(target, &enter);
}

// A pointer move without a button, straight to the picture.
void Move(QWidget* target, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void Leave(QWidget* target) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
}

// Looks the view up through the global form on each call, so it needs a ShowPreview before it, and
// a result fetched earlier must not be used after a new window has been made.
QTreeView* ReportView() {
    return GL2PreviewFm->PList->QtReportView();
}

using PreviewWindowTest = PreviewTest;

TEST_F(PreviewWindowTest, OpensFittedWithARowPerRunAndItsVisibleStones) {
    TwoRuns();
    // Switched off before the window opens, so the checks below show that the boxes are filled
    // from Enabled and that filling them does not switch the run on again.
    PreviewList.List[1].Enabled = false;
    ShowPreview();
    ASSERT_NE(GL2PreviewFm, nullptr);
    EXPECT_TRUE(PreviewOpen);
    EXPECT_FALSE(PreviewRefreshing);
    TGL2PreviewFm* form = GL2PreviewFm;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), u"Glintor");
    EXPECT_EQ(form->ClientWidth(), 829);
    EXPECT_EQ(form->ClientHeight(), 418);
    EXPECT_TRUE(form->KeyPreview());
    // The tool window style is read from the native handle, so this checks the window itself and
    // not a property of the form.
    EXPECT_NE(vcl::GetWindowLongPtrW(form->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW, 0);

    vcl::TListItems* rows = form->PList->Items();
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->Item(0)->Caption, u"AlongCurve");
    EXPECT_EQ(rows->Item(0)->SubItems[0], u"3");
    EXPECT_TRUE(rows->Item(0)->Checked());
    EXPECT_EQ(rows->Item(1)->Caption, u"Fill Grid");
    EXPECT_EQ(rows->Item(1)->SubItems[0], u"3"); // the hidden stone is not counted
    EXPECT_FALSE(rows->Item(1)->Checked());
    // Rebuilding the rows wrote nothing back.
    EXPECT_TRUE(PreviewList.List[0].Enabled);
    EXPECT_FALSE(PreviewList.List[1].Enabled);

    // The picture fills the panel (829 - 250 wide, inside the bevel and the border) and shows the
    // checked run with the hint.
    EXPECT_GT(form->Image1->Width(), 500);
    EXPECT_EQ(form->Image1->Picture()->Width(), form->Image1->Width());
    EXPECT_EQ(form->Image1->Picture()->Height(), form->Image1->Height());
    const QImage shown = PreviewPicture();
    // The colour counts are lower bounds because the drawn size of a stone follows from the fitted
    // scale. The blue count can be exact: the unchecked run must leave no pixel at all.
    EXPECT_GT(CountColour(shown, Red), 100);
    EXPECT_EQ(CountColour(shown, Blue), 0);
    EXPECT_EQ(PixelAt(shown, 195, 30), vcl::RGBColor(255, 208, 208));
}

TEST_F(PreviewWindowTest, ShowingAgainRefreshesTheOpenWindowAndRefits) {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red), Stone(10, 0, 1, Red)})});
    ShowPreview();
    TGL2PreviewFm* first = GL2PreviewFm;
    // With radius 1 the first run spans x from -1 to 11, 12 units. The stone at 100 stretches that
    // to 102 units, so a window that refits must end up with a smaller scale.
    const double scale = PreviewView.Scale;
    // A pan set by hand, so that the 0 expected below can come only from the second ShowPreview
    // resetting it.
    PreviewView.PanX = 3;
    AddEntry(u"Fill Random", {StoneList({Stone(100, 0, 1, Green)})});
    ShowPreview();
    // The same pointer means the open window was reused; the row count shows that its rows were
    // brought up to date as well.
    EXPECT_EQ(GL2PreviewFm, first);
    EXPECT_EQ(GL2PreviewFm->PList->Items()->Count(), 2);
    EXPECT_LT(PreviewView.Scale, scale);
    EXPECT_EQ(PreviewView.PanX, 0);
    EXPECT_GT(CountColour(PreviewPicture(), Green), 10);
}

TEST_F(PreviewWindowTest, EscHidesItAndTheNextShowMakesANewWindow) {
    AddEntry(u"AlongCurve", {StoneList({Stone(0, 0, 1, Red)})});
    ShowPreview();
    // A QPointer turns null when its object is destroyed. That tells hiding from destroying, and
    // it stays reliable even if a new window happens to get the address of the old one.
    QPointer<TGL2PreviewFm> first = GL2PreviewFm;
    Settle();
    kesptest::PressKey(first, Qt::Key_Escape);
    Settle();
    // Esc leaves the form object alive and merely hides it; the old form goes away with the next
    // ShowPreview, where the pointer is expected to be null.
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(PreviewOpen);
    EXPECT_EQ(PreviewList.Count, 1); // closing keeps the list

    ShowPreview();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(GL2PreviewFm, nullptr);
    EXPECT_TRUE(GL2PreviewFm->isVisible());
    EXPECT_TRUE(PreviewOpen);
}

// A notch acts on every second wheel event, so the events come in pairs: the first of a pair
// changes nothing and the second scales by 1.5. An odd number of events anywhere here would shift
// the pairing for the rest of the test.
TEST_F(PreviewWindowTest, EveryOtherWheelNotchZoomsOverThePictureOnly) {
    TwoRuns();
    ShowPreview();
    TGL2PreviewFm* form = GL2PreviewFm;
    const double fitted = PreviewView.Scale;

    // Away from the picture nothing zooms, but the toggle still flips.
    Wheel(form->Image1, 120);
    // Two events away from the picture bring the toggle back to where it started, so the first
    // event over the picture is again the idle one.
    Wheel(form->Image1, 120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, fitted);

    Enter(form->Image1);
    EXPECT_TRUE(PreviewView.OverPicture);
    // The pointer 40 pixels right of and 20 below the middle of the picture.
    const int cx = form->Image1->Width() / 2, cy = form->Image1->Height() / 2;
    // The zoom centres on the position remembered from the last move. The wheel events report (5,
    // 5), yet the pan expected below is worked out from this 40 and 20.
    Move(form->Image1, QPoint(cx + 40, cy + 20));
    ASSERT_EQ(PreviewView.PointerX, cx + 40);
    ASSERT_EQ(PreviewView.PointerY, cy + 20);
    const QImage before = PreviewPicture();
    Wheel(form->Image1, 120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, fitted);
    Wheel(form->Image1, 120);
    const double in = fitted * 1.5;
    EXPECT_DOUBLE_EQ(PreviewView.Scale, in);
    // Toward the pointer: the view moves left and up by half the pointer's offset.
    EXPECT_DOUBLE_EQ(PreviewView.PanX, -40 / in / 2);
    // Pixels become drawing units by dividing by the new scale. If the fitted scale were 20, the
    // new one is 30 and the 20 pixel offset gives 20 / 30 / 2, about 0.33. The sign is opposite to
    // that of PanX.
    EXPECT_DOUBLE_EQ(PreviewView.PanY, 20 / in / 2);
    EXPECT_NE(PreviewPicture(), before);

    Wheel(form->Image1, -120);
    Wheel(form->Image1, -120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, fitted);
    // Since the zoomed scale is 1.5 times the fitted one, 40 / in / 2 equals 40 / fitted / 3, and
    // the pan returns to zero but for rounding. The sum is spelled out because a comparison within
    // four units in the last place would reject a tiny residue against a plain 0.
    EXPECT_DOUBLE_EQ(PreviewView.PanX, -40 / in / 2 + 40 / fitted / 3);

    // The scale stops at its limits.
    for (int i = 0; i < 80; ++i) Wheel(form->Image1, 120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, PreviewMaxScale);
    for (int i = 0; i < 200; ++i) Wheel(form->Image1, -120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, PreviewMinScale);

    Leave(form->Image1);
    EXPECT_FALSE(PreviewView.OverPicture);
    // Zooming in is tried here because the scale already sits at its minimum: a zoom out would
    // leave it unchanged with or without the pointer over the picture.
    Wheel(form->Image1, 120);
    Wheel(form->Image1, 120);
    EXPECT_DOUBLE_EQ(PreviewView.Scale, PreviewMinScale);
}

TEST_F(PreviewWindowTest, DraggingShowsTheBoxAndTheReleaseAppliesTheWholeShift) {
    TwoRuns();
    ShowPreview();
    TGL2PreviewFm* form = GL2PreviewFm;
    QWidget* image = form->Image1;
    // Taken before the drag, since the release divides the shift in pixels by this scale to get
    // the pan in drawing units.
    const double s = PreviewView.Scale;
    const QImage fitted = PreviewPicture();
    const TColor grey = vcl::RGBColor(208, 208, 208);

    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_TRUE(PreviewView.Dragging);
    EXPECT_TRUE(PreviewView.FrameOnly);
    // Purely across: nothing is redrawn yet.
    QTest::mouseMove(image, QPoint(230, 200));
    Settle();
    // The shift is the down point minus the pointer, 200 - 230 = -30, so it has the opposite sign
    // to the pan that the release applies.
    EXPECT_EQ(PreviewView.DX, -30);
    EXPECT_EQ(PreviewView.DY, 0);
    EXPECT_EQ(PreviewPicture(), fitted);
    // Once it moves both ways the grey box follows the pointer.
    QTest::mouseMove(image, QPoint(230, 190));
    Settle();
    const QImage dragged = PreviewPicture();
    EXPECT_GT(CountColour(dragged, grey), 1000);
    // While the box is shown the stones are not drawn, so no red pixel may remain; they come back
    // with the release.
    EXPECT_EQ(CountColour(dragged, Red), 0);
    // Back on the down point's height: the box stays where the last both-ways move left it.
    QTest::mouseMove(image, QPoint(260, 200));
    Settle();
    EXPECT_EQ(PreviewPicture(), dragged);

    // The release still applies the whole shift across.
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, QPoint(260, 200));
    Settle();
    EXPECT_FALSE(PreviewView.Dragging);
    EXPECT_FALSE(PreviewView.FrameOnly);
    // The whole way from the down point counts, 260 - 200 = 60 pixels, and not the 30 at which the
    // box was last drawn. PanY is 0 because the release is back at height 200, although the box
    // was drawn 10 pixels higher.
    EXPECT_DOUBLE_EQ(PreviewView.PanX, 60 / s);
    EXPECT_DOUBLE_EQ(PreviewView.PanY, 0);
    const QImage released = PreviewPicture();
    EXPECT_EQ(CountColour(released, grey), 0);
    EXPECT_GT(CountColour(released, Red), 100);
    EXPECT_NE(released, fitted);
}

TEST_F(PreviewWindowTest, AClickWithoutAMoveRedrawsNothing) {
    TwoRuns();
    ShowPreview();
    QWidget* image = GL2PreviewFm->Image1;
    const QImage fitted = PreviewPicture();
    // Press and release at the same point with no move between. Moved stays false, and the picture
    // must be identical to the one before the click.
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    Settle();
    EXPECT_FALSE(PreviewView.Moved);
    EXPECT_EQ(PreviewView.PanX, 0);
    EXPECT_EQ(PreviewPicture(), fitted);
}

TEST_F(PreviewWindowTest, UncheckingARowHidesItsRunAndKeepsTheRow) {
    TwoRuns();
    ShowPreview();
    ASSERT_GT(CountColour(PreviewPicture(), Blue), 100);
    // The row is held across the change and read again afterwards, which relies on the redraw
    // leaving the row objects in place and not rebuilding the list.
    vcl::TListItem* row = GL2PreviewFm->PList->Items()->Item(1);
    // As the user's click on the box: through the view's model.
    QAbstractItemModel* model = ReportView()->model();
    // The check box belongs to column 0. Row 1 must stay matched to List[1], as the model's row
    // number is what leads from the box to the run's Enabled.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    Settle();
    EXPECT_FALSE(row->Checked());
    EXPECT_FALSE(PreviewList.List[1].Enabled);
    EXPECT_EQ(GL2PreviewFm->PList->Items()->Count(), 2);
    const QImage hidden = PreviewPicture();
    EXPECT_EQ(CountColour(hidden, Blue), 0);
    EXPECT_GT(CountColour(hidden, Red), 100);
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    Settle();
    EXPECT_TRUE(PreviewList.List[1].Enabled);
    EXPECT_GT(CountColour(PreviewPicture(), Blue), 100);
}

TEST_F(PreviewWindowTest, ClearEmptiesTheListAndCloses) {
    TwoRuns();
    ShowPreview();
    // The buttons carry pictures, not captions: pressed through their click path.
    GL2PreviewFm->Button0->Click();
    Settle();
    EXPECT_EQ(PreviewList.Count, 0);
    // Count is kept apart from the vector, so both are checked: a reset of one alone would leave
    // them out of step.
    EXPECT_TRUE(PreviewList.List.empty());
    EXPECT_EQ(GL2PreviewFm->PList->Items()->Count(), 0);
    EXPECT_FALSE(GL2PreviewFm->isVisible());
    EXPECT_FALSE(PreviewOpen);
    // As many white pixels as the bitmap has in total, so nothing of the old picture is left.
    // Reading the form here is possible because closing hides it without destroying it.
    EXPECT_EQ(CountColour(GL2PreviewFm->Image1->Picture()->Bitmap()->Image(), vcl::clWhite),
              GL2PreviewFm->Image1->Width() * GL2PreviewFm->Image1->Height());
}

// One call of the stone maker as the tests see it: position, radius, colour and ID.
struct Made {
    double X, Y, R;
    int32_t Color, ID;
};
// At namespace scope because MakeStone is a plain function with no object to keep its record in.
// It therefore outlives a test and has to be cleared before use.
std::vector<Made> MadeStones;

// Stands in as the maker: it records the call, creates nothing in the document and returns an
// empty variant. The two flags and the last number are ignored.
ole::OleVariant MakeStone(double x, double y, double r, int32_t color, int32_t id, bool, bool, double) {
    MadeStones.push_back({x, y, r, color, id});
    return ole::OleVariant();
}

TEST_F(PreviewWindowTest, WithoutAStoneMakerThereIsNothingToCreate) {
    TwoRuns();
    PreviewStoneMaker = nullptr;
    ShowPreview();
    EXPECT_FALSE(GL2PreviewFm->Button1->Enabled());
}

// Clicks "Create stones and close window" and answers the message it shows; the message's text.
std::u16string MessageOfCreate() {
    std::u16string text;
    kesptest::ModalHelper modal;
    // The answer must be set up before the click, because a modal message holds Click until it is
    // closed. That also makes it sound to capture the local text by reference: the handler runs
    // while this function is still active.
    modal.Then([&](QWidget* w) {
        vcl::TForm* f = kesptest::AsForm(w);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < f->ControlCount(); ++i)
            if (auto* l = dynamic_cast<vcl::TLabel*>(f->Controls(i))) text = l->Caption();
        kesptest::PressButton(w, "OK");
    });
    GL2PreviewFm->Button1->Click();
    EXPECT_TRUE(modal.Finished());
    return text;
}

// "Create stones and close window" with the stand-in's document through automation.
class PreviewCreateTest : public tools::ToolTest {
protected:
    // The base fixture comes first, then the units, and last the application with the automation
    // server that offers it to the code under test.
    void SetUp() override {
        ToolTest::SetUp();
        TranslateFormInitialization();
        IllustratorTLBInitialization();
        GL2PreviewFormInitialization();
        App = std::make_shared<illustrator::TApplication>();
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        MadeStones.clear();
    }
    // The preview form goes first, while the server still exists, and the base fixture last. App
    // is released with the fixture object.
    void TearDown() override {
        GL2PreviewFormFinalization();
        IllustratorTLBFinalization();
        Server.reset();
        TranslateFormFinalization();
        ToolTest::TearDown();
    }
    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
};

TEST_F(PreviewCreateTest, MakesTheVisibleStonesOfCheckedRunsAndCloses) {
    App->NewDocument(1, 600, 400);
    TwoRuns();
    // With the first run unchecked, 3 of the 7 stones remain to be made: the four blue ones less
    // the hidden one.
    PreviewList.List[0].Enabled = false;
    PreviewStoneMaker = MakeStone;
    ShowPreview();
    ASSERT_TRUE(GL2PreviewFm->Button1->Enabled());
    GL2PreviewFm->Button1->Click();
    Settle();
    ASSERT_EQ(MadeStones.size(), 3u);
    EXPECT_EQ(MadeStones[0].X, 0);
    EXPECT_EQ(MadeStones[0].Y, 10);
    // Stones are made in list order, so the third one is the first stone of the run's second list,
    // at (10, 10).
    EXPECT_EQ(MadeStones[2].X, 10);
    EXPECT_EQ(MadeStones[2].Color, Blue);
    EXPECT_FALSE(GL2PreviewFm->isVisible());
    // The run made into stones leaves the list; the unchecked one stays for later.
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"AlongCurve");
    EXPECT_FALSE(PreviewList.List[0].Enabled);
}

// Each round of Apply and Create makes its own stones once: the runs made before are gone.
TEST_F(PreviewCreateTest, ASecondCreateMakesOnlyTheNewRun) {
    App->NewDocument(1, 600, 400);
    IllustratorState();
    TwoRuns();
    PreviewStoneMaker = MakeStone;
    ShowPreview();
    GL2PreviewFm->Button1->Click();
    Settle();
    // Three red and three visible blue stones. The record is not cleared between the two clicks,
    // so the later total counts both rounds.
    ASSERT_EQ(MadeStones.size(), 6u);
    EXPECT_EQ(PreviewList.Count, 0);

    AddEntry(u"Connect stones", {StoneList({Stone(40, 40, 1, Green)})});
    ShowPreview();
    ASSERT_EQ(GL2PreviewFm->PList->Items()->Count(), 1);
    GL2PreviewFm->Button1->Click();
    Settle();
    // 6 + 1 = 7. Had the first two runs stayed in the list, the second click would have made them
    // again and the total would be 13.
    ASSERT_EQ(MadeStones.size(), 7u);
    EXPECT_EQ(MadeStones[6].Color, Green);
    EXPECT_EQ(PreviewList.Count, 0);
}

// Runs keep the document they were laid on: Create makes only those of the active document and
// says how many it left.
TEST_F(PreviewCreateTest, RunsOfAnotherDocumentStayInTheListAndAreCounted) {
    // One run and two runs, since the message changes its noun and verbs between singular and
    // plural.
    struct Case {
        int32_t OtherRuns;
        const char16_t* Message;
    };
    const Case cases[] = {
        {1, u"1 layout was laid on another document and stays in the list."},
        {2, u"2 layouts were laid on another document and stay in the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.OtherRuns);
        // Both cases run in one fixture, and the first leaves its foreign run in the list on
        // purpose, so the list and the record are emptied at the start of each round.
        ClearPreviewList();
        MadeStones.clear();
        App->NewDocument(1, 600, 400);
        IllustratorState();
        PreviewCollect = true;
        for (int32_t i = 0; i < c.OtherRuns; ++i) {
            // Emptied before each run so that it holds just its own two stones and not those of
            // the run before.
            ClearStonesList();
            AppendToStonesList(StoneList({Stone(1, 1, 1, Red), Stone(3, 1, 1, Red)}));
            AddListToPreview(u"AlongCurve");
        }
        // Same arguments as the first document, so the two differ by identity alone and not by
        // size.
        App->NewDocument(1, 600, 400); // File > New: the active document changes
        ClearStonesList();
        AppendToStonesList(StoneList({Stone(9, 9, 1, Blue)}));
        AddListToPreview(u"Fill Grid");
        ASSERT_EQ(PreviewList.Count, c.OtherRuns + 1);

        PreviewStoneMaker = MakeStone;
        ShowPreview();
        EXPECT_EQ(MessageOfCreate(), c.Message);
        Settle();
        // Of the 2 * OtherRuns + 1 stones in the list, 3 or 5, just the one laid on the active
        // document is made.
        ASSERT_EQ(MadeStones.size(), 1u);
        EXPECT_EQ(MadeStones[0].Color, Blue);
        ASSERT_EQ(PreviewList.Count, c.OtherRuns);
        for (int32_t i = 0; i < c.OtherRuns; ++i) {
            EXPECT_EQ(PreviewList.List[i].Caption, u"AlongCurve");
            // The runs left behind also stay checked; being skipped must not switch them off.
            EXPECT_TRUE(PreviewList.List[i].Enabled);
        }
    }
}

TEST_F(PreviewCreateTest, TheStonesBecomeNamedObjectsOfTheDocument) {
    auto doc = App->NewDocument(1, 600, 400);
    const int32_t id = AddStone(2, Red);
    AddEntry(u"AlongCurve",
             {StoneList({Stone(10, 10, 1, Red), Stone(20, 10, 1, Red), Stone(30, 10, 1, Red, false)})});
    // The hidden stone gets the ID too, so its absence from the layer can be due to its visibility
    // alone. No recording maker is installed in this test: the stones have to arrive as real
    // items.
    for (TOneStoneToDraw& s : PreviewList.List[0].Stones.StonesItem[0].Stone) s.ID = id;
    ShowPreview();
    GL2PreviewFm->Button1->Click();
    Settle();
    const auto& items = doc->CurrentLayer()->Items();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) EXPECT_EQ(item->Name.substr(0, 3), u"GL-");
    EXPECT_FALSE(GL2PreviewFm->isVisible());
}

TEST_F(PreviewCreateTest, WithoutADocumentItSaysSoAndStaysOpen) {
    TwoRuns();
    PreviewStoneMaker = MakeStone;
    ShowPreview();
    // No document was opened in this test, so the click ends in the message: nothing is made and,
    // unlike after a successful Create, the window stays visible.
    EXPECT_EQ(MessageOfCreate(), u"Create document!");
    EXPECT_TRUE(MadeStones.empty());
    EXPECT_TRUE(GL2PreviewFm->isVisible());
}

} // namespace
