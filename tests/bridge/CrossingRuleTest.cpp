// The even-odd crossing rule and the inside tests built on it.
#include "bridge/ShapeFixtures.h"

namespace {

using namespace shapes;

struct EdgeCase {
    const char* Name;
    double XA, YA, XB, YB; // the edge
    double PX, PY;         // the point
    int32_t Crossings;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.Name; }
};

class CrossingRule : public testing::TestWithParam<EdgeCase> {};

TEST_P(CrossingRule, OneEdge) {
    const EdgeCase& c = GetParam();
    const TNodeDataArr edge = {{c.XA, c.YA, true, 0}, {c.XB, c.YB, true, 1}};
    EXPECT_EQ(CrossingCount(edge, 2, c.PX, c.PY), c.Crossings) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingRule,
    testing::Values(EdgeCase{"edge left of the point", 0, 0, 10, 10, 11, 5, 1},
                    EdgeCase{"point right of the edge's line", 0, 0, 10, 10, 6, 5, 1},
                    EdgeCase{"point left of the edge's line", 0, 0, 10, 10, 4, 5, 0},
                    EdgeCase{"point on the edge", 0, 0, 10, 10, 5, 5, 0},
                    EdgeCase{"reversed edge", 10, 10, 0, 0, 6, 5, 1},
                    EdgeCase{"edge below the point's height", 0, 0, 10, 4, 20, 5, 0},
                    EdgeCase{"edge above the point's height", 0, 6, 10, 10, 20, 5, 0},
                    // A vertex at the point's height belongs to the edge that has it as its upper end.
                    EdgeCase{"vertex is the upper end", 0, 0, 5, 5, 10, 5, 1},
                    EdgeCase{"vertex is the upper end, reversed", 5, 5, 0, 0, 10, 5, 1},
                    EdgeCase{"vertex is the lower end", 5, 5, 0, 10, 10, 5, 0},
                    EdgeCase{"vertex is the lower end, reversed", 0, 10, 5, 5, 10, 5, 0},
                    EdgeCase{"horizontal edge at the point's height", 0, 5, 10, 5, 20, 5, 0},
                    // The nudged upper end (10, 5.0001) moves the edge's x on y = 5 to 50 / 5.0001 = 9.99980.
                    EdgeCase{"right of the nudged edge", 0, 0, 10, 5, 9.9999, 5, 1},
                    EdgeCase{"left of the nudged edge", 0, 0, 10, 5, 9.99975, 5, 0}));

TEST(CrossingRuleTest, VertexHeightCountsOnceAlongAPolygon) {
    // A diamond whose side corners lie at the point's height: one crossing to its left.
    const TNodeDataArr diamond = {{0, 0}, {5, 5}, {0, 10}, {-5, 5}, {0, 0}};
    EXPECT_EQ(CrossingCount(diamond, 5, 1, 5), 1);
    EXPECT_EQ(CrossingCount(diamond, 5, 6, 5), 2);
    EXPECT_EQ(CrossingCount(diamond, 5, -6, 5), 0);
    // Only the first n nodes are edges.
    EXPECT_EQ(CrossingCount(diamond, 3, 6, 5), 1);
    EXPECT_EQ(CrossingCount(diamond, 1, 6, 5), 0);
}

using PointInSubpathTest = ShapeModelTest;

struct InsideCase {
    const char* Name;
    TSbpData Subpath;
    double X, Y;
    bool Inside;
    friend void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.Name; }
};

class PointInSubpathCases : public ShapeModelTest, public testing::WithParamInterface<InsideCase> {};

TEST_P(PointInSubpathCases, Inside) {
    const InsideCase& c = GetParam();
    Select({Item({c.Subpath})});
    EXPECT_EQ(PointInSubpath(0, 0, c.X, c.Y), c.Inside) << c.Name;
}

const TSbpData Square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

INSTANTIATE_TEST_SUITE_P(
    Cases, PointInSubpathCases,
    testing::Values(InsideCase{"inside", Square, 5, 5, true}, InsideCase{"outside", Square, 15, 5, false},
                    // On the box's top edge the left side's upper end is nudged, so the point counts inside;
                    // on the bottom edge it does not.
                    InsideCase{"on the top edge", Square, 5, 10, true},
                    InsideCase{"on the bottom edge", Square, 5, 0, false},
                    InsideCase{"just above the box", Square, 5, 10.000001, false},
                    InsideCase{"smallest: a triangle closed on its first node",
                               Polyline({{0, 0}, {10, 0}, {0, 10}, {0, 0}}), 2, 2, true},
                    InsideCase{"three nodes never contain", Polyline({{0, 0}, {10, 0}, {0, 0}}), 5, 0, false},
                    InsideCase{"open polyline never contains",
                               Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.001}}), 5, 5, false},
                    // The box decides first: a polyline whose recorded box is smaller than its nodes.
                    InsideCase{"outside the recorded box",
                               [] {
                                   TSbpData s = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
                                   s.BoundBox.Right = 4;
                                   return s;
                               }(),
                               5, 5, false}));

TEST_F(PointInSubpathTest, UsesTheFlattenedPolyline) {
    // A closed path of two arches: the polyline, not the chord, bounds it.
    Select({Item({PathSubpath({Smooth(0, 0, 0, -256, 0, 256), Smooth(256, 0, 256, 256, 256, -256)}, true)})});
    FlattenShapes(5, 0.001);
    EXPECT_TRUE(PointInSubpath(0, 0, 128, 150));
    EXPECT_TRUE(PointInSubpath(0, 0, 128, -150));
    EXPECT_FALSE(PointInSubpath(0, 0, 128, 200));
}

using PointInShapeTest = ShapeModelTest;

TEST_F(PointInShapeTest, HolesAndIslandsFlipTheResult) {
    Select({Item({
        Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}),
        Polyline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}),
        Polyline({{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}),
    })});
    EXPECT_TRUE(PointInShape(0, 1, 5));
    EXPECT_FALSE(PointInShape(0, 3, 5));
    EXPECT_TRUE(PointInShape(0, 5, 5));
    EXPECT_FALSE(PointInShape(0, 11, 5));
}

TEST_F(PointInShapeTest, BoundingRectanglesNeverCount) {
    TSbpData rectangle = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    rectangle.IsCurve = false;
    TSbpData path = Polyline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}});
    Select({Item({rectangle}), Item({rectangle, path})});
    EXPECT_FALSE(PointInShape(0, 5, 5));
    // the rectangle is no outer contour for the path inside it
    EXPECT_TRUE(PointInShape(1, 5, 5));
    EXPECT_FALSE(PointInShape(1, 1, 5));
}

TEST_F(PointInShapeTest, ItemWithoutSubpaths) {
    Select({Item({})});
    EXPECT_FALSE(PointInShape(0, 0, 0));
}

} // namespace
