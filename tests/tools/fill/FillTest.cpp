// Area fills: the grid and shifted grid on squares, circles, shapes with holes and tiny shapes, the
// inset, island rings, master-shape rings clipped to the selection, random positions, and the rules
// that hide overlapping stones.
#include "SelectionFixtures.h"
#include "tools/fill/GL2FFillForm.h"

#include "catalog/GL2LibClass.h"
#include "rtl/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using tools::CirclePath;
using tools::PathItem;
using tools::SelectItems;
using tools::SquarePath;
using tools::StoneCentres;
using tools::TXY;

// Slack for the upper bound in LatticeSet, so that rounding in the repeated additions cannot drop
// the last row or column.
constexpr double Eps = 1e-9;

// Fixture for the fills: the fill form is initialised, one stone of diameter 2 (R = 1) is chosen
// and preview collection is on. With no gaps set, the lattice step is therefore 2, which is where
// the expected coordinates in the tests come from. A test selects its shapes, sets the fields of
// its method's page in FillParameters, calls Run and reads the result from StonesList and
// PreviewList.
class Fill : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        GL2FFillFormInitialization();
        Stone2 = AddStone(2, 0x0000FF);
        ChooseStones({Stone2});
        PreviewCollect = true;
    }
    void TearDown() override {
        // The form is finalized before the base fixture is torn down, the reverse of SetUp.
        GL2FFillFormFinalization();
        CollectorFormInitialization();
        ToolTest::TearDown();
    }
    // Runs a method as the window does: on a cleared result.
    TFillOutcome Run(int32_t method) {
        FillParameters.Method = method;
        // Only StonesList is cleared here. PreviewList keeps its entries over several runs in one
        // test, so tests that run twice read its last entry or expect the running count.
        ClearStonesList();
        return RunFillMethod(method);
    }
    int32_t Stone2 = 0;
};

// Makes computed centres comparable as a set by rounding them to six decimals. The order of the
// stones is lost and coinciding centres collapse into one, so the size of the set can be smaller
// than the stone count.
std::set<TXY> Rounded(const std::vector<TXY>& points) {
    std::set<TXY> out;
    for (auto [x, y] : points) out.insert({std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6});
    return out;
}

// Both bounds are included: 2 to 10 by 2 gives 5 x 5 = 25 points. The points are not rounded, so a
// comparison with Rounded needs bounds and steps that doubles hold exactly, such as the whole
// numbers used here.
std::set<TXY> LatticeSet(double from, double to, double step) {
    std::set<TXY> out;
    for (double y = from; y <= to + Eps; y += step)
        for (double x = from; x <= to + Eps; x += step) out.insert({x, y});
    return out;
}

// The distance of a point from the edge of the axis-aligned square [lo, hi]².
double SquareEdgeDistance(double x, double y, double lo, double hi) {
    // The result is negative outside the square, so a single lower bound checks both that a stone
    // is inside and that it keeps its margin.
    return std::min({x - lo, hi - x, y - lo, hi - y});
}

// ---- grid ---------------------------------------------------------------------------------------

TEST_F(Fill, GridOfASquareIsTheLatticeOfMultiplesOfTheStep) {
    // The edges lie on odd numbers while the lattice has even ones: 2, 4, 6, 8 and 10 fit on each
    // axis, 25 stones in all, and no point falls on an edge where rounding could decide.
    SelectItems({PathItem({SquarePath(1, 1, 11, 11)})});
    ASSERT_EQ(Run(0), TFillOutcome::Done);
    ASSERT_EQ(StonesList.count, 1);
    const TAllStonesToDraw& e = StonesList.StonesItem[0];
    EXPECT_EQ(Rounded(StoneCentres(e)), LatticeSet(2, 10, 2));
    for (int32_t k = 0; k < e.count; ++k) {
        const TOneStoneToDraw& s = e.Stone[k];
        EXPECT_EQ(s.offset, 0);
        EXPECT_EQ(s.angle, 0);
        EXPECT_EQ(s.ID, Stone2); // the catalog ID, R and colour
        EXPECT_DOUBLE_EQ(s.R, 1);
        EXPECT_EQ(s.Color, 0x0000FF);
        EXPECT_TRUE(s.UseColor && s.UseSize && s.Enable);
    }
    // The outline drawn with the stones is the item's polyline.
    ASSERT_EQ(e.Path.SbpCount, 1);
    // A closed outline repeats its first node at the end, so a square has five nodes.
    EXPECT_EQ(tools::Nodes(e.Path.Sbp[0]), (std::vector<TXY>{{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}}));
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Grid");
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, 25);
}

TEST_F(Fill, GridWithGapCoversOnlyTheInsetButKeepsTheWholeOutline) {
    SelectItems({PathItem({SquarePath(0, 0, 21, 21)})});
    FillParameters.FL1F_Gap = 0.5; // inset by gap + R = 1.5: the square 1.5 .. 19.5
    Run(0);
    const TAllStonesToDraw& e = StonesList.StonesItem[0];
    // The inset only clips, it does not move the lattice: the first multiple of 2 past 1.5 is 2,
    // and 18 is the last one because 20 lies beyond 19.5.
    EXPECT_EQ(Rounded(StoneCentres(e)), LatticeSet(2, 18, 2));
    EXPECT_EQ(tools::Nodes(e.Path.Sbp[0]), (std::vector<TXY>{{0, 0}, {21, 0}, {21, 21}, {0, 21}, {0, 0}}));
    // The inset stays in ShapeData until the next collection.
    EXPECT_NEAR(ShapeData.BoundBox.Left, 1.5, 1e-6);
    // Y grows upwards, so Top is the larger value: 21 - 1.5 = 19.5.
    EXPECT_NEAR(ShapeData.BoundBox.Top, 19.5, 1e-6);
}

TEST_F(Fill, GridItemsShareOneLatticeAnchoredAtTheOrigin) {
    // D 2 and dx = dy = 1: a step of 3; items far apart and on both sides of the origin.
    SelectItems({PathItem({SquarePath(1, 1, 8, 8)}), PathItem({SquarePath(-107.5, -20.5, -100.5, -13.5)})});
    FillParameters.FL1F_dx = FillParameters.FL1F_dy = 1;
    Run(0);
    ASSERT_EQ(StonesList.count, 2);
    // Multiples of 3 between 1 and 8 are 3 and 6 on both axes.
    EXPECT_EQ(Rounded(StoneCentres(StonesList.StonesItem[0])),
              (std::set<TXY>{{3, 3}, {3, 6}, {6, 3}, {6, 6}}));
    // Still multiples of 3, now negative: -105 and -102 across, -18 and -15 up. A lattice started
    // at the item's own corner would begin at -107.5 and fail here.
    EXPECT_EQ(Rounded(StoneCentres(StonesList.StonesItem[1])),
              (std::set<TXY>{{-105, -18}, {-105, -15}, {-102, -18}, {-102, -15}}));
}

TEST_F(Fill, GridOfACircleKeepsThePointsInside) {
    // A stone of diameter 1 gives a step of 1, so each whole-number point is a candidate and the
    // loops can ask about them one by one.
    Stone2 = AddStone(1, 0xFF00);
    ChooseStones({Stone2});
    SelectItems({PathItem({CirclePath(0, 0, 10)})});
    Run(0);
    const std::set<TXY> stones = Rounded(StoneCentres(StonesList.StonesItem[0]));
    for (int x = -10; x <= 10; ++x)
        for (int y = -10; y <= 10; ++y) {
            const double r2 = x * x + y * y;
            // Points on the radius itself, such as (6, 8) or (10, 0) with r2 = 100, are left
            // unchecked, since rounding may put them on either side of the curve.
            if (r2 < 99) {
                EXPECT_TRUE(stones.count({x, y})) << x << ", " << y;
            } else if (r2 > 100.1) {
                EXPECT_FALSE(stones.count({x, y})) << x << ", " << y;
            }
        }
}

TEST_F(Fill, GridLeavesTheHolesOfACompoundPathEmpty) {
    SelectItems({PathItem({SquarePath(1, 1, 21, 21), SquarePath(5.5, 5.5, 14.5, 14.5)})});
    Run(0);
    std::set<TXY> expected = LatticeSet(2, 20, 2);
    // The hole takes the 5 x 5 points from 6 to 14 out of the 10 x 10 of the outer square, leaving
    // 75.
    for (const TXY& p : LatticeSet(6, 14, 2)) expected.erase(p);
    EXPECT_EQ(Rounded(StoneCentres(StonesList.StonesItem[0])), expected);
    EXPECT_EQ(StonesList.StonesItem[0].Path.SbpCount, 2);
}

TEST_F(Fill, GridOfATinyShapeGivesAnEntryWithoutStones) {
    // Two ways to end up with no stones. With gap 0 the shape is still there, but no multiple of 2
    // lies between 0.2 and 0.8; with gap 1 the inset of 1 + R = 2 removes the shape itself. Both
    // must still give the item an entry with its outline.
    for (double gap : {0.0, 1.0}) {
        SelectItems({PathItem({SquarePath(0.2, 0.2, 0.8, 0.8)})});
        FillParameters.FL1F_Gap = gap; // the inset leaves nothing at all
        Run(0);
        ASSERT_EQ(StonesList.count, 1) << gap;
        EXPECT_EQ(StonesList.StonesItem[0].count, 0) << gap;
        EXPECT_EQ(StonesList.StonesItem[0].Path.SbpCount, 1) << gap;
    }
}

TEST_F(Fill, GridStepsFromNegativeGaps) {
    struct {
        // The step on each axis is the diameter 2 plus that axis's gap. For dx = -1, dy = 0 the
        // columns are 1 apart (1 .. 10, ten of them) and the rows 2 apart (2 .. 10, five), hence
        // 50 stones.
        double dx, dy;
        int32_t stones; // on the square 0.5 .. 10.5
    } cases[] = {
        {0, 0, 25},                // step 2: 2 .. 10
        {-1, -1, 100},             // step 1: overlapping stones, 1 .. 10
        {-1, 0, 50},   {-2, 0, 0}, // a step of 0 lays nothing (and ends)
        {0, -3, 0},                // as does a negative one
    };
    // FillParameters keeps its values from one run to the next, so each case sets all three fields
    // it depends on.
    for (const auto& c : cases) {
        SelectItems({PathItem({SquarePath(0.5, 0.5, 10.5, 10.5)})});
        FillParameters.FL1F_dx = c.dx;
        FillParameters.FL1F_dy = c.dy;
        FillParameters.FL1F_Gap = -3; // a negative gap is no inset
        Run(0);
        ASSERT_EQ(StonesList.count, 1);
        EXPECT_EQ(StonesList.StonesItem[0].count, c.stones) << c.dx << " " << c.dy;
    }
}

TEST_F(Fill, GridMethodsTakeExactlyOneStone) {
    SelectItems({PathItem({SquarePath(1, 1, 11, 11)})});
    for (int32_t method : {0, 1, 2}) {
        // Both no stone and two stones are refused for the three methods.
        ChooseStones({});
        EXPECT_EQ(Run(method), TFillOutcome::NeedOneStone);
        ChooseStones({Stone2, AddStone(3, 0)});
        EXPECT_EQ(Run(method), TFillOutcome::NeedOneStone);
        EXPECT_EQ(StonesList.count, 0);
    }
    // Checked once after all six runs: because Run does not clear PreviewList, a single refused
    // run that got as far as the preview would show here.
    EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(Fill, OtherMethodNumbersRunNothing) {
    SelectItems({PathItem({SquarePath(1, 1, 11, 11)})});
    // The methods are numbered 0 to 4, so -1 and 5 are the nearest numbers outside. The outcome is
    // Done as for a real fill; only the empty lists tell that nothing ran.
    for (int32_t method : {-1, 5, 99}) EXPECT_EQ(Run(method), TFillOutcome::Done);
    EXPECT_EQ(StonesList.count, 0);
    EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(Fill, GridWithoutCatalogStillReachesThePreview) {
    SelectItems({PathItem({SquarePath(1, 1, 11, 11)})});
    TGlintorLib* lib = StonesLib;
    StonesLib = nullptr;
    // The check is an EXPECT, not an ASSERT: an early return at this point would leave StonesLib
    // null for TearDown and the tests after it.
    EXPECT_EQ(Run(0), TFillOutcome::Done);
    StonesLib = lib;
    EXPECT_EQ(StonesList.count, 0);
    // Done with an empty StonesList still adds a preview entry, unlike the refusals for a wrong
    // number of stones.
    EXPECT_EQ(PreviewList.Count, 1);
}

// ---- shifted grid -------------------------------------------------------------------------------

TEST_F(Fill, ShiftedGridStaggersOddRowsOrColumns) {
    auto odd = [](double v) { return std::set<double>{1, 3, 5, 7, 9, 11}.count(v) > 0; };
    for (bool vertical : {false, true}) {
        SelectItems({PathItem({SquarePath(0.5, 0.5, 11.5, 11.5)})});
        // The flag chooses what is staggered: false moves the odd rows along x, true the odd
        // columns along y.
        FillParameters.FL2F_Angle = vertical;
        Run(1);
        const std::set<TXY> stones = Rounded(StoneCentres(StonesList.StonesItem[0]));
        // Five rows, y = 2 .. 10, have the indices 1 to 5. The three odd ones hold x = 1, 3 .. 11
        // (six stones), the two even ones x = 2 .. 10 (five stones): 3 * 6 + 2 * 5 = 28. With
        // columns the same sum holds with x and y exchanged.
        EXPECT_EQ(stones.size(), 28u) << vertical;
        for (auto [x, y] : stones) {
            // The row (or column) index is the other coordinate / 2; odd ones sit half a step on.
            const double across = vertical ? x : y, along = vertical ? y : x;
            // The index is 1 to 5 here, so fmod gives 1 for odd and 0 for even.
            const bool oddIndex = std::fmod(across / 2, 2) != 0;
            EXPECT_EQ(odd(along), oddIndex) << vertical << ": " << x << ", " << y;
        }
        // The second pass adds its own entry behind the first, so the last one belongs to this
        // run.
        EXPECT_EQ(PreviewList.List.back().Caption, u"Fill Grid Shift");
    }
}

TEST_F(Fill, ShiftedGridCountsNegativeOddColumnsAsOdd) {
    SelectItems({PathItem({SquarePath(-11.5, -11.5, -0.5, -0.5)})});
    // In C++ the remainder -1 % 2 is -1, not 1, so a parity test written for positive indices
    // would leave column -1 unshifted. The columns below zero guard against that.
    FillParameters.FL2F_Angle = true;
    Run(1);
    const std::set<TXY> stones = Rounded(StoneCentres(StonesList.StonesItem[0]));
    EXPECT_TRUE(stones.count({-2, -1})); // column -1: shifted
    EXPECT_FALSE(stones.count({-2, -2}));
    EXPECT_TRUE(stones.count({-4, -2})); // column -2: not shifted
    EXPECT_FALSE(stones.count({-4, -1}));
    EXPECT_TRUE(stones.count({-6, -1})); // column -3
}

TEST_F(Fill, ShiftedGridReadsItsOwnPage) {
    SelectItems({PathItem({SquarePath(0, 0, 21, 21)})});
    FillParameters.FL1F_Gap = 5; // the grid's page: not read here
    FillParameters.FL2F_Gap = 0.5;
    FillParameters.FL2F_dx = 2; // step 4 across, 2 along
    Run(1);
    for (auto [x, y] : StoneCentres(StonesList.StonesItem[0])) {
        // Gap 0.5 plus R = 1 is the smallest distance a centre may have from the edge.
        EXPECT_GE(SquareEdgeDistance(x, y, 0, 21), 1.5 - 1e-6);
        EXPECT_NEAR(std::fmod(y, 2), 0, 1e-9);
    }
    // Rows 2, 6, 10, 14 and 18 have an odd index and hold x = 2, 6, 10, 14, 18; rows 4, 8, 12 and
    // 16 hold x = 4, 8, 12, 16. The total of 41 also shows that the other page's gap of 5 was not
    // used: a wider margin would pass the distance check above but lose stones.
    EXPECT_EQ(StonesList.StonesItem[0].count, 5 * 5 + 4 * 4); // rows 2 .. 18, five or four a row
}

// ---- inset --------------------------------------------------------------------------------------

TEST_F(Fill, InsetShrinksItemsAndGrowsTheirHoles) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20), SquarePath(5, 5, 15, 15)}),
                 PathItem({SquarePath(30, 0, 31, 1)})});
    // By 1 mm the outer square 0 .. 20 becomes 1 .. 19 and the hole 5 .. 15 becomes 4 .. 16.
    InsetShapes(1);
    const TOneShapeData& ring = ShapeData.Shape[0];
    ASSERT_EQ(ring.SbpCount, 2);
    std::vector<TBoundRect> boxes = {ring.Sbp[0].BoundBox, ring.Sbp[1].BoundBox};
    // Sorted by the left side, outer contour first, so that the test does not depend on the order
    // in which the inset returns the contours.
    std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return a.Left < b.Left; });
    EXPECT_NEAR(boxes[0].Left, 1, 1e-6);
    EXPECT_NEAR(boxes[0].Top, 19, 1e-6);
    EXPECT_NEAR(boxes[1].Left, 4, 1e-6);
    EXPECT_NEAR(boxes[1].Top, 16, 1e-6);
    EXPECT_FALSE(PointInShape(0, 10, 10)); // in the grown hole
    // This point was part of the ring before the inset, as the hole began at 5; it is outside only
    // because the hole has grown to 4.
    EXPECT_FALSE(PointInShape(0, 4.5, 10));
    EXPECT_TRUE(PointInShape(0, 2, 10));
    // The vanished item keeps its place with no contours, so the indices of the shapes still match
    // the selected items.
    EXPECT_EQ(ShapeData.Shape[1].SbpCount, 0); // nothing left of the small square
    // The common box is taken from what is left: 19 from the ring, not the 31 of the vanished
    // square.
    EXPECT_NEAR(ShapeData.BoundBox.Right, 19, 1e-6);
}

// ---- island -------------------------------------------------------------------------------------

TEST_F(Fill, IslandLaysRingsInwardUntilNothingIsLeft) {
    SelectItems({PathItem({SquarePath(0, 0, 21, 21)})});
    // This gap does not move the rings apart: they stay one diameter, 2 mm, from each other.
    FillParameters.FL3F_dx = 1;
    Run(2);
    // Rings at 0, 2, 4, 6, 8 and 10 mm inside; the one at 12 vanishes.
    ASSERT_EQ(StonesList.count, 6);
    for (int32_t j = 0; j < 6; ++j) {
        const TAllStonesToDraw& e = StonesList.StonesItem[j];
        ASSERT_GT(e.count, 0);
        // On a square centred at 10.5 the larger of the two axis distances is the same all along
        // the edge. It is 10.5 for ring 0 and 0.5 for ring 5; a ring at 12 would be past the
        // centre.
        for (auto [x, y] : StoneCentres(e))
            EXPECT_NEAR(std::max(std::fabs(x - 10.5), std::fabs(y - 10.5)), 10.5 - 2 * j, 1e-6) << j;
        // The second ring carries the outline.
        EXPECT_EQ(e.Path.SbpCount, j == 1 ? 1 : 0) << j;
    }
    // A stone on every corner of the outline.
    const std::set<TXY> outer = Rounded(StoneCentres(StonesList.StonesItem[0]));
    // The stones on the corners sit on the outline itself, since with no gap ring 0 is not moved
    // in by the stone's radius.
    for (TXY corner : {TXY{0, 0}, TXY{21, 0}, TXY{21, 21}, TXY{0, 21}}) EXPECT_TRUE(outer.count(corner));
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Island");
}

TEST_F(Fill, IslandGapAndRingDistance) {
    SelectItems({PathItem({SquarePath(0, 0, 21, 21)})});
    // The gap is the distance of the first ring's centres from the edge; R is not added to it as
    // it is for the grid. Ring 0 thus lies 10.5 - 1 = 9.5 from the centre and ring 3 lies 0.5 from
    // it.
    FillParameters.FL3F_Gap = 1;
    FillParameters.FL3F_dy = 1; // rings 3 mm apart: 1, 4, 7, 10
    Run(2);
    ASSERT_EQ(StonesList.count, 4);
    for (int32_t j = 0; j < 4; ++j)
        for (auto [x, y] : StoneCentres(StonesList.StonesItem[j]))
            EXPECT_NEAR(std::max(std::fabs(x - 10.5), std::fabs(y - 10.5)), 9.5 - 3 * j, 1e-6);
}

TEST_F(Fill, IslandSkipsAShapeTooSmallForItsFirstRing) {
    SelectItems({PathItem({SquarePath(0, 0, 4, 4)}), PathItem({CirclePath(50, 0, 10)})});
    // The square of side 4 disappears once it is moved in by 2, so a first ring at 3 does not
    // exist. The circle's first ring has the radius 10 - 3 = 7, and the fill must go on to it
    // after the empty shape.
    FillParameters.FL3F_Gap = 3;
    Run(2);
    ASSERT_GT(StonesList.count, 0);
    for (int32_t j = 0; j < StonesList.count; ++j)
        for (auto [x, y] : StoneCentres(StonesList.StonesItem[j])) {
            // The small square ends at x = 4 and the circle's rings start at 43, so this bound
            // separates the two items clearly.
            EXPECT_GT(x, 30); // all on the circle's rings
            EXPECT_LT(std::hypot(x - 50, y), 7 + 1e-3);
        }
}

TEST_F(Fill, IslandRingsAroundAHole) {
    SelectItems({PathItem({SquarePath(0, 0, 30, 30), SquarePath(10, 10, 20, 20)})});
    Run(2);
    // Ring 0 on both contours, then each ring shrinks the outer square and grows the hole.
    ASSERT_EQ(StonesList.count, 2 * 3);
    for (int32_t j = 0; j < StonesList.count; ++j)
        for (auto [x, y] : StoneCentres(StonesList.StonesItem[j])) {
            // Distance from the common centre (15, 15), constant along the edge of either square.
            const double c = std::max(std::fabs(x - 15), std::fabs(y - 15));
            // Each ring gives two entries in a row, one per contour, so entries 0 and 1 are ring
            // 0, 2 and 3 ring 1, 4 and 5 ring 2.
            const int32_t ring = j / 2;
            // The outer contour runs at 15, 13, 11 and the hole's at 5, 7, 9. Another step would
            // make them cross at 9 and 11, which ends the fill after three rings. Which contour
            // comes first within a ring is left open.
            EXPECT_TRUE(std::fabs(c - (15 - 2 * ring)) < 1e-6 || std::fabs(c - (5 + 2 * ring)) < 1e-6)
                << j << ": " << x << ", " << y;
        }
}

// ---- master shape -------------------------------------------------------------------------------

class FillMaster : public Fill {
protected:
    // The master shape: the square 0 .. 10.
    void SetUp() override {
        Fill::SetUp();
        SelectItems({PathItem({SquarePath(0, 0, 10, 10)})});
        // The capture reads the current selection, so it has to follow SelectItems. The tests then
        // select other shapes to fill, while FillMasterShape keeps this square.
        CaptureFillMasterShape();
        FillParameters.FL6F_MethodParameter = 1.7; // one ring each way
        FillParameters.FL6F_dy = 1;                // 3 mm from ring to ring
        FillParameters.FL6F_dx = 1;
        FillParameters.FL6F_Sharp = true;
    }
};

TEST_F(FillMaster, CaptureKeepsTheOneShapesOutlinesOnly) {
    ASSERT_EQ(FillMasterShape.SbpCount, 1);
    const TSbpData& s = FillMasterShape.Sbp[0];
    EXPECT_TRUE(s.Closed && s.IsCurve && s.IsOutside);
    // Four corners and the first one again, for the curve points as for the nodes.
    EXPECT_EQ(s.BezierCount, 5);
    EXPECT_EQ(s.NodeCount, 5);
    EXPECT_DOUBLE_EQ(s.BoundBox.Right, 10);
    EXPECT_DOUBLE_EQ(FillMasterShape.BoundBox.Top, 10);
    // These two counts stay zero in a captured shape, so code that works on the master must not
    // rely on that data being there.
    EXPECT_EQ(s.BezierINTCount, 0);
    EXPECT_EQ(s.SegmentCount, 0);
    // Anything but one item empties it.
    SelectItems({PathItem({SquarePath(0, 0, 1, 1)}), PathItem({SquarePath(2, 2, 3, 3)})});
    CaptureFillMasterShape();
    // A capture that does not find exactly one item drops the earlier master instead of keeping
    // it.
    EXPECT_EQ(FillMasterShape.SbpCount, 0);
}

TEST_F(FillMaster, NeedsAMasterShape) {
    // A default shape has no contours, which is how having no master is recognised.
    FillMasterShape = TOneShapeData();
    EXPECT_EQ(Run(3), TFillOutcome::NeedMasterShape);
    EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(FillMaster, LaysThreeRingsCentredOnTheMasterShape) {
    // Far larger than the outermost ring, so the clipping hides nothing and each stone must be
    // enabled.
    SelectItems({PathItem({SquarePath(-50, -50, 50, 50)})});
    Run(3);
    ASSERT_EQ(StonesList.count, 3); // the outline, one outward, one inward
    // Half the side of the master is 5; the rings are 2 + 1 = 3 mm apart, so the outward one lies
    // at 8 and the inward one at 2. The array has the order in which the entries are laid.
    const double distances[] = {5, 8, 2};
    for (int32_t j = 0; j < 3; ++j) {
        const TAllStonesToDraw& e = StonesList.StonesItem[j];
        ASSERT_GT(e.count, 3);
        for (int32_t k = 0; k < e.count; ++k) {
            EXPECT_TRUE(e.Stone[k].Enable);
            // Measured as the larger axis distance from the centre (5, 5). This holds for the
            // outward ring only because its corners stay square; a stone on a rounded corner would
            // come out below 8.
            EXPECT_NEAR(std::max(std::fabs(e.Stone[k].x - 5), std::fabs(e.Stone[k].y - 5)), distances[j],
                        1e-6);
        }
    }
    // The first entry carries the selection's outline, the others none.
    EXPECT_EQ(tools::Nodes(StonesList.StonesItem[0].Path.Sbp[0]),
              (std::vector<TXY>{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}}));
    EXPECT_EQ(StonesList.StonesItem[1].Path.SbpCount, 0);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill w/Shape");
}

TEST_F(FillMaster, StonesOutsideTheSelectionAreHidden) {
    // Two selected items; the stones count when inside either, after an inset of gap + D_min = 2.
    SelectItems({PathItem({SquarePath(-20, -20, 5.3, 30)}), PathItem({SquarePath(9.1, 9.1, 30, 30)})});
    FillParameters.FL6F_gap = 0.5; // inset by 2.5
    Run(3);
    int32_t shown = 0, hidden = 0;
    for (int32_t j = 0; j < StonesList.count; ++j)
        for (const TOneStoneToDraw& s : StonesList.StonesItem[j].Stone) {
            // The selected squares less 2.5 on each side: -20 .. 5.3 becomes -17.5 .. 2.8, and 9.1
            // .. 30 becomes 11.6 .. 27.5. The master's outward ring runs at -3 and 13, so its
            // corner at (13, 13) reaches into the second square.
            const bool inA = s.x > -17.5 && s.x < 2.8 && s.y > -17.5 && s.y < 27.5;
            const bool inB = s.x > 11.6 && s.x < 27.5 && s.y > 11.6 && s.y < 27.5;
            // A stone outside stays in the list with Enable false, so the loop meets hidden and
            // shown stones alike.
            EXPECT_EQ(s.Enable, inA || inB) << s.x << ", " << s.y;
            (s.Enable ? shown : hidden) += 1;
        }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
    ASSERT_EQ(StonesList.StonesItem[0].Path.SbpCount, 2); // both outlines, uninset
    EXPECT_NEAR(StonesList.StonesItem[0].Path.Sbp[1].Node[0].X, 9.1, 1e-9);
}

TEST_F(FillMaster, OverlapsKeepTheStoneLaterInTheLists) {
    SelectItems({PathItem({SquarePath(-50, -50, 50, 50)})});
    FillParameters.FL6F_dy = -1.6; // rings 0.4 mm apart: neighbours and their neighbours overlap
    FillParameters.FL6F_MethodParameter = 2;
    // First run without the overlap rule, to get all the stones from which the expected result is
    // worked out.
    Run(3);
    // The rule as stated, pair by pair over the unhidden result.
    TListOfStonesToDraw expected = StonesList;
    // Both lists are walked from the end, so the later stone is asked first and hides the earlier
    // ones it overlaps.
    for (int32_t a = expected.count - 1; a >= 0; --a)
        for (int32_t s = expected.StonesItem[a].count - 1; s >= 0; --s) {
            const TOneStoneToDraw& S = expected.StonesItem[a].Stone[s];
            // A stone that is already hidden hides no others. In a row where each stone overlaps
            // only its neighbours, the last one stays, the one before it goes and the next one
            // stays again.
            if (!S.Enable) continue;
            for (int32_t b = expected.count - 1; b >= 0; --b)
                for (int32_t t = expected.StonesItem[b].count - 1; t >= 0; --t) {
                    TOneStoneToDraw& T = expected.StonesItem[b].Stone[t];
                    // Strictly less: stones that just touch, with a distance equal to the sum of
                    // their radii, both stay.
                    if (T.Enable && !(a == b && s == t) && Distance(S.x, S.y, T.x, T.y) < T.R + S.R)
                        T.Enable = false;
                }
        }
    StoneFilter.FixIntersections = true;
    Run(3);
    ASSERT_EQ(StonesList.count, expected.count);
    int32_t hidden = 0;
    for (int32_t a = 0; a < StonesList.count; ++a)
        for (int32_t s = 0; s < StonesList.StonesItem[a].count; ++s) {
            // The rows themselves are laid alike: no run of these rings comes near itself.
            ASSERT_EQ(StonesList.StonesItem[a].count, expected.StonesItem[a].count);
            // Compared exactly, as both runs lay the same rings from the same numbers.
            EXPECT_EQ(StonesList.StonesItem[a].Stone[s].x, expected.StonesItem[a].Stone[s].x);
            EXPECT_EQ(StonesList.StonesItem[a].Stone[s].Enable, expected.StonesItem[a].Stone[s].Enable);
            hidden += !StonesList.StonesItem[a].Stone[s].Enable;
        }
    EXPECT_GT(hidden, 0); // hidden, not removed
}

// ---- random -------------------------------------------------------------------------------------

class FillRand : public Fill {
protected:
    void SetUp() override {
        Fill::SetUp();
        // Three stones with R = 1, 0.5 and 1.5. The margins of the random fill follow the largest,
        // R_max = 1.5, whichever stone is drawn.
        ChooseStones({Stone2, AddStone(1, 0xFF), AddStone(3, 0xFF0000)});
        FillParameters.FL7F_RandomStonesCount = 400;
    }
};

TEST_F(FillRand, StonesLieInsideOnTheHundredthLattice) {
    SelectItems({PathItem({CirclePath(0, 0, 10), CirclePath(0, 0, 4)})}); // a ring
    Run(4);
    ASSERT_EQ(StonesList.count, 1);
    const TAllStonesToDraw& e = StonesList.StonesItem[0];
    // The 400 are candidates, not stones: those that fall in the hole or outside the circle are
    // dropped, so the count stays below 400.
    EXPECT_GT(e.count, 100);
    EXPECT_LT(e.count, 400);
    const double left = ShapeData.BoundBox.Left + 1.5; // m = R_max with no gap
    std::set<int32_t> ids;
    for (const TOneStoneToDraw& s : e.Stone) {
        const double r = std::hypot(s.x, s.y);
        EXPECT_TRUE(r < 10.01 && r > 4 - 0.05) << s.x << ", " << s.y;
        // Candidates stand at whole hundredths of a millimetre from the left limit, so the
        // distance times 100 must be a whole number.
        const double steps = (s.x - left) * 100;
        EXPECT_NEAR(steps, std::round(steps), 1e-6);
        ids.insert(s.ID);
        const auto& chosen = StoneFilter.Stone;
        const auto it = std::find_if(chosen.begin(), chosen.end(), [&](auto& c) { return c.ID == s.ID; });
        ASSERT_NE(it, chosen.end());
        // Size and colour must come from the same chosen stone as the ID, not from separate draws.
        EXPECT_EQ(s.R, it->R);
        EXPECT_EQ(s.Color, it->Color);
        EXPECT_TRUE(s.Enable);
    }
    EXPECT_EQ(ids.size(), 3u); // every chosen stone drawn
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Random");
}

TEST_F(FillRand, OneCandidateGivesAtMostOneStonePerItem) {
    SelectItems({PathItem({SquarePath(0, 0, 10, 10)}), PathItem({SquarePath(20, 0, 30, 10)})});
    FillParameters.FL7F_RandomStonesCount = 1;
    Run(4);
    ASSERT_EQ(StonesList.count, 2);
    // The candidate count holds for each item, not for the selection: both get an entry of their
    // own with at most one stone.
    EXPECT_LE(StonesList.StonesItem[0].count, 1);
    EXPECT_LE(StonesList.StonesItem[1].count, 1);
}

TEST_F(FillRand, GapKeepsStonesAwayFromTheEdge) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
    FillParameters.FL7F_Gap = 1; // inset by 1 + R_max = 2.5
    Run(4);
    ASSERT_GT(StonesList.StonesItem[0].count, 0);
    for (auto [x, y] : StoneCentres(StonesList.StonesItem[0]))
        EXPECT_GE(SquareEdgeDistance(x, y, 0, 20), 2.5 - 1e-6);
    // The outline drawn with the stones is the shape as selected, not the inset one.
    EXPECT_EQ(tools::Nodes(StonesList.StonesItem[0].Path.Sbp[0]).front(), TXY(0, 0));
}

TEST_F(FillRand, OverlapsKeepTheStoneDrawnFirst) {
    SelectItems({PathItem({SquarePath(0, 0, 20, 20)})});
    // The same seed before both runs makes them draw the same candidates, so they can be compared
    // stone by stone.
    rtl::RandSeed = 7;
    Run(4);
    TAllStonesToDraw expected = StonesList.StonesItem[0];
    // Here the walk goes forwards: the stone drawn first wins, the opposite of the master-shape
    // fill. Looking at all j and not just the later ones changes nothing, since an earlier enabled
    // stone overlapping p would already have hidden p.
    for (int32_t p = 0; p < expected.count; ++p) {
        if (!expected.Stone[p].Enable) continue;
        for (int32_t j = 0; j < expected.count; ++j) {
            TOneStoneToDraw& J = expected.Stone[j];
            const TOneStoneToDraw& P = expected.Stone[p];
            if (j != p && J.Enable && Distance(P.x, P.y, J.x, J.y) < J.R + P.R) J.Enable = false;
        }
    }
    StoneFilter.FixIntersections = true;
    rtl::RandSeed = 7;
    Run(4);
    const TAllStonesToDraw& e = StonesList.StonesItem[0];
    ASSERT_EQ(e.count, expected.count);
    int32_t hidden = 0;
    for (int32_t k = 0; k < e.count; ++k) {
        EXPECT_EQ(e.Stone[k].Enable, expected.Stone[k].Enable) << k;
        hidden += !e.Stone[k].Enable;
    }
    EXPECT_GT(hidden, 0);
    // No stone comes before the first one, so nothing can hide it.
    EXPECT_TRUE(e.Stone[0].Enable);
}

TEST_F(FillRand, AShapeSmallerThanItsMarginsGetsNothing) {
    SelectItems({PathItem({SquarePath(0, 0, 2, 2)}), PathItem({SquarePath(10, 0, 30, 20)})});
    // Moved in by 0.5 + 1.5 = 2 on each side, a square of side 2 has nothing left, while the one
    // of side 20 keeps 16.
    FillParameters.FL7F_Gap = 0.5; // the small square vanishes in the inset
    Run(4);
    // As long as another item is left, the vanished one still gets an entry, so the entries line
    // up with the selected items.
    ASSERT_EQ(StonesList.count, 2);
    EXPECT_EQ(StonesList.StonesItem[0].count, 0);
    EXPECT_GT(StonesList.StonesItem[1].count, 0);
    // When nothing at all is left, no item can be drawn on: an empty result still reaches the preview.
    SelectItems({PathItem({SquarePath(0, 0, 2, 2)})});
    Run(4);
    EXPECT_EQ(StonesList.count, 0);
    // One entry from each of the two runs in this test.
    EXPECT_EQ(PreviewList.Count, 2);
}

TEST_F(FillRand, ReportsProgressPerItem) {
    SelectItems({PathItem({SquarePath(0, 0, 5, 5)}), PathItem({SquarePath(10, 0, 15, 5)}),
                 PathItem({SquarePath(20, 0, 25, 5)})});
    std::vector<int32_t> seen;
    // FillRandom is called directly because Run takes no progress callback, so the list has to be
    // cleared by hand.
    ClearStonesList();
    FillRandom([&](int32_t percent) { seen.push_back(percent); });
    // One report for each item: with three items 0, 25 and 50, that is i * 100 / 4 for i = 0, 1,
    // 2. The fill itself does not report 100.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 25, 50}));
}

// ---- overlap rule -------------------------------------------------------------------------------

TEST(HideOverlappingStones, NeighbourSearchAgreesWithEveryPair) {
    // A set seed makes each of the 20 rounds repeatable, so a failing round and index can be run
    // again.
    rtl::RandSeed = 99;
    for (int round = 0; round < 20; ++round) {
        // From 50 stones in the first round to 753 in the last, over an area of 100 x 30 with
        // radii from 0.2 to 3.19, so overlaps range from few to dense.
        std::vector<TOneStoneToDraw> stones(50 + round * 37);
        for (TOneStoneToDraw& s : stones) {
            s.x = rtl::Random(10000) / 100.0 - 50;
            s.y = rtl::Random(3000) / 100.0 - 15;
            s.R = 0.2 + rtl::Random(300) / 100.0;
            // About one stone in ten starts hidden. Such a stone must stay hidden and must not
            // hide others.
            s.Enable = rtl::Random(10) != 0;
        }
        // Any comparison with NaN is false and an infinite distance is not below a sum of radii,
        // so these stones overlap nothing. The neighbour search has to give the same answer
        // although they have no usable position.
        if (round % 4 == 1) stones[3].x = std::nan("");
        if (round % 4 == 2) stones[5].y = INFINITY;
        std::vector<TOneStoneToDraw> expected = stones;
        // The plain rule over all pairs, as the reference: each stone still enabled hides the
        // others it overlaps, first come first kept.
        for (size_t p = 0; p < expected.size(); ++p) {
            if (!expected[p].Enable) continue;
            for (size_t q = 0; q < expected.size(); ++q)
                if (q != p && expected[q].Enable &&
                    Distance(expected[p].x, expected[p].y, expected[q].x, expected[q].y) <
                        expected[q].R + expected[p].R)
                    expected[q].Enable = false;
        }
        // The order of the pointers is the order of precedence, which lets a caller decide which
        // stone of a pair wins. They point into `stones`, which must not be resized until the call
        // is done.
        std::vector<TOneStoneToDraw*> order;
        for (TOneStoneToDraw& s : stones) order.push_back(&s);
        HideOverlappingStones(order);
        for (size_t k = 0; k < stones.size(); ++k)
            ASSERT_EQ(stones[k].Enable, expected[k].Enable) << round << " " << k;
    }
}

TEST(TruncCount, HoldsTheIntegerRange) {
    // Fractions are cut towards zero on both sides. Converting a double outside the integer range,
    // or NaN, with a plain cast is undefined in C++, so large values stop at the limits and NaN
    // becomes 0.
    EXPECT_EQ(TruncCount(3.9), 3);
    EXPECT_EQ(TruncCount(-3.9), -3);
    EXPECT_EQ(TruncCount(1e12), INT32_MAX);
    EXPECT_EQ(TruncCount(-1e12), INT32_MIN);
    EXPECT_EQ(TruncCount(std::nan("")), 0);
}

} // namespace
