// Flattening of the whole selection: integer points, polylines, boxes, lengths, outer contours.
#include "bridge/ShapeFixtures.h"

#include "rtl/System.h"

namespace {

using namespace shapes;
using FlattenShapesTest = ShapeModelTest;

// An anchor's node carries the anchor's position in its subpath's Bezier array. The repeated first
// anchor of a closed path counts as a position of its own.
TNodeData Key(double x, double y, int32_t index) {
    return {x, y, true, index};
}
// Points added by subdivision belong to no anchor, so they carry -1.
TNodeData Inserted(double x, double y) {
    return {x, y, false, -1};
}

// Two arches in mm whose subdivision is exact: the first bulges up, the second down.
TSbpData TwoArches() {
    // Handles and anchors are multiples of 256, so the repeated halving loses no bits and the
    // tests can compare nodes with exact equality. The shared anchor at (256, 0) has its handles
    // on opposite sides, which turns the second arch downward.
    return PathSubpath(
        {Smooth(0, 0, 0, 0, 0, 256), Smooth(256, 0, 256, 256, 256, -256), Smooth(512, 0, 512, -256, 512, 0)},
        false);
}

// The integer unit is 1/10000 mm: 1.23456789 becomes 12345 and -12.5 becomes -125000. The small
// values separate truncation from its alternatives: -0.00019 is -1.9 units and gives -1, where
// rounding or flooring would give -2. Type_ is carried over unscaled.
TEST_F(FlattenShapesTest, ScalingTruncatesTowardZero) {
    TBezierNodeData p = Smooth(-0.00005, 0.00019, -0.00019, 0.0003, 1.23456789, -12.5);
    p.Type_ = 7;
    Select({Item({PathSubpath({p}, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    ASSERT_EQ(s.BezierINTCount, 1);
    ASSERT_EQ(s.BezierINT.size(), 1u);
    // 0.0003 mm is 2.9999999999999996 units in doubles: truncated to 2.
    EXPECT_EQ(s.BezierINT[0], (TBezierINTNodeData{0, 1, -1, 2, 12345, -125000, 7}));
}

// 300000 mm would be 3,000,000,000 units, above the signed 32-bit maximum of 2,147,483,647. The
// conversion has to raise instead of wrapping to a negative coordinate.
TEST_F(FlattenShapesTest, CoordinatesOutsideTheIntegerRangeRaise) {
    Select({Item({Polygon({{0, 0}, {300000, 0}, {0, 1}})})});
    EXPECT_THROW(FlattenShapes(5, 0.001), rtl::ERangeError);
}

// Corner puts both handles on the anchor, so the segment is a plain line and subdivision would
// only add points on it.
TEST_F(FlattenShapesTest, StraightSegmentAddsOnlyItsEndAnchor) {
    Select({Item({PathSubpath({Corner(0, 0), Corner(10, 0)}, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    EXPECT_EQ(s.NodeCount, 2);
    EXPECT_EQ(s.Node, (TNodeDataArr{Key(0, 0, 0), Key(10, 0, 1)}));
}

// The handle leaving (0, 0) is retracted, but the one arriving at (10, 0) sits at (5, 5) and bends
// the segment. Treating it as straight would need both handles retracted. Only the ends are
// compared exactly, because the number of points between them depends on the tolerance.
TEST_F(FlattenShapesTest, OneRetractedHandleIsNotStraight) {
    Select({Item({PathSubpath({Corner(0, 0), Smooth(10, 0, 5, 5, 10, 0)}, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    EXPECT_GT(s.NodeCount, 2);
    EXPECT_EQ(s.Node.front(), Key(0, 0, 0));
    EXPECT_EQ(s.Node.back(), Key(10, 0, 1));
}

// With no segment to walk, the single anchor must still produce its node, and the box shrinks to
// that point instead of staying empty.
TEST_F(FlattenShapesTest, OnePointSubpathGivesOneNode) {
    Select({Item({PathSubpath({Corner(3.5, -2)}, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    EXPECT_EQ(s.Node, (TNodeDataArr{Key(3.5, -2, 0)}));
    EXPECT_EQ(s.BoundBox, (TBoundRect{3.5, 3.5, -2, -2}));
}

// Polygon stores the first corner again at the end, so the closing node has the coordinates of
// node 0 but index 4.
TEST_F(FlattenShapesTest, ClosedPathEndsOnItsFirstNode) {
    Select({Item({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    EXPECT_EQ(s.Node,
              (TNodeDataArr{Key(0, 0, 0), Key(10, 0, 1), Key(10, 10, 2), Key(0, 10, 3), Key(0, 0, 4)}));
}

// A tolerance of 1e12 accepts any curve as flat, so depth 1 alone decides how many points appear:
// two per arch.
TEST_F(FlattenShapesTest, AnchorsKeepTheirIndexAndInsertedPointsAreMarked) {
    Select({Item({TwoArches()})});
    FlattenShapes(1, 1e12);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    // The inserted points lie at a quarter and three quarters of each arch. For the first, x = 36
    // + 4 = 40 and y = 108 + 36 = 144 at parameter 1/4. The arch's middle, (128, 192), is not
    // among the nodes, which is why the box stops at 144.
    EXPECT_EQ(s.Node, (TNodeDataArr{Key(0, 0, 0), Inserted(40, 144), Inserted(216, 144), Key(256, 0, 1),
                                    Inserted(296, -144), Inserted(472, -144), Key(512, 0, 2)}));
    EXPECT_EQ(s.NodeCount, 7);
    // The box holds the polyline, not the handles.
    EXPECT_EQ(s.BoundBox, (TBoundRect{0, 512, -144, 144}));
}

// The depth limit wins over the tolerance: 0.001 would ask for many points on these arches, yet
// none is inserted.
TEST_F(FlattenShapesTest, DepthZeroKeepsOnlyTheAnchors) {
    Select({Item({TwoArches()})});
    FlattenShapes(0, 0.001);
    EXPECT_EQ(ShapeData.Shape[0].Sbp[0].Node, (TNodeDataArr{Key(0, 0, 0), Key(256, 0, 1), Key(512, 0, 2)}));
}

// An item's length is the sum of the Length values already stored in its subpaths, 10.5 + 2.25 =
// 12.75, not a measurement of the polylines. The preset 99 and 5 must be overwritten, not added
// to.
TEST_F(FlattenShapesTest, BoxesAndLengthsOfItemsAndSelection) {
    TSbpData arches = TwoArches();
    arches.Length = 10.5;
    TSbpData square = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    square.Length = 2.25;
    TOneShapeData first = Item({arches, square});
    first.BoundBox = {-1000, 1000, -1000, 1000}; // as collected: replaced by the polylines' box
    first.Length = 99;
    TOneShapeData empty = Item({});
    empty.Length = 5;
    Select({first, Item({Polygon({{600, -300}, {610, -300}, {610, -290}})}), empty});
    ShapeData.BoundBox = {-1000, 1000, -1000, 1000};
    FlattenShapes(1, 1e12);

    EXPECT_EQ(ShapeData.Shape[0].BoundBox, (TBoundRect{0, 512, -144, 144}));
    EXPECT_DOUBLE_EQ(ShapeData.Shape[0].Length, 12.75);
    EXPECT_EQ(ShapeData.Shape[1].BoundBox, (TBoundRect{600, 610, -300, -290}));
    EXPECT_EQ(ShapeData.Shape[1].Length, 0);
    // An item without subpaths keeps the empty box and no length.
    EXPECT_EQ(ShapeData.Shape[2].BoundBox, EmptyBoundRect());
    EXPECT_EQ(ShapeData.Shape[2].Length, 0);
    // Left and top come from the arches, right and bottom from the triangle. The item without
    // subpaths must not pull the union toward any point.
    EXPECT_EQ(ShapeData.BoundBox, (TBoundRect{0, 610, -300, 144}));
}

TEST_F(FlattenShapesTest, EmptySelectionGetsTheEmptyBox) {
    ShapeData.BoundBox = {1, 2, 3, 4};
    FlattenShapes(5, 0.001);
    EXPECT_EQ(ShapeData.BoundBox, EmptyBoundRect());
}

// Closed is set although there is no first anchor to return to. The item's box then comes from the
// triangle alone.
TEST_F(FlattenShapesTest, SubpathWithoutPointsGetsNoNodes) {
    TSbpData none;
    none.Closed = true;
    Select({Item({none, Polygon({{0, 0}, {4, 0}, {4, 4}})})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    EXPECT_EQ(s.NodeCount, 0);
    EXPECT_TRUE(s.Node.empty());
    EXPECT_EQ(s.BoundBox, EmptyBoundRect());
    EXPECT_EQ(ShapeData.Shape[0].BoundBox, (TBoundRect{0, 4, 0, 4}));
}

// The node and integer arrays are rebuilt on each call; appending to them would double their
// contents. The saved item is a copy by value, so the second call cannot alter it.
TEST_F(FlattenShapesTest, SecondCallGivesTheSameResult) {
    Select({Item({TwoArches(), Polygon({{0, 0}, {10, 0}, {10, 10}})})});
    FlattenShapes(5, 0.001);
    const TOneShapeData before = ShapeData.Shape[0];
    FlattenShapes(5, 0.001);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(ShapeData.Shape[0].Sbp[j].Node, before.Sbp[j].Node);
        EXPECT_EQ(ShapeData.Shape[0].Sbp[j].BezierINT, before.Sbp[j].BezierINT);
        EXPECT_EQ(ShapeData.Shape[0].Sbp[j].IsOutside, before.Sbp[j].IsOutside);
    }
    EXPECT_EQ(ShapeData.Shape[0].BoundBox, before.BoundBox);
}

// The results follow the parity of the closed contours around a subpath's first node: (2, 2) lies
// inside one and is a hole, (4, 4) lies inside two and is outer again.
TEST_F(FlattenShapesTest, OuterContoursHolesAndIslands) {
    TSbpData open = PathSubpath({Corner(3, 3), Corner(7, 7)}, false);
    Select({Item({
        Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), // outer contour
        Polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}),     // hole
        Polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}),     // island in the hole
        Polygon({{20, 0}, {30, 0}, {30, 10}}),         // beside, boxes apart
        open,                                          // open paths are never holes
    })});
    FlattenShapes(5, 0.001);
    const TSbpDataArr& s = ShapeData.Shape[0].Sbp;
    EXPECT_TRUE(s[0].IsOutside);
    EXPECT_FALSE(s[1].IsOutside);
    EXPECT_TRUE(s[2].IsOutside);
    EXPECT_TRUE(s[3].IsOutside);
    EXPECT_TRUE(s[4].IsOutside);
}

TEST_F(FlattenShapesTest, OnlyOverlappingBoxesAreTested) {
    // A closed path that does not come back to its start: a vertical stroke at x = 0. A first node
    // to its right crosses it once, but only a subpath whose box overlaps the stroke's is tested.
    TSbpData stroke = PathSubpath({Corner(0, 0), Corner(0, 10)}, false);
    // Set by hand because PathSubpath with closed = true would append the first point. The stroke
    // would then run up and back down, giving two crossings instead of one.
    stroke.Closed = true;
    Select(
        {Item({stroke, Polygon({{5, 2}, {5, 8}, {-1, 8}, {-1, 2}}), Polygon({{20, 2}, {30, 2}, {30, 8}})})});
    // The second subpath's box spans x from -1 to 5 and overlaps the stroke. The third starts at
    // (20, 2), also right of the stroke and within its height, so only the box test keeps it from
    // counting as a hole.
    FlattenShapes(5, 0.001);
    const TSbpDataArr& s = ShapeData.Shape[0].Sbp;
    EXPECT_FALSE(s[1].IsOutside);
    EXPECT_TRUE(s[2].IsOutside);
}

// The triangle lies inside the square, but nesting is judged only among the subpaths of one item.
TEST_F(FlattenShapesTest, SubpathsOfOtherItemsAreNotHoles) {
    Select(
        {Item({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}), Item({Polygon({{2, 2}, {8, 2}, {8, 8}})})});
    FlattenShapes(5, 0.001);
    EXPECT_TRUE(ShapeData.Shape[1].Sbp[0].IsOutside);
}

} // namespace
