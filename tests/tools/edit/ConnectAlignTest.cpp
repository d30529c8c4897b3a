// The guide of connect stones and the alignment's plan: points along a subpath, capture by the
// first subpath, the span between two selected anchors, and where each mode moves the stones.
#include "ToolFixtures.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/edit/GL2FEditForm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tools::Item;
using tools::Polyline;
using tools::TXY;

constexpr double Pi = 3.141592653589793;

std::vector<TXY> Points(const std::vector<TStoneMove>& moves) {
    std::vector<TXY> out;
    for (const TStoneMove& m : moves) out.push_back({m.X, m.Y});
    return out;
}

void ExpectPoints(const std::vector<TXY>& actual, const std::vector<TXY>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k].first, expected[k].first, 1e-9) << k;
        EXPECT_NEAR(actual[k].second, expected[k].second, 1e-9) << k;
    }
}

TSbpData WithLength(TSbpData s, double length) {
    s.Length = length;
    return s;
}

// A stone captured by subpath s at offset o along it, diameter d.
TOneStoneP Captured(int32_t s, double o, double d, double xc = 0, double yc = 0) {
    TOneStoneP p;
    p.i_curve = s;
    p.o_curve = o;
    p.D = d;
    p.x_curve = xc;
    p.y_curve = yc;
    return p;
}

TEST(ConnectStones, GuideBetweenTheTwoStones) {
    // Radii 1 and 2, centres 10 mm apart, gap 0.5, largest filter stone of radius 1.5.
    const TOneShapeData path = ConnectStonesPath(0, 0, 10, 0, 1, 2, 0.5, 1.5);
    ASSERT_EQ(path.SbpCount, 1);
    ASSERT_EQ(path.Sbp[0].NodeCount, 4);
    EXPECT_FALSE(path.Sbp[0].Closed);
    ExpectPoints(tools::Nodes(path.Sbp[0]), {{3, 0}, {3.9, 0}, {4.8, 0}, {6, 0}});
    for (const TNodeData& n : path.Sbp[0].Node) {
        EXPECT_FALSE(n.Key);
        EXPECT_EQ(n.ParentIndex, 0);
    }
}

TEST(ConnectStones, CoincidingCentresPointDown) {
    const TOneShapeData path = ConnectStonesPath(5, 5, 5, 5, 1, 1, 0, 1);
    // The angle of a zero vector is -pi/2: the guide runs from 2 below the centre to 2 above it.
    ExpectPoints(tools::Nodes(path.Sbp[0]), {{5, 3}, {5, 4.2}, {5, 5.4}, {5, 7}});
}

class ConnectRow : public tools::ToolTest {};

TEST_F(ConnectRow, RowIsLaidOnTheFourNodeGuide) {
    const int32_t stone = AddStone(2, 0xFF);
    ChooseStones({stone});
    const TOneShapeData path = ConnectStonesPath(0, 0, 20, 0, 1, 1, 1, 1);
    // From 3 to 17: 14 mm for stones of 2 mm with gaps of 1 mm, the ends on the guide's ends.
    const TAllStonesToDraw row = LayStonesAlongPath(path, 0, 1, true, true, true, false, 0, 0);
    ASSERT_EQ(row.count, 5);
    EXPECT_NEAR(row.Stone[0].x, 3, 1e-9);
    EXPECT_NEAR(row.Stone[4].x, 17, 1e-9);
    for (int32_t k = 0; k < row.count; ++k) EXPECT_NEAR(row.Stone[k].y, 0, 1e-9);
}

TEST(PointAtFraction, WalksThePolylineAgainstTheLength) {
    const TSbpData s = WithLength(Polyline({{0, 0}, {10, 0}, {10, 10}}, false), 20);
    const struct {
        double t;
        TXY p;
    } cases[] = {{0, {0, 0}}, {0.25, {5, 0}}, {0.5, {10, 0}}, {0.75, {10, 5}}, {1, {10, 10}}, {2, {10, 10}},
                 {-0.1, {10, 10}}};
    for (const auto& c : cases) {
        const TXYPoint p = PointAtFraction(s, c.t);
        EXPECT_NEAR(p.X, c.p.first, 1e-12) << c.t;
        EXPECT_NEAR(p.Y, c.p.second, 1e-12) << c.t;
    }
    // A host length above the polyline's own: the end of the polyline is reached before t = 1.
    const TXYPoint late = PointAtFraction(WithLength(s, 25), 0.9);
    EXPECT_EQ(late.X, 10);
    EXPECT_EQ(late.Y, 10);
    // A length of 0: the last node.
    const TXYPoint none = PointAtFraction(WithLength(s, 0), 0);
    EXPECT_EQ(none.X, 10);
    EXPECT_EQ(none.Y, 10);
}

TEST(AlignPlan, AlongAClosedSubpathEqualGapsAllRound) {
    // A square of 25 mm: Length 100; four stones of 2 mm: L = 92, step 23, at 0, 25, 50, 75 mm.
    const TOneShapeData guide = Item({WithLength(tools::Rect(0, 0, 25, 25), 100)});
    std::vector<TOneStoneP> stones = {Captured(0, 60, 2), Captured(0, 10, 2), Captured(0, 80, 2),
                                      Captured(0, 30, 2)};
    const std::vector<TStoneMove> moves = PlanAlignMoves(AlignAlongCurve, guide, stones);
    ExpectPoints(Points(moves), {{0, 0}, {25, 0}, {25, 25}, {0, 25}});
    // Sorted by their offsets along the subpath.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].Stone, 1);
    EXPECT_EQ(moves[1].Stone, 3);
    EXPECT_EQ(moves[2].Stone, 0);
    EXPECT_EQ(moves[3].Stone, 2);
    for (const TOneStoneP& s : stones) {
        EXPECT_FALSE(s.Enable);
        EXPECT_EQ(s.offset, s.o_curve);
    }
}

TEST(AlignPlan, AlongAnOpenSubpathEndsOnTheEnds) {
    const TOneShapeData guide = Item({WithLength(Polyline({{0, 0}, {100, 0}}, false), 100)});
    const struct {
        std::vector<double> d;
        std::vector<TXY> centres;
    } cases[] = {
        {{2, 2, 2}, {{0, 0}, {50, 0}, {100, 0}}},
        {{2}, {{0, 0}}},            // one stone: step L / 1, the stone at the start
        {{2, 4}, {{0, 0}, {100, 0}}},
        {{1, 3, 1}, {{0, 0}, {50, 0}, {100, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<TOneStoneP> stones;
        for (size_t k = 0; k < c.d.size(); ++k) stones.push_back(Captured(0, 10.0 * k, c.d[k]));
        ExpectPoints(Points(PlanAlignMoves(AlignAlongCurve, guide, stones)), c.centres);
    }
}

TEST(AlignPlan, EqualOffsetsKeepTheirCaptureOrder) {
    const TOneShapeData guide = Item({WithLength(Polyline({{0, 0}, {100, 0}}, false), 100)});
    std::vector<TOneStoneP> stones = {Captured(0, 5, 2), Captured(0, 5, 2), Captured(0, 1, 2)};
    const std::vector<TStoneMove> moves = PlanAlignMoves(AlignAlongCurve, guide, stones);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].Stone, 2);
    EXPECT_EQ(moves[1].Stone, 0);
    EXPECT_EQ(moves[2].Stone, 1);
}

TEST(AlignPlan, ToPathMovesEachToItsNearestPoint) {
    const TOneShapeData guide = Item({WithLength(Polyline({{0, 0}, {100, 0}}, false), 100)});
    std::vector<TOneStoneP> stones = {Captured(0, 5, 2, 5, 0), Captured(0, 1, 2, 1, 0)};
    ExpectPoints(Points(PlanAlignMoves(AlignToPath, guide, stones)), {{5, 0}, {1, 0}});
    EXPECT_TRUE(PlanAlignMoves(7, guide, stones).empty());
}

// A straight subpath with its five anchors; `selected` anchors report the selection code 2.
TSbpData Anchors(std::initializer_list<int> selected) {
    TSbpData s = WithLength(Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false), 40);
    s.Bezier.resize(5);
    s.BezierCount = 5;
    for (int k : selected) s.Bezier[k].Selected = 2;
    return s;
}

TEST(AlignPlan, SpanBetweenTheFirstTwoSelectedAnchors) {
    double start = -1, end = -1;
    EXPECT_TRUE(SelectedAnchorSpan(Anchors({1, 3}), start, end));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 30);
    EXPECT_TRUE(SelectedAnchorSpan(Anchors({0, 2, 4}), start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 20);
    EXPECT_FALSE(SelectedAnchorSpan(Anchors({2}), start, end));
    EXPECT_FALSE(SelectedAnchorSpan(Anchors({}), start, end));
    // Selected code 1 (a handle, not the anchor) does not count; nor does an index past the points.
    TSbpData s = Anchors({1});
    s.Bezier[3].Selected = 1;
    EXPECT_FALSE(SelectedAnchorSpan(s, start, end));
    s.Node[3].ParentIndex = 9;
    s.Bezier[3].Selected = 2;
    EXPECT_FALSE(SelectedAnchorSpan(s, start, end));
}

TEST(AlignPlan, BetweenNodesSpreadsTheStonesInsideTheSpan) {
    const TOneShapeData guide = Item({Anchors({1, 3})});
    // 12 and 25 lie within [10 - 1, 30 + 1]; 31 is on the edge; 40 is outside.
    std::vector<TOneStoneP> stones = {Captured(0, 25, 2), Captured(0, 40, 2), Captured(0, 12, 2), Captured(0, 31, 2)};
    const std::vector<TStoneMove> moves = PlanAlignMoves(AlignBetweenNodes, guide, stones);
    // L = 20 - 6 + 2 = 16, step 8: centres at 10, 20, 30.
    ExpectPoints(Points(moves), {{10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(moves[0].Stone, 2);
    EXPECT_EQ(moves[2].Stone, 3);
    for (const TOneStoneP& s : stones) EXPECT_FALSE(s.Enable); // taken, moved or not
}

TEST(AlignPlan, BetweenNodesWithoutTwoAnchorsMovesNothingButTakesTheStones) {
    const TOneShapeData guide = Item({Anchors({2}), WithLength(Polyline({{0, 5}, {40, 5}}, false), 40)});
    std::vector<TOneStoneP> stones = {Captured(0, 25, 2), Captured(1, 3, 2)};
    EXPECT_TRUE(PlanAlignMoves(AlignBetweenNodes, guide, stones).empty());
    // Each subpath takes its own stones even without a span to spread them over.
    EXPECT_FALSE(stones[0].Enable);
    EXPECT_FALSE(stones[1].Enable);
    EXPECT_EQ(stones[1].SbpIndex, 1);
}

class AlignCapture : public testing::Test {
protected:
    void SetUp() override { CollectorFormInitialization(); }
    void TearDown() override { CollectorFormFinalization(); }
};

TEST_F(AlignCapture, TheFirstSubpathThatCapturesTakesTheStone) {
    ShapeData.Shape.push_back(
        Item({Polyline({{0, 0}, {100, 0}}, false), Polyline({{0, 2}, {100, 2}}, false)}));
    ShapeData.count = 1;
    TNearestPoint q;
    // 1.5 from subpath 0, 0.5 from subpath 1: subpath 0 captures it.
    EXPECT_EQ(CaptureSubpath(0, 50, 1.5, 2, q), 0);
    EXPECT_NEAR(q.Offset, 50, 1e-9);
    EXPECT_NEAR(q.Y, 0, 1e-9);
    // Exactly at the capture distance: not captured by 0; subpath 1 is 0 away.
    EXPECT_EQ(CaptureSubpath(0, 50, 2, 2, q), 1);
    EXPECT_EQ(CaptureSubpath(0, 50, 4, 2, q), -1);
}

} // namespace
