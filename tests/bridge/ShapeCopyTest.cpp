// Copies of the polylines alone, and the shape model's load and unload.
#include "bridge/ShapeFixtures.h"
#include "common/UnitGlobalProbe.h"

namespace {

using namespace shapes;
using ShapeCopyTest = ShapeModelTest;

// An item with every field set, flattened.
TOneShapeData FullItem() {
    // The values differ from the defaults so that a field copied by mistake shows up. Flattening
    // comes last and fills the nodes, integer points and boxes as well. The caller gets a copy,
    // while ShapeData keeps the original for tests that work on the global selection.
    Select({Item({Polygon({{0, 0}, {10, 0}, {10, 10}}), PathSubpath({Corner(1, 1), Corner(2, 2)}, false)})});
    TOneShapeData& item = ShapeData.Shape[0];
    item.Color = 0x00FF80;
    item.Name = u"Star";
    item.Sbp[0].Length = 34;
    item.Sbp[0].Attr = 3;
    item.Sbp[0].Evenodd = true;
    item.Sbp[0].Area = 50;
    item.Sbp[0].Direction = -1;
    item.Sbp[0].BezierORDEREDCount = 1;
    item.Sbp[0].BezierORDERED = {Corner(0, 0)};
    item.Sbp[0].SegmentCount = 1;
    item.Sbp[0].Segment = {TSegmentData{0, 0, 10, 0, 0, 0, 10, 0, 0}};
    FlattenShapes(5, 0.001);
    return item;
}

void ExpectOnlyNodes(const TSbpData& copy, const TSbpData& source) {
    EXPECT_EQ(copy.NodeCount, source.NodeCount);
    EXPECT_EQ(copy.Node, source.Node);
    // Equal contents at different addresses: the nodes were copied, not shared.
    EXPECT_NE(copy.Node.data(), source.Node.data());
    EXPECT_EQ(copy.Attr, 0);
    EXPECT_EQ(copy.Length, 0);
    EXPECT_FALSE(copy.Closed);
    EXPECT_FALSE(copy.Evenodd);
    EXPECT_FALSE(copy.IsCurve);
    EXPECT_TRUE(copy.OriginalPath.IsEmpty());
    EXPECT_FALSE(copy.IsOutside);
    EXPECT_EQ(copy.Area, 0);
    EXPECT_EQ(copy.Direction, 0);
    EXPECT_EQ(copy.BezierCount, 0);
    EXPECT_TRUE(copy.Bezier.empty());
    EXPECT_EQ(copy.BezierINTCount, 0);
    EXPECT_TRUE(copy.BezierINT.empty());
    EXPECT_EQ(copy.BezierORDEREDCount, 0);
    EXPECT_TRUE(copy.BezierORDERED.empty());
    EXPECT_EQ(copy.SegmentCount, 0);
    EXPECT_TRUE(copy.Segment.empty());
    EXPECT_EQ(copy.BoundBox, TBoundRect{});
}

// The colour is dropped here along with the item's other fields; it is the copy of a whole
// selection that carries colours over.
TEST_F(ShapeCopyTest, ItemCopyHoldsOnlyThePolylines) {
    const TOneShapeData source = FullItem();
    const TOneShapeData copy = CopyShapeNodes(source);
    ASSERT_EQ(copy.SbpCount, 2);
    ASSERT_EQ(copy.Sbp.size(), 2u);
    for (int j = 0; j < 2; ++j) ExpectOnlyNodes(copy.Sbp[j], source.Sbp[j]);
    EXPECT_EQ(copy.Color, 0);
    EXPECT_TRUE(copy.Name.empty());
    EXPECT_FALSE(copy.Enabled);
    EXPECT_EQ(copy.Length, 0);
    EXPECT_EQ(copy.BoundBox, TBoundRect{});
    EXPECT_TRUE(copy.OriginalShape.IsEmpty());
}

// Independence is checked both ways: changing and growing the copy must leave the source as it
// was, and clearing the source must leave the copy's two nodes in place.
TEST_F(ShapeCopyTest, CopySharesNoStorage) {
    FullItem();
    TOneShapeData copy = CopyShapeNodes(ShapeData.Shape[0]);
    const TNodeDataArr before = ShapeData.Shape[0].Sbp[0].Node;
    copy.Sbp[0].Node[0].X = 99;
    copy.Sbp[0].Node.push_back({});
    EXPECT_EQ(ShapeData.Shape[0].Sbp[0].Node, before);
    ShapeData.Shape[0].Sbp[1].Node.clear();
    EXPECT_EQ(copy.Sbp[1].NodeCount, 2);
    EXPECT_EQ(copy.Sbp[1].Node.size(), 2u);
}

TEST_F(ShapeCopyTest, SelectionCopyKeepsColoursOfItemsWithSubpaths) {
    FullItem();
    TOneShapeData empty = Item({});
    empty.Color = 0x0000FF;
    ShapeData.Shape.push_back(empty);
    // The count is a separate field and does not follow the vector, so it has to be raised
    // together with push_back.
    ShapeData.count = 2;
    ShapeData.FileName = u"z:\\home\\ann\\star.ai";
    ShapeData.NotCurves = 1;
    ShapeData.PageSizeX = 210;
    ShapeData.PageSizeY = 297;
    ShapeData.PageOriginX = 5;
    ShapeData.PageOriginY = 6;

    // Colour is the only item field that survives besides the polylines, and only where there are
    // subpaths: the first item keeps 0x00FF80, while the 0x0000FF of the empty one becomes 0. File
    // name, page size, origin and boxes return to their defaults.
    const TShapeData copy = CopyShapeDataNodes(ShapeData);
    ASSERT_EQ(copy.count, 2);
    ASSERT_EQ(copy.Shape.size(), 2u);
    EXPECT_EQ(copy.Shape[0].Color, 0x00FF80);
    EXPECT_EQ(copy.Shape[1].Color, 0); // no subpaths: no colour
    EXPECT_EQ(copy.Shape[1].SbpCount, 0);
    for (int j = 0; j < 2; ++j) ExpectOnlyNodes(copy.Shape[0].Sbp[j], ShapeData.Shape[0].Sbp[j]);
    for (const TOneShapeData& item : copy.Shape) {
        EXPECT_TRUE(item.Name.empty());
        EXPECT_FALSE(item.Enabled);
        EXPECT_EQ(item.Length, 0);
        EXPECT_EQ(item.BoundBox, TBoundRect{});
        EXPECT_TRUE(item.OriginalShape.IsEmpty());
    }
    EXPECT_TRUE(copy.FileName.empty());
    EXPECT_EQ(copy.NotCurves, 0);
    EXPECT_EQ(copy.PageSizeX, 0);
    EXPECT_EQ(copy.PageSizeY, 0);
    EXPECT_EQ(copy.PageOriginX, 0);
    EXPECT_EQ(copy.PageOriginY, 0);
    EXPECT_EQ(copy.BoundBox, TBoundRect{});
}

TEST(ShapeModelLifecycleTest, UnloadReleasesTheSelectionAndTheBuffer) {
    CollectorFormInitialization();
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(ShapeData.Shape.empty());
    FullItem();
    ShapeData.FileName = u"z:\\tmp\\a.ai";
    ASSERT_GT(FlattenPoints.capacity(), 0u);
    AIFilePoints.assign(3, TPoint{1, 2});

    CollectorFormFinalization();
    EXPECT_TRUE(kesptest::HoldsNoValue(ShapeData));
    EXPECT_EQ(FlattenPointCount, 0);
    EXPECT_TRUE(kesptest::HoldsNoValue(FlattenPoints));
    EXPECT_TRUE(kesptest::HoldsNoValue(AIFilePoints));
}

} // namespace
