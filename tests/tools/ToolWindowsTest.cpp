// The fill and along-curve entries on documents of the stand-in, reached through automation: their
// preconditions and messages, the progress windows the tools run in, and the results.
#include "SelectionFixtures.h"

#include "bridge/CollectorForm.h"
#include "bridge/CollectorFormWindow.h"
#include "bridge/IllustratorTLB.h"
#include "common/ModalHelper.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "illustrator/Document.h"
#include "tools/along-curve/GL2FLineFormWindow.h"
#include "tools/fill/GL2FFillFormWindow.h"
#include "ui/TranslateForm.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <set>

namespace {

using illustrator::TPageItem;
using illustrator::TPathPoint;
using tools::StoneCentres;
using tools::TXY;

// What a progress window showed while it ran.
struct TWindowFacts {
    // Stays false when no poll ever met the window, which is how the tests prove that none was
    // opened.
    bool Seen = false;
    std::u16string ClassName, ParentName, Caption;
    bool ToolWindow = false, OnTop = false, Modal = false;
    // Gathers each distinct position met by a poll, whereas the other fields hold what the latest
    // poll saw.
    std::set<int32_t> Positions; // of its bar
};

// Copies the facts out while the window lives, because the tests check them after the run, when
// the form is already freed.
void Observe(vcl::TForm* form, vcl::TProgressBar* bar, TWindowFacts& facts) {
    facts.Seen = true;
    facts.ClassName = form->ClassName();
    facts.ParentName = form->ClassParentName();
    facts.Caption = form->Caption();
    // The style word is masked down to one bit; any nonzero result becomes true.
    facts.ToolWindow = vcl::GetWindowLongPtrW(form->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW;
    facts.OnTop = form->windowFlags() & Qt::WindowStaysOnTopHint;
    facts.Modal = form->FormState() & vcl::fsModal;
    facts.Positions.insert(bar->Position());
}

// Runs on every pass of the event loop while a tool runs (its jobs process messages): notes what
// the progress windows show, answers the module's message boxes with OK and keeps their texts. A
// modal window still up after ten seconds is closed, so a fault cannot hang the test.
class ToolWatcher {
public:
    // With interval 0 the timer fires whenever the event loop gets a turn, so polling goes on
    // inside a tool's run as long as the tool processes messages. The timer is a member, so
    // polling ends with the watcher.
    ToolWatcher() {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
        FSince.start();
    }
    // Texts in the order the boxes appeared. They add up over the watcher's life, so a test with
    // several runs clears them or looks at the last one.
    std::vector<std::u16string> Messages;
    TWindowFacts Fill, Line, Collector;

private:
    // One pass notes the progress windows first and then deals with the topmost modal window,
    // since a message box can stand over a progress window that is still running.
    void Poll() {
        // The form pointers are null outside a run, so each window is noted only while it exists.
        if (GL2FFillFm) Observe(GL2FFillFm, GL2FFillFm->ProgressBar1, Fill);
        if (GL2FLineFm) Observe(GL2FLineFm, GL2FLineFm->ProgressBar1, Line);
        if (CollectorFm) Observe(CollectorFm, CollectorFm->ProgressBar1, Collector);
        QWidget* top = kesptest::TopModal();
        vcl::TForm* form = top ? kesptest::AsForm(top) : nullptr;
        // Message boxes are told from progress windows by their class name; only they are answered
        // with OK.
        if (form && form->ClassName() == u"TDialogFm") {
            std::u16string text;
            // If a box has several labels, the caption of the last one is kept.
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i))) text = label->Caption();
            Messages.push_back(text);
            kesptest::PressButton(top, "OK");
        } else if (top && FSince.elapsed() > 10000) {
            // Records the failure without leaving the function, so the window is still closed and
            // the blocked call can return.
            ADD_FAILURE() << "a modal window stayed up";
            kesptest::PressCloseBox(top);
        }
    }
    QTimer FTimer;
    QElapsedTimer FSince;
};

// Gives each case an automation server over a new document, with one 2 mm stone in the catalog and
// chosen in the filter. A test adds paths, calls a tool entry and reads the results from
// StonesList and PreviewList.
class ToolWindows : public tools::ToolTest {
protected:
    void SetUp() override {
        // The base comes first: it makes StonesLib, which AddStone and ChooseStones below need.
        ToolTest::SetUp();
        TranslateFormInitialization();
        IllustratorTLBInitialization();
        CollectorFormInitialization();
        GL2FLineFormInitialization();
        GL2FFillFormInitialization();
        App = std::make_shared<illustrator::TApplication>();
        // The server shares ownership of the application; through it the tools reach the document
        // that the tests fill.
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        Doc = App->NewDocument(1, 600, 400);
        Stone2 = AddStone(2, 0xFF);
        ChooseStones({Stone2});
        PreviewCollect = true;
    }
    void TearDown() override {
        // Units are finalized in the reverse order of their set-up. The server goes next, and the
        // base, which frees the catalog, last.
        GL2FFillFormFinalization();
        GL2FLineFormFinalization();
        CollectorFormFinalization();
        IllustratorTLBFinalization();
        TranslateFormFinalization();
        Server.reset();
        ToolTest::TearDown();
    }

    // A closed square of the given corners in mm, selected unless told otherwise.
    std::shared_ptr<TPageItem> AddSquare(double left, double bottom, double right, double top,
                                         bool selected = true) {
        // Corners run counter-clockwise from the lower left.
        return AddPath({Corner(left, bottom), Corner(right, bottom), Corner(right, top), Corner(left, top)},
                       true, selected);
    }
    // The item joins the layer before it is selected. With selected false, any Selection set on
    // single points by the caller is left as it is.
    std::shared_ptr<TPageItem> AddPath(std::vector<TPathPoint> points, bool closed, bool selected = true) {
        auto item = TPageItem::NewPath(std::move(points), closed);
        Doc->CurrentLayer()->AddItem(item);
        if (selected) Doc->SetSelected(*item, true);
        return item;
    }
    static TPathPoint Corner(double xmm, double ymm) {
        // The tests think in millimetres while the document's path points are in points, hence the
        // division; the collector's results come back in millimetres.
        return TPathPoint::Corner({xmm / MMPerPoint, ymm / MMPerPoint});
    }

    // The fill page's values: every distance 0, the counts as given, a method number.
    void Fill(int32_t method, double gridGap = 0, double masterContours = 1, double randomCount = 10) {
        // Going by the order checked in FillStoresThePagesValues, gridGap lands in FL1F_Gap,
        // masterContours in FL6F_MethodParameter and randomCount in FL7F_RandomStonesCount. The
        // two literal ones are FL6F_dx and FL6F_dy.
        FillShapes(method, gridGap, 0, 0, 0, false, 0, 0, 0, false, 0, 0, 0, 0, 0, false, 0, false, false, 0,
                   false, 1, 1, 0, 0, masterContours, true, false, 0, randomCount);
    }

    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
    int32_t Stone2 = 0;
};

// Checks the traits shared by both tools' progress windows. These are EXPECTs, so one run reports
// every trait that differs.
void ExpectToolWindow(const TWindowFacts& w, const char16_t* className) {
    EXPECT_TRUE(w.Seen);
    EXPECT_EQ(w.ClassName, className);
    EXPECT_EQ(w.ParentName, u"TForm");
    EXPECT_EQ(w.Caption, u"Glintor");
    EXPECT_TRUE(w.ToolWindow);
    EXPECT_TRUE(w.OnTop);
    EXPECT_TRUE(w.Modal);
}

// ---- fills --------------------------------------------------------------------------------------

TEST_F(ToolWindows, FillWithoutASelectionSaysSoTwiceAndOpensNoWindow) {
    // The first pass has an open document with nothing selected, the second no document at all;
    // both must end alike. The watcher is made anew in each pass, so messages do not carry over.
    for (bool document : {true, false}) {
        if (!document) App->Close(*Doc, illustrator::scDoNotSaveChanges);
        ToolWatcher watch;
        Fill(0);
        // Once from the collector, once from the fill.
        EXPECT_EQ(watch.Messages, (std::vector<std::u16string>{u"Select objects!", u"Select objects!"}));
        EXPECT_FALSE(watch.Fill.Seen);
        EXPECT_EQ(StonesList.count, 0);
        EXPECT_EQ(PreviewList.Count, 0);
    }
}

TEST_F(ToolWindows, GridFillOfASelectedSquareRunsInItsWindow) {
    // A side of 10 mm holds five stones of 2 mm, with centres at 2, 4, 6, 8 and 10, so the grid
    // has 5 x 5 = 25 stones.
    AddSquare(1, 1, 11, 11);
    AddSquare(30, 30, 40, 40, false); // not selected
    ToolWatcher watch;
    Fill(0);
    EXPECT_TRUE(watch.Messages.empty());
    EXPECT_TRUE(watch.Collector.Seen);
    ExpectToolWindow(watch.Fill, u"TGL2FFillFm");
    EXPECT_EQ(GL2FFillFm, nullptr); // freed after its run
    // One entry for one item: the unselected square must not add a second.
    ASSERT_EQ(StonesList.count, 1);
    std::set<TXY> stones;
    // Rounding to whole millimetres absorbs small shifts of the outline, and the set merges stones
    // that share a place, so 25 means 25 different places.
    for (auto [x, y] : StoneCentres(StonesList.StonesItem[0])) stones.insert({std::round(x), std::round(y)});
    EXPECT_EQ(stones.size(), 25u);
    EXPECT_TRUE(stones.count({2, 2}) && stones.count({10, 10}));
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Grid");
}

TEST_F(ToolWindows, FillStoresThePagesValues) {
    AddSquare(0, 0, 20, 20);
    // No two numbers are alike and none is 0 or 1; over the three calls every check box has a
    // pattern of its own. So no two values can change places unseen.
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        // Takes bit number call of i. Box 5 is binary 101, so it is true, false, true over the
        // three calls; three bits are enough to tell boxes 0 to 7 apart.
        const auto box = [call](int i) { return ((i >> call) & 1) != 0; };
        FillShapes(2, 0.5, 2, 3, 45, box(0), 4, 5, 6, box(1), 7, 8, 9, 16, 10, box(2), 11, box(3), box(4),
                   17.7, box(5), 12, 13, 14, 18, 2.9, box(6), box(7), 15, 19.9);
        const TFillParameters& p = FillParameters;
        // Flags and integers are turned into double so that one comparison covers all fields,
        // listed in the order of the call's arguments.
        const std::vector<double> stored = {double(p.Method),
                                            p.FL1F_Gap,
                                            p.FL1F_dx,
                                            p.FL1F_dy,
                                            p.FL1F_Angle,
                                            double(p.FL1F_AutoMatch),
                                            p.FL2F_Gap,
                                            p.FL2F_dx,
                                            p.FL2F_dy,
                                            double(p.FL2F_Angle),
                                            p.FL3F_Gap,
                                            p.FL3F_dx,
                                            p.FL3F_dy,
                                            double(p.FL3F_ContourCorners),
                                            p.FL4F_dx,
                                            double(p.FL4F_WithFill),
                                            p.FL5F_dx,
                                            double(p.FL5F_Style1),
                                            double(p.FL5F_Style2),
                                            double(p.FL5F_ContourSteps),
                                            double(p.FL5F_Sharp),
                                            p.FL6F_dx,
                                            p.FL6F_dy,
                                            p.FL6F_gap,
                                            double(p.FL6F_Method),
                                            p.FL6F_MethodParameter,
                                            double(p.FL6F_Sharp),
                                            double(p.FL6F_CenterOnRotation),
                                            p.FL7F_Gap,
                                            double(p.FL7F_RandomStonesCount)};
        // The counts are truncated; the master-shape contours are used truncated but kept as given.
        const std::vector<double> expected = {2,
                                              0.5,
                                              2,
                                              3,
                                              45,
                                              double(box(0)),
                                              4,
                                              5,
                                              6,
                                              double(box(1)),
                                              7,
                                              8,
                                              9,
                                              16,
                                              10,
                                              double(box(2)),
                                              11,
                                              double(box(3)),
                                              double(box(4)),
                                              17,
                                              double(box(5)),
                                              12,
                                              13,
                                              14,
                                              18,
                                              2.9,
                                              double(box(6)),
                                              double(box(7)),
                                              15,
                                              19};
        // The fractions show the difference: 17.7 and 19.9 are stored as 17 and 19, while 2.9
        // stays 2.9.
        EXPECT_EQ(stored, expected);
    }
    // Each of the three calls leaves an entry of its own in the preview list.
    ASSERT_EQ(PreviewList.Count, 3);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Island");
}

TEST_F(ToolWindows, GridFillAsksForOneStone) {
    AddSquare(1, 1, 11, 11);
    // Replaces the filter chosen in SetUp with two stones, one more than the grid fill accepts.
    ChooseStones({Stone2, AddStone(3, 0)});
    ToolWatcher watch;
    Fill(0);
    // The window is seen although the fill is refused, so this check happens within the run,
    // unlike the one for a missing selection.
    ExpectToolWindow(watch.Fill, u"TGL2FFillFm");
    EXPECT_EQ(watch.Messages, (std::vector<std::u16string>{u"Select ONE stone in filter"}));
    EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(ToolWindows, MasterShapeIsCapturedFromOneSelectedShape) {
    ToolWatcher watch;
    // Nothing, or two shapes, selected.
    SetFillMasterShape();
    AddSquare(0, 0, 10, 10);
    auto second = AddSquare(50, 50, 60, 60);
    SetFillMasterShape();
    // The first text comes from the call with nothing selected, the second from the call with two
    // squares; neither may store a shape.
    EXPECT_EQ(watch.Messages, (std::vector<std::u16string>{u"Select ONE shape!", u"Select ONE shape!"}));
    EXPECT_EQ(FillMasterShape.SbpCount, 0);
    // Without a master shape the method says so.
    Fill(3);
    // The two earlier messages are still in the list, so only the last one is compared.
    EXPECT_EQ(watch.Messages.back(), u"Set master-shape!");
    EXPECT_EQ(PreviewList.Count, 0);

    // Leaves the first square, from 0 to 10 mm, as the only selected shape. Clearing the messages
    // makes the next check cover this capture alone.
    Doc->SetSelected(*second, false);
    watch.Messages.clear();
    SetFillMasterShape();
    EXPECT_TRUE(watch.Messages.empty());
    ASSERT_EQ(FillMasterShape.SbpCount, 1);
    EXPECT_NEAR(FillMasterShape.BoundBox.Right, 10, 0.02); // in mm
    // The jitter moves retracted handles off their anchors: the sides are flattened as curves.
    EXPECT_GE(FillMasterShape.Sbp[0].NodeCount, 5);
    // Four corners plus the repeated first point.
    EXPECT_EQ(FillMasterShape.Sbp[0].BezierCount, 5);

    // Its rings, clipped to a large selected square.
    Doc->DeselectAll();
    // The captured shape stays in FillMasterShape after the selection changes, so now only the
    // area to fill is selected.
    AddSquare(-50, -50, 80, 80);
    Fill(3, 0, 1);
    EXPECT_TRUE(watch.Messages.empty());
    ASSERT_EQ(StonesList.count, 3);
    // The last entry is read because it belongs to the run just made.
    EXPECT_EQ(PreviewList.List.back().Caption, u"Fill w/Shape");
}

TEST_F(ToolWindows, RandomFillMovesTheBarItemByItem) {
    AddSquare(0, 0, 10, 10);
    AddSquare(20, 0, 30, 10);
    AddSquare(40, 0, 50, 10);
    ToolWatcher watch;
    Fill(4, 0, 1, 50);
    ExpectToolWindow(watch.Fill, u"TGL2FFillFm");
    // The set holds only positions that a poll happened to catch, so the test asks for two values
    // on the way and not for an exact sequence.
    EXPECT_TRUE(watch.Fill.Positions.count(25) && watch.Fill.Positions.count(50));
    ASSERT_EQ(StonesList.count, 3);
    // Entries follow the order in which the squares were added: item i covers x from 20 * i to 20
    // * i + 10, so item 2 lies between 40 and 50.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GT(StonesList.StonesItem[i].count, 0);
        // The collector's jitter may move a side by up to a few ten-thousandths of a millimetre.
        for (auto [x, y] : StoneCentres(StonesList.StonesItem[i]))
            EXPECT_TRUE(x > 20 * i - 0.001 && x < 20 * i + 10.001) << x << " in item " << i;
    }
}

TEST_F(ToolWindows, FillOfAnUnknownMethodShowsItsWindowAndMakesNothing) {
    AddSquare(0, 0, 10, 10);
    ToolWatcher watch;
    // No fill method has this number: the run opens its window, then ends without a message,
    // stones or a preview entry.
    Fill(7);
    EXPECT_TRUE(watch.Fill.Seen);
    EXPECT_TRUE(watch.Messages.empty());
    EXPECT_EQ(StonesList.count, 0);
    EXPECT_EQ(PreviewList.Count, 0);
}

// ---- along curve --------------------------------------------------------------------------------

TEST_F(ToolWindows, AlongCurveWithoutASelectionSaysSoOnce) {
    ToolWatcher watch;
    AlongCurve(2, 0, 0, true, true, false, true, 0, 1, 0, false);
    // One message here where the fill gives two, and the collector's window does not open either:
    // the selection is checked before any collecting.
    EXPECT_EQ(watch.Messages, (std::vector<std::u16string>{u"Select objects!"}));
    EXPECT_FALSE(watch.Collector.Seen);
    EXPECT_FALSE(watch.Line.Seen);
    EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(ToolWindows, AlongCurveBetweenTwoSelectedAnchors) {
    std::vector<TPathPoint> points;
    // The uneven spacing, with 26 in place of 25, makes the end of the selected stretch easy to
    // recognise in the result.
    for (double x : {0, 5, 10, 15, 20, 26, 30}) points.push_back(Corner(x, 10));
    // Two of its anchors selected, and the path with them (a whole selected path has all its anchors).
    points[1].Selection = points[5].Selection = illustrator::psAnchor;
    // Passing false avoids selecting the item as a whole, which would select all anchors and lose
    // the stretch from 5 to 26.
    AddPath(points, false, false);
    // Set after SetUp because choosing stones replaces the whole filter. The run must carry the
    // flag over into AlongCurveParameters.
    StoneFilter.Tangent = true;
    ToolWatcher watch;
    AlongCurve(2, 0, 0, true, true, false, true, 0, 1, 0, false);
    ExpectToolWindow(watch.Line, u"TGL2FLineFm");
    EXPECT_EQ(GL2FLineFm, nullptr);
    EXPECT_TRUE(AlongCurveParameters.tangent);
    ASSERT_EQ(StonesList.count, 1);
    const std::vector<TXY> stones = StoneCentres(StonesList.StonesItem[0]);
    // The stretch is 26 - 5 = 21 mm long; six stones with one on each end leave five steps, 4.2 mm
    // on average.
    ASSERT_EQ(stones.size(), 6u);
    EXPECT_NEAR(stones.front().first, 5, 0.02);
    EXPECT_NEAR(stones.back().first, 26, 0.02);
    // The path is horizontal, so a stone turned along it has an angle near 0.
    EXPECT_NEAR(StonesList.StonesItem[0].Stone[0].angle, 0, 0.5); // turned along the path
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"AlongCurve");
}

TEST_F(ToolWindows, AlongCurveContoursOnBothSides) {
    AddSquare(0, 0, 20, 20);
    ToolWatcher watch;
    AlongCurve(2, 2, 0, true, true, true, false, 2, 1, 0, false);
    EXPECT_TRUE(watch.Messages.empty());
    ASSERT_EQ(StonesList.count, 2);
    // Half sides of the two rings around the centre (10, 10). The square's own half side is 10, so
    // 8 lies 2 mm inside it and 12 lies 2 mm outside; the inner ring is the first entry.
    const double halves[] = {8, 12};
    // The larger of the two distances from the centre equals the half side everywhere on a square
    // ring: a stone at (2, 7) gives max(8, 3) = 8. This also needs sharp corners on the outer
    // ring, since a rounded one would fall short of 12.
    for (int32_t k = 0; k < 2; ++k)
        for (auto [x, y] : StoneCentres(StonesList.StonesItem[k]))
            EXPECT_NEAR(std::max(std::fabs(x - 10), std::fabs(y - 10)), halves[k], 0.05);
}

} // namespace
