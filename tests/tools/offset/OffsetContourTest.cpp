// Offset contours of whole items: sides, holes, empty results, cleaning, spikes, loops, curves.
#include "ToolFixtures.h"
#include "tools/offset/OffsetCurveMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using tools::Item;
using tools::Nodes;
using tools::Polyline;
using tools::Rect;
using tools::TXY;

// Starts from an empty record, so what comes back is MakeOffset's work alone. The test of kept
// fields calls MakeOffset directly for that reason.
TOneShapeData Offset(const TOneShapeData& shape, double d) {
    TOneShapeData result;
    MakeOffset(shape, d, result);
    return result;
}

// The loop's corners, without the repeated closing node, sorted; coordinates rounded to 1e-9.
std::vector<TXY> Corners(const TSbpData& loop) {
    // Sorting frees the comparison from the node a loop starts at and from its direction. The loop
    // must have at least one node, as the last is removed unchecked; adding 0.0 turns a rounded
    // -0.0 into 0.0.
    std::vector<TXY> nodes = Nodes(loop);
    nodes.pop_back();
    for (auto& [x, y] : nodes) {
        x = std::round(x * 1e9) / 1e9 + 0.0;
        y = std::round(y * 1e9) / 1e9 + 0.0;
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Lists the corners in the order Corners sorts them, by x and then by y, which needs lo < hi:
// Square(1, 9) is (1, 1), (1, 9), (9, 1), (9, 9).
std::vector<TXY> Square(double lo, double hi) {
    return {{lo, lo}, {lo, hi}, {hi, lo}, {hi, hi}};
}

// One contour's ring of segments through the points.
TAllSegments Ring(const std::vector<TXY>& p) {
    TAllSegments ring;
    for (size_t k = 0; k < p.size(); ++k) {
        TOneSegment s;
        std::tie(s.x1, s.y1) = p[k];
        // The index wraps, so the last segment ends on the first point and n points give n
        // segments.
        std::tie(s.x2, s.y2) = p[(k + 1) % p.size()];
        ring.segment.push_back(s);
    }
    ring.count = static_cast<int32_t>(p.size());
    return ring;
}

// The comparison is exact: a cut has to write the same coordinates into both segments that meet
// there, not merely close ones.
void ExpectRingClosed(const TAllSegments& ring) {
    for (int k = 0; k < ring.count; ++k) {
        const TOneSegment &a = ring.segment[k], &b = ring.segment[(k + 1) % ring.count];
        EXPECT_EQ(a.x2, b.x1) << k;
        EXPECT_EQ(a.y2, b.y1) << k;
    }
}

// Four nodes are the least a closed loop can have: three corners and the repeated first one. A
// failed ASSERT here leaves this helper, not the calling test.
void ExpectClosedLoop(const TSbpData& loop) {
    ASSERT_GE(loop.NodeCount, 4);
    ASSERT_EQ(loop.Node.size(), static_cast<size_t>(loop.NodeCount));
    EXPECT_EQ(loop.Node.front(), loop.Node.back());
}

TEST(OffsetContour, SquareInsetTrimsTheOvershoots) {
    // Sides at 0 and 10 move inward to 1 and 9. Five nodes are four corners and the closing one,
    // so no leftover of the overshooting ends remains.
    const TOneShapeData r = Offset(Item({Rect(0, 0, 10, 10)}), -1);
    ASSERT_EQ(r.SbpCount, 1);
    ASSERT_EQ(r.Sbp.size(), 1u);
    EXPECT_EQ(r.Sbp[0].NodeCount, 5);
    ExpectClosedLoop(r.Sbp[0]);
    EXPECT_EQ(Corners(r.Sbp[0]), Square(1, 9));
}

TEST(OffsetContour, SquareOutsetHasSharpMitres) {
    const TOneShapeData r = Offset(Item({Rect(0, 0, 10, 10)}), 1);
    ASSERT_EQ(r.SbpCount, 1);
    EXPECT_EQ(r.Sbp[0].NodeCount, 5);
    ExpectClosedLoop(r.Sbp[0]);
    EXPECT_EQ(Corners(r.Sbp[0]), Square(-1, 11));
}

TEST(OffsetContour, EitherWindingGivesTheSameSides) {
    // The same square listed in the other direction. The sign of the distance refers to the item,
    // negative inward and positive outward, whatever the winding.
    const TSbpData clockwise = Polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    EXPECT_EQ(Corners(Offset(Item({clockwise}), -1).Sbp.at(0)), Square(1, 9));
    EXPECT_EQ(Corners(Offset(Item({clockwise}), 1).Sbp.at(0)), Square(-1, 11));
}

TEST(OffsetContour, HoleGrowsWhenTheItemShrinks) {
    const TOneShapeData item = Item({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, false)});
    const TOneShapeData in = Offset(item, -1);
    ASSERT_EQ(in.SbpCount, 2);
    std::vector<std::vector<TXY>> loops{Corners(in.Sbp[0]), Corners(in.Sbp[1])};
    // The loops are sorted because their order in the result is not part of what is tested here.
    // The outer one, starting at 1, then comes before the hole, starting at 2.
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops[0], Square(1, 9));
    EXPECT_EQ(loops[1], Square(2, 8));

    // Growing the item shrinks its hole; the shrunk hole lies outside the item and is kept too.
    const TOneShapeData out = Offset(item, 1);
    ASSERT_EQ(out.SbpCount, 2);
    loops = {Corners(out.Sbp[0]), Corners(out.Sbp[1])};
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops[0], Square(-1, 11));
    EXPECT_EQ(loops[1], Square(4, 6));
}

TEST(OffsetContour, NothingToOffset) {
    // The last case starts with three points, but (5, 0.01) lies so near the line between the
    // other two that cleaning drops it. The inset of 5.5 is more than half of 10, so opposite
    // sides pass each other.
    const struct {
        const char* what;
        TOneShapeData item;
        double d;
    } cases[] = {
        {"distance 0", Item({Rect(0, 0, 10, 10)}), 0},
        {"open path", Item({Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false)}), -1},
        {"inset beyond half the width", Item({Rect(0, 0, 10, 10)}), -5.5},
        {"no subpath", Item({}), 1},
        {"contour below three points", Item({Polyline({{0, 0}, {10, 0}, {5, 0.01}}, true)}), 1},
    };
    for (const auto& c : cases) {
        TOneShapeData result;
        // The result is filled beforehand to show that an empty outcome clears old loops instead
        // of leaving them.
        result.SbpCount = 3;
        result.Sbp.resize(3);
        MakeOffset(c.item, c.d, result);
        EXPECT_EQ(result.SbpCount, 0) << c.what;
        EXPECT_TRUE(result.Sbp.empty()) << c.what;
    }
}

TEST(OffsetContour, ResultKeepsTheCallersOtherFields) {
    // Fills the record with recognisable values first: only the loops and their count may change.
    TOneShapeData result;
    result.Color = 0x123456;
    result.Name = u"ring";
    result.BoundBox = {1, 2, 3, 4};
    result.Length = 7;
    result.Enabled = true;
    MakeOffset(Item({Rect(0, 0, 10, 10)}), -1, result);
    EXPECT_EQ(result.SbpCount, 1);
    EXPECT_EQ(result.Color, 0x123456);
    EXPECT_EQ(result.Name, u"ring");
    EXPECT_EQ(result.BoundBox, (TBoundRect{1, 2, 3, 4}));
    EXPECT_EQ(result.Length, 7);
    EXPECT_TRUE(result.Enabled);
}

TEST(OffsetContour, LoopsAreBarePolylinesClosedOnTheirFirstNode) {
    const TOneShapeData r = Offset(Item({tools::RegularPolygon(0, 0, 10, 7)}), 1.5);
    ASSERT_EQ(r.SbpCount, 1);
    const TSbpData& s = r.Sbp[0];
    // Seven corners with one mitre each and the closing node. The loop is closed by that repeated
    // node alone; the Closed flag stays false.
    EXPECT_EQ(s.NodeCount, 8);
    ExpectClosedLoop(s);
    EXPECT_TRUE(s.IsCurve);
    EXPECT_FALSE(s.Closed);
    EXPECT_FALSE(s.IsOutside);
    EXPECT_EQ(s.BoundBox, TBoundRect{});
    EXPECT_EQ(s.BezierCount, 0);
    EXPECT_EQ(s.BezierINTCount, 0);
    for (const TNodeData& n : s.Node) {
        EXPECT_FALSE(n.Key);
        EXPECT_EQ(n.ParentIndex, 0);
    }
}

TEST(OffsetContour, NearlyCollinearPointsDisappear) {
    // The bottom edge densely sampled and wobbling by less than 0.1 mm.
    std::vector<TXY> nodes;
    // The bottom points alternate between y = 0 and y = 0.05, and all of them have to go for the
    // inset to come out with four corners and the closing node.
    for (int k = 0; k < 100; ++k) nodes.push_back({k * 0.1, (k % 2) * 0.05});
    nodes.push_back({10, 0});
    nodes.push_back({10, 10});
    nodes.push_back({0, 10});
    const TOneShapeData r = Offset(Item({Polyline(nodes, true)}), -1);
    ASSERT_EQ(r.SbpCount, 1);
    EXPECT_EQ(r.Sbp[0].NodeCount, 5);
}

TEST(OffsetContour, NeedleIsCutAcrossNearItsTip) {
    // Tip at (5, 20), sides about 10 mm long meeting at less than five degrees.
    OffsetDistance = -1;
    const TAllSegments cut =
        CutSpikes(Ring({{0, 0}, {10, 0}, {10, 10}, {5.4, 10}, {5, 20}, {4.6, 10}, {0, 10}}));
    // Seven segments become eight: segment 3 now stops short of the tip, segment 4 is the new cut
    // across it, and the old segment 4 follows as number 5.
    ASSERT_EQ(cut.count, 8);
    const double o = 0.2; // |d| / 5, less than half the shorter side
    const double toA = std::atan2(10 - 20, 5.4 - 5), toC = std::atan2(10 - 20, 4.6 - 5);
    EXPECT_NEAR(cut.segment[3].x2, 5 + o * std::cos(toA), 1e-12);
    EXPECT_NEAR(cut.segment[3].y2, 20 + o * std::sin(toA), 1e-12);
    EXPECT_EQ(cut.segment[4].x1, cut.segment[3].x2);
    EXPECT_NEAR(cut.segment[4].x2, 5 + o * std::cos(toC), 1e-12);
    EXPECT_NEAR(cut.segment[4].y2, 20 + o * std::sin(toC), 1e-12);
    ExpectRingClosed(cut);
}

TEST(OffsetContour, NeedleCutAtTheClosingVertexKeepsTheRingClosed) {
    // The same needle, its tip the end of the last segment; half the shorter side (1 mm) is less
    // than |d| / 5 (2 mm).
    OffsetDistance = 10;
    // The tip is point 0, so the spike shows up at the last segment, when segment 0 has already
    // been passed. Its start must be moved afterwards, or the ring would stay open there.
    const TAllSegments cut =
        CutSpikes(Ring({{5, 20}, {4.92, 18}, {0, 18}, {0, 0}, {10, 0}, {10, 18}, {5.08, 18}}));
    ASSERT_EQ(cut.count, 8);
    const double l = std::hypot(0.08, 2), o = l / 2;
    const double toC = std::atan2(18 - 20, 4.92 - 5);
    EXPECT_NEAR(cut.segment[0].x1, 5 + o * std::cos(toC), 1e-12);
    EXPECT_NEAR(cut.segment[0].y1, 20 + o * std::sin(toC), 1e-12);
    ExpectRingClosed(cut);
}

TEST(OffsetContour, ItemWithANeedleStillOffsets) {
    const TOneShapeData item =
        Item({Polyline({{0, 0}, {10, 0}, {10, 10}, {5.4, 10}, {5, 20}, {4.6, 10}, {0, 10}}, true)});
    const TOneShapeData in = Offset(item, -1);
    // The needle is 0.8 wide at its base, too narrow for an inset of 1 from both sides, so nothing
    // of it may remain at y = 10 or above.
    ASSERT_EQ(in.SbpCount, 1);
    for (const TNodeData& n : in.Sbp[0].Node) {
        EXPECT_TRUE(PointInShapeRecord(item, n.X, n.Y)) << n.X << ", " << n.Y;
        EXPECT_LT(n.Y, 10);
    }
    const TOneShapeData out = Offset(item, 1);
    ASSERT_EQ(out.SbpCount, 1);
    // The cut lies about 0.2 below the tip, at y = 19.8, and moves out by 1 to about 20.8, which
    // is why the top is expected between 20 and 21.
    double top = -1e9;
    for (const TNodeData& n : out.Sbp[0].Node) top = std::max(top, n.Y);
    EXPECT_GT(top, 20); // the cut tip grows outward, not into a mitre kilometres long
    EXPECT_LT(top, 21);
}

TEST(OffsetContour, FlattenedCircleOffsetsByTheDistance) {
    // A circle of radius 10 from four smooth points, flattened as the along-curve tool does.
    const double k = 10 * 0.5522847498;
    const TOneShapeData circle =
        tools::FlattenedPath({tools::Smooth(10, 0, 10, -k, 10, k), tools::Smooth(0, 10, k, 10, -k, 10),
                              tools::Smooth(-10, 0, -10, k, -10, -k), tools::Smooth(0, -10, -k, -10, k, -10)},
                             true);
    // More than 16 nodes shows that the four curves were really flattened and the offset works on
    // a fine polygon.
    ASSERT_GT(circle.Sbp[0].NodeCount, 16);
    for (double d : {-1.0, -4.0, 1.0, 3.0}) {
        const TOneShapeData r = Offset(circle, d);
        ASSERT_EQ(r.SbpCount, 1) << d;
        ExpectClosedLoop(r.Sbp[0]);
        // The polygon only approximates the circle, so a node may miss the ideal radius by 0.05.
        for (const TNodeData& n : r.Sbp[0].Node) EXPECT_NEAR(std::hypot(n.X, n.Y), 10 + d, 0.05) << d;
    }
}

TEST(OffsetContour, ConcaveCornerIsTrimmedOnTheOutside) {
    // An L shape: its inner corner gets trimmed pieces on the outset and a mitre on the inset.
    const TOneShapeData item = Item({Polyline({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true)});
    // The inner corner (4, 4) moves to (5, 5) on the outset and to (3, 3) on the inset. Both
    // results keep six corners.
    const TOneShapeData out = Offset(item, 1);
    ASSERT_EQ(out.SbpCount, 1);
    EXPECT_EQ(Corners(out.Sbp[0]),
              (std::vector<TXY>{{-1, -1}, {-1, 11}, {5, 5}, {5, 11}, {11, -1}, {11, 5}}));
    const TOneShapeData in = Offset(item, -1);
    ASSERT_EQ(in.SbpCount, 1);
    EXPECT_EQ(Corners(in.Sbp[0]), (std::vector<TXY>{{1, 1}, {1, 9}, {3, 3}, {3, 9}, {9, 1}, {9, 3}}));
}

TEST(OffsetContour, PointInShapeRecordIsEvenOdd) {
    const TOneShapeData item = Item({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, false)});
    // (1, 1) lies in the material, (5, 5) in the hole, where two contours surround it and the even
    // count means outside.
    EXPECT_TRUE(PointInShapeRecord(item, 1, 1));
    EXPECT_FALSE(PointInShapeRecord(item, 5, 5));
    EXPECT_FALSE(PointInShapeRecord(item, 11, 5));
    // Unlike the shape model's test, a polyline that is not closed still counts.
    const TOneShapeData open = Item({Polyline({{10, 0}, {0, 0}, {0, 10}}, false)});
    // The missing side from (0, 10) back to (10, 0) is taken as drawn, and (2, 2) lies within that
    // triangle.
    EXPECT_TRUE(PointInShapeRecord(open, 2, 2));
}

} // namespace
