// The offset entry of the stone tools and the subpath copy the viewer works on.
#include "ToolFixtures.h"
#include "tools/offset/OffsetCurveForm.h"
#include "tools/offset/OffsetCurveMaker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tools::Item;
using tools::Nodes;
using tools::Rect;
using tools::TXY;

// An item with every field a caller might have set beside the subpaths.
TOneShapeData SquareWithFields() {
    TOneShapeData item = Item({Rect(0, 0, 10, 10)});
    item.Color = 0x00FF8040;
    item.Name = u"Star 1";
    item.Length = 40;
    item.BoundBox = {0, 10, 0, 10};
    return item;
}

// A result record as a caller leaves it: fields of its own and subpaths of an earlier call.
TOneShapeData UsedResult() {
    TOneShapeData r = Item({Rect(50, 50, 60, 60), Rect(70, 70, 80, 80)});
    r.Color = 0x123456;
    r.Name = u"kept";
    r.BoundBox = {1, 2, 3, 4};
    r.Length = 9.5;
    r.Enabled = true;
    return r;
}

void ExpectCallerFieldsKept(const TOneShapeData& r) {
    EXPECT_EQ(r.Color, 0x123456);
    EXPECT_EQ(r.Name, u"kept");
    EXPECT_EQ(r.BoundBox, (TBoundRect{1, 2, 3, 4}));
    EXPECT_EQ(r.Length, 9.5);
    EXPECT_TRUE(r.Enabled);
}

struct EntryCase {
    const char* Name;
    double Distance;
    int32_t SbpCount;
};

class OffsetEntryTest : public testing::TestWithParam<EntryCase> {};

// With the viewer off the entry is the offset itself: the same loops as MakeOffset, in place of
// whatever the result held, the result's other fields untouched.
TEST_P(OffsetEntryTest, IsTheOffsetAndKeepsTheCallersFields) {
    const EntryCase& c = GetParam();
    const TOneShapeData shape = SquareWithFields();
    TOneShapeData expected;
    MakeOffset(shape, c.Distance, expected);

    TOneShapeData result = UsedResult();
    OffsetShape(result, shape, c.Distance, false);

    ASSERT_EQ(result.SbpCount, c.SbpCount);
    ASSERT_EQ(result.Sbp.size(), static_cast<size_t>(c.SbpCount));
    for (int32_t k = 0; k < c.SbpCount; ++k) EXPECT_EQ(Nodes(result.Sbp[k]), Nodes(expected.Sbp[k]));
    ExpectCallerFieldsKept(result);
}

INSTANTIATE_TEST_SUITE_P(Distances, OffsetEntryTest,
                         testing::Values(EntryCase{"Inside", -1, 1}, EntryCase{"Outside", 1, 1},
                                         EntryCase{"Zero", 0, 0},
                                         EntryCase{"InsetBeyondHalfTheWidth", -6, 0}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return info.param.Name; });

TEST(OffsetEntry, InsideOffsetOfASquareIsTheSmallerSquare) {
    TOneShapeData result = OffsetShape(SquareWithFields(), -1, false);
    ASSERT_EQ(result.SbpCount, 1);
    const std::vector<TXY> nodes = Nodes(result.Sbp[0]);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes.front(), nodes.back());
    for (const auto& [x, y] : nodes) {
        EXPECT_TRUE(std::abs(x - 1) < 1e-9 || std::abs(x - 9) < 1e-9) << x;
        EXPECT_TRUE(std::abs(y - 1) < 1e-9 || std::abs(y - 9) < 1e-9) << y;
    }
    // The value form starts from an empty record.
    EXPECT_TRUE(result.Name.empty());
    EXPECT_EQ(result.Color, 0);
}

TEST(OffsetEntry, TheViewerWayLeavesTheResultAloneAndOpensTheViewer) {
    const TOneShapeData shape = SquareWithFields();
    TOneShapeData result = UsedResult();
    OffsetViewerProc = nullptr;
    OffsetShape(result, shape, -1, true);
    EXPECT_EQ(result.SbpCount, 2);

    static int calls;
    static int32_t seenSubpaths;
    calls = 0;
    OffsetViewerProc = [](const TOneShapeData& s) {
        ++calls;
        seenSubpaths = s.SbpCount;
    };
    OffsetShape(result, shape, -1, true);
    OffsetViewerProc = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenSubpaths, 1);
    EXPECT_EQ(result.SbpCount, 2);
    EXPECT_EQ(Nodes(result.Sbp[0]), Nodes(Rect(50, 50, 60, 60)));
    ExpectCallerFieldsKept(result);
}

TEST(CopySubpaths, CopiesTheSubpathsAloneWithArraysOfTheirOwn) {
    TOneShapeData source = SquareWithFields();
    source.Sbp.push_back(Rect(20, 20, 30, 30));
    source.Sbp.push_back(Rect(40, 40, 45, 45)); // beyond the count: no subpath of the item
    source.SbpCount = 2;
    source.Sbp[0].Closed = true;
    source.Sbp[0].Bezier = {tools::Corner(0, 0), tools::Corner(10, 0)};
    source.Sbp[0].BezierCount = 2;

    TOneShapeData copy = CopySubpaths(source);
    ASSERT_EQ(copy.SbpCount, 2);
    ASSERT_EQ(copy.Sbp.size(), 2u);
    EXPECT_EQ(Nodes(copy.Sbp[1]), Nodes(Rect(20, 20, 30, 30)));
    EXPECT_TRUE(copy.Sbp[0].Closed);
    EXPECT_TRUE(copy.Sbp[0].IsOutside);
    EXPECT_EQ(copy.Sbp[0].BezierCount, 2);
    EXPECT_EQ(copy.Sbp[0].BoundBox, source.Sbp[0].BoundBox);
    // The item's own fields stay empty.
    EXPECT_TRUE(copy.Name.empty());
    EXPECT_EQ(copy.Color, 0);
    EXPECT_EQ(copy.Length, 0);
    EXPECT_EQ(copy.BoundBox, TBoundRect());
    EXPECT_FALSE(copy.Enabled);

    copy.Sbp[0].Node[0].X = 99;
    EXPECT_EQ(source.Sbp[0].Node[0].X, 0);
}

} // namespace
