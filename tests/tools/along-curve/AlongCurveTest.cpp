// The along-curve worker: rows on whole paths and between two selected anchors, contours inside,
// outside and on both sides, sizes changing from contour to contour, vanishing contours.
#include "SelectionFixtures.h"
#include "tools/along-curve/GL2FLineForm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tools::Corner;
using tools::PathItem;
using tools::SelectItems;
using tools::SquarePath;
using tools::StoneCentres;
using tools::TXY;

// Fixture that drives AlongCurveWorker end to end. A test selects items and sets fields of the
// global AlongCurveParameters, Run empties StonesList and starts the worker, and the test then
// reads the laid rows from StonesList and the collected entries from PreviewList. SetUp leaves one
// chosen stone of diameter 2 and a dx of 2, so neighbouring stones lie 4 apart before any stretch.
// Parameters and selection are globals that keep their values between runs inside a test, so a
// table of cases must set each field it varies.
class AlongCurve : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        GL2FLineFormInitialization();
        Stone2 = AddStone(2, 0xFF);
        ChooseStones({Stone2});
        PreviewCollect = true;
        TAlongCurveParameters& p = AlongCurveParameters;
        p.dx = 2;
        p.startAtFirst = p.finishAtLast = true;
        p.steps = 1;
    }
    void TearDown() override {
        GL2FLineFormFinalization();
        CollectorFormInitialization();
        ToolTest::TearDown();
    }
    // Only StonesList is emptied here. PreviewList keeps growing, so a test that calls this four
    // times finds four preview entries.
    void Run() {
        ClearStonesList();
        AlongCurveWorker();
    }
    int32_t Stone2 = 0;
};

// An open straight path along the x axis through the given anchors, some of them selected.
TSbpData OpenPath(const std::vector<double>& xs, const std::vector<int>& selected, double y = 0) {
    // Each entry of selected is a zero-based index into xs and is used unchecked, so it must be
    // below the number of anchors. Its order has no effect, because it only sets a flag on the
    // anchor.
    std::vector<TBezierNodeData> points;
    for (double x : xs) points.push_back(Corner(x, y));
    for (int k : selected) points[k].Selected = 2;
    return tools::BezierPath(points, false);
}

std::vector<double> Xs(const TAllStonesToDraw& e) {
    std::vector<double> xs;
    for (auto [x, y] : StoneCentres(e)) xs.push_back(x);
    return xs;
}

// The size assertion ends this helper only; the calling test goes on after it fails. It also keeps
// the loop from reading past the shorter list.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9) << k;
}

// The distance of every stone of an entry from the centre of a square, as a box distance.
void ExpectOnSquare(const TAllStonesToDraw& e, double cx, double cy, double half) {
    // Without this an entry with no stones would pass, as the loop would have nothing to check.
    // The larger of the two axis distances equals half exactly on the square's outline: with
    // centre (10, 10) and half 10, a stone at (0, 7) gives max(10, 3) = 10.
    ASSERT_GT(e.count, 0);
    for (auto [x, y] : StoneCentres(e))
        EXPECT_NEAR(std::max(std::fabs(x - cx), std::fabs(y - cy)), half, 1e-6);
}

// ---- stones on the paths ------------------------------------------------------------------------

TEST_F(AlongCurve, RowRunsBetweenTwoSelectedAnchors) {
    // The selected anchors lie at 5 and 26, which leaves 21 for steps of 4: five steps and a
    // remainder of 1. With both ends fixed the remainder is shared by the five gaps (4.2 each);
    // with one end fixed it falls at the other end; with neither, half of it goes before the first
    // stone.
    struct {
        bool first, last;
        std::vector<double> xs;
    } cases[] = {
        {true, true, {5, 9.2, 13.4, 17.6, 21.8, 26}},
        {true, false, {5, 9, 13, 17, 21, 25}},
        {false, true, {6, 10, 14, 18, 22, 26}},
        {false, false, {5.5, 9.5, 13.5, 17.5, 21.5, 25.5}},
    };
    AlongCurveParameters.stonesOnLine = true;
    for (const auto& c : cases) {
        SelectItems({PathItem({OpenPath({0, 5, 10, 15, 20, 26, 30}, {1, 5})})});
        AlongCurveParameters.startAtFirst = c.first;
        AlongCurveParameters.finishAtLast = c.last;
        Run();
        ASSERT_EQ(StonesList.count, 1);
        ExpectNear(Xs(StonesList.StonesItem[0]), c.xs);
        EXPECT_EQ(StonesList.StonesItem[0].Path.Sbp[0].NodeCount, 7); // the whole subpath drawn
    }
    // One entry for each of the four runs.
    EXPECT_EQ(PreviewList.Count, 4);
    EXPECT_EQ(PreviewList.List[0].Caption, u"AlongCurve");
}

TEST_F(AlongCurve, OtherAnchorSelectionsLayWholeRows) {
    struct {
        std::vector<int> first, second; // selected anchors of the item's two paths
    } cases[] = {
        {{}, {}}, {{2}, {}}, {{1, 2, 4}, {}}, {{1}, {3}}, // one, three, two in different subpaths
    };
    AlongCurveParameters.stonesOnLine = true;
    for (const auto& c : cases) {
        SelectItems(
            {PathItem({OpenPath({0, 5, 10, 15, 21}, c.first), OpenPath({0, 5, 10, 15, 21}, c.second, 10)})});
        // Finding no pair is what makes the worker lay each subpath from end to end: 21 long,
        // again five gaps of 4.2, with one StonesList entry per subpath.
        EXPECT_FALSE(FindSelectedAnchors().Found);
        Run();
        ASSERT_EQ(StonesList.count, 2);
        for (int32_t j = 0; j < 2; ++j)
            ExpectNear(Xs(StonesList.StonesItem[j]), {0, 4.2, 8.4, 12.6, 16.8, 21});
    }
}

TEST_F(AlongCurve, AnchorSearch) {
    // Two anchors in the second subpath.
    SelectItems({PathItem({OpenPath({0, 5, 10}, {}), OpenPath({0, 5, 10, 15}, {3, 1}, 5)})});
    TSelectedAnchors a = FindSelectedAnchors();
    EXPECT_TRUE(a.Found);
    EXPECT_EQ(a.Subpath, 1);
    EXPECT_EQ(a.First, 1);
    EXPECT_EQ(a.Second, 3);
    // A closed path repeats its first anchor: selecting it alone counts twice.
    TSbpData square = SquarePath(0, 0, 10, 10);
    // The square's four corners are followed by a copy of the first, index 4, so the pair found is
    // 0 and 4 and spans the whole loop.
    square.Bezier[0].Selected = square.Bezier[4].Selected = 2;
    SelectItems({PathItem({square})});
    a = FindSelectedAnchors();
    EXPECT_TRUE(a.Found);
    EXPECT_EQ(a.First, 0);
    EXPECT_EQ(a.Second, 4);
    // Only a single item is searched.
    SelectItems({PathItem({OpenPath({0, 5, 10, 15}, {1, 2})}), PathItem({OpenPath({0, 5}, {})})});
    EXPECT_FALSE(FindSelectedAnchors().Found);
    // An anchor without its point counts as no anchors at all.
    SelectItems({PathItem({OpenPath({0, 5, 10, 15}, {1, 2})})});
    // The path's anchors have indexes 0 to 3, so 40 matches none of them. The two selected anchors
    // are still flagged, yet the search gives up.
    ShapeData.Shape[0].Sbp[0].Node[3].ParentIndex = 40;
    EXPECT_FALSE(FindSelectedAnchors().Found);
}

TEST_F(AlongCurve, AStraightSegmentBetweenTwoAnchorsGetsNothing) {
    AlongCurveParameters.stonesOnLine = true;
    SelectItems({PathItem({OpenPath({0, 30}, {0, 1})})});
    Run();
    ASSERT_EQ(StonesList.count, 1);
    // A straight segment has just its two end nodes, and a row needs at least four. The entry is
    // still added, empty of stones but with the outline, so the item does not drop out of
    // StonesList.
    EXPECT_EQ(StonesList.StonesItem[0].count, 0);
    EXPECT_EQ(StonesList.StonesItem[0].Path.SbpCount, 1);
}

TEST_F(AlongCurve, ReportsProgressAfterEachItem) {
    AlongCurveParameters.stonesOnLine = true;
    SelectItems({PathItem({SquarePath(0, 0, 5, 5)}), PathItem({SquarePath(10, 0, 15, 5)}),
                 PathItem({SquarePath(20, 0, 25, 5)})});
    std::vector<int32_t> seen;
    ClearStonesList();
    AlongCurveWorker([&](int32_t percent) { seen.push_back(percent); });
    // With three items the values fit the zero-based item number times 100 over 4, so a caller
    // must not wait for 100 as the sign that the work is done.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 25, 50}));
    EXPECT_EQ(StonesList.count, 3);
}

// ---- contours -----------------------------------------------------------------------------------

TEST_F(AlongCurve, BothDirectionsWithoutGapLayThePathOnce) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
    // With no gap the first inner and the first outer contour are both the path itself, at half
    // side 10. Laying both would put two stones on every place.
    AlongCurveParameters.direction = 2;
    Run();
    ASSERT_EQ(StonesList.count, 1);
    ExpectOnSquare(StonesList.StonesItem[0], 10, 10, 10);
    EXPECT_EQ(tools::Nodes(StonesList.StonesItem[0].Path.Sbp[0]),
              (std::vector<TXY>{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}));
}

TEST_F(AlongCurve, BothDirectionsWithGapLayOneContourEachSide) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
    AlongCurveParameters.direction = 2;
    AlongCurveParameters.gap = 2;
    Run();
    // The inner contour comes first, at 10 - 2 = 8, then the outer one at 10 + 2 = 12. Tests that
    // index StonesList rely on this order.
    ASSERT_EQ(StonesList.count, 2);
    ExpectOnSquare(StonesList.StonesItem[0], 10, 10, 8);
    ExpectOnSquare(StonesList.StonesItem[1], 10, 10, 12);
    // Only the item's first row carries its outline.
    EXPECT_EQ(StonesList.StonesItem[0].Path.SbpCount, 1);
    EXPECT_EQ(StonesList.StonesItem[1].Path.SbpCount, 0);
}

TEST_F(AlongCurve, ContoursStepByTwiceTheRadiusAndTheirGap) {
    // The first contour lies at the gap from the path, and each further one a stone diameter plus
    // dy beyond it. First case, inwards: 10 - 1 = 9, then steps of 2 + 1 give 6 and 3. Last case,
    // outwards: 10.5, then steps of 2 + 2 give 14.5 and 18.5.
    struct {
        int32_t direction, steps;
        double gap, dy;
        std::vector<double> halves; // of the contours, in laying order
    } cases[] = {
        {0, 3, 1, 1, {9, 6, 3}},
        {1, 2, 0, 0, {10, 12}},
        {1, 3, 0.5, 2, {10.5, 14.5, 18.5}},
    };
    for (const auto& c : cases) {
        SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
        AlongCurveParameters.direction = c.direction;
        AlongCurveParameters.steps = c.steps;
        AlongCurveParameters.gap = c.gap;
        AlongCurveParameters.dy = c.dy;
        Run();
        ASSERT_EQ(StonesList.count, static_cast<int32_t>(c.halves.size())) << c.direction;
        for (size_t k = 0; k < c.halves.size(); ++k)
            ExpectOnSquare(StonesList.StonesItem[k], 10, 10, c.halves[k]);
    }
}

TEST_F(AlongCurve, AVanishingContourAddsNothingAndTheStepsGoOn) {
    SelectItems({PathItem({SquarePath(0, 0, 4, 4)})});
    AlongCurveParameters.direction = 2;
    AlongCurveParameters.steps = 3;
    // Contours are 2 + 0.5 = 2.5 apart, more than the square's half side of 2, so the second inner
    // contour already has no room. An empty contour must neither add an entry nor end the outer
    // side.
    AlongCurveParameters.dy = 0.5;
    Run();
    // Inside: the path, then nothing at 2.5 and 5; outside: 2.5 and 5 around the path.
    ASSERT_EQ(StonesList.count, 3);
    ExpectOnSquare(StonesList.StonesItem[0], 2, 2, 2);
    ExpectOnSquare(StonesList.StonesItem[1], 2, 2, 4.5);
    ExpectOnSquare(StonesList.StonesItem[2], 2, 2, 7);
    EXPECT_EQ(StonesList.StonesItem[0].Path.SbpCount, 1);
    EXPECT_EQ(StonesList.StonesItem[2].Path.SbpCount, 0);
}

TEST_F(AlongCurve, SizesChangeFromContourToContourInTheirOrder) {
    struct {
        uint8_t order;
        int32_t steps;
        std::vector<double> radii;
    } cases[] = {
        {0, 4, {0.5, 1, 1.5, 0.5}},
        {1, 4, {1.5, 1, 0.5, 1.5}},
        {2, 6, {0.5, 1, 1.5, 1, 0.5, 1}},
        {3, 6, {1.5, 1, 0.5, 1, 1.5, 1}},
    };
    const int32_t small = AddStone(1, 1), big = AddStone(3, 3);
    for (const auto& c : cases) {
        // Chosen again for every case, since a run leaves StoneFilter with a single stone. The
        // list is given from big to small to show that the order code, not the order of choosing,
        // decides the sequence.
        ChooseStones({big, Stone2, small}, c.order);
        SelectItems({PathItem({SquarePath(0, 0, 100, 100)})});
        AlongCurveParameters.orderInside = true;
        AlongCurveParameters.steps = c.steps;
        AlongCurveParameters.dy = 1;
        Run();
        ASSERT_EQ(StonesList.count, c.steps);
        // Each contour lies R(previous) + dy + R(this) inside the one before.
        double half = 50;
        for (int32_t k = 0; k < c.steps; ++k) {
            const TAllStonesToDraw& e = StonesList.StonesItem[k];
            // For order 0 the half sides run 50, then 50 - (0.5 + 1 + 1) = 47.5, then 47.5 - (1 +
            // 1 + 1.5) = 44, then 44 - (1.5 + 1 + 0.5) = 41. In orders 2 and 3 the sizes turn
            // round at each end without repeating the end size.
            if (k > 0) half -= c.radii[k - 1] + 1 + c.radii[k];
            ExpectOnSquare(e, 50, 50, half);
            for (const TOneStoneToDraw& s : e.Stone) EXPECT_EQ(s.R, c.radii[k]) << int(c.order) << " " << k;
        }
        // The global is left narrowed to the last contour's stone.
        EXPECT_EQ(StoneFilter.Count, 1);
        EXPECT_EQ(StoneFilter.Stone[0].R, c.radii.back());
    }
}

TEST_F(AlongCurve, AFailingPassStillReachesThePreview) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
    // With no stone chosen there is nothing to lay. The worker must still return normally and
    // record its preview entry, here one without stones.
    ChooseStones({});
    Run();
    EXPECT_EQ(StonesList.count, 0);
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Stones.count, 0);
}

} // namespace
