// The nearest point of a subpath's polyline and its offset along it.
#include "bridge/ShapeFixtures.h"

#include <cmath>

namespace {

using namespace shapes;

struct NearestCase {
    const char* Name;
    TSbpData Subpath;
    double X, Y;
    TNearestPoint Expected;
    friend void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.Name; }
};

class NearestPointCases : public ShapeModelTest, public testing::WithParamInterface<NearestCase> {};

TEST_P(NearestPointCases, Result) {
    const NearestCase& c = GetParam();
    Select({Item({c.Subpath})});
    const TNearestPoint r = NearestPointOnSubpath(0, 0, c.X, c.Y);
    EXPECT_NEAR(r.X, c.Expected.X, 1e-12) << c.Name;
    EXPECT_NEAR(r.Y, c.Expected.Y, 1e-12) << c.Name;
    EXPECT_NEAR(r.Distance, c.Expected.Distance, 1e-12) << c.Name;
    EXPECT_NEAR(r.Offset, c.Expected.Offset, 1e-12) << c.Name;
}

const TSbpData Corner = Polyline({{0, 0}, {10, 0}, {10, 10}});

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestPointCases,
    testing::Values(
        NearestCase{"beyond the end", Corner, 10, 15, {10, 10, 5, 20}},
        NearestCase{"before the start", Corner, -3, -4, {0, 0, 5, 0}},
        NearestCase{"beside the first edge", Corner, 4, -3, {4, 0, 3, 4}},
        NearestCase{"beside the second edge", Corner, 13, 6, {10, 6, 3, 16}},
        NearestCase{"outside the corner", Corner, 12, -2, {10, 0, std::sqrt(8.0), 10}},
        NearestCase{"on the polyline", Corner, 10, 2.5, {10, 2.5, 0, 12.5}},
        // equally near both edges: the first along the polyline wins
        NearestCase{"tie", Corner, 5, 5, {5, 0, 5, 5}},
        NearestCase{"tie at two vertices",
                    Polyline({{0, 0}, {0, 10}, {20, 10}, {20, 0}}),
                    10,
                    -5,
                    {0, 0, std::sqrt(125.0), 0}},
        // (5, 0) comes first; (-5, 0) is as near, as the end of one edge and the start of the next
        NearestCase{"tie at an edge's start",
                    Polyline({{5, 0}, {10, 0}, {10, 100}, {-10, 100}, {-5, 0}, {-10, 0}}),
                    0,
                    0,
                    {5, 0, 5, 0}},
        NearestCase{"zero-length edges are skipped",
                    Polyline({{0, 0}, {5, 0}, {5, 0}, {5, 0}, {10, 0}}),
                    7,
                    2,
                    {7, 0, 2, 7}},
        NearestCase{"one node finds nothing", Polyline({{1, 1}}), 1, 1, {0, 0, 2147483647.0, 0}},
        NearestCase{"no nodes", Polyline({}), 1, 1, {0, 0, 2147483647.0, 0}},
        // an edge shorter than the crossing tolerance meets its normal as if parallel: no foot on it
        NearestCase{"edge shorter than the tolerance",
                    Polyline({{0, 0}, {0.00005, 0}}),
                    0.00002,
                    1,
                    {0, 0, 2147483647.0, 0}}));

using NearestPointTest = ShapeModelTest;

TEST_F(NearestPointTest, OffsetAlongACurvedPolyline) {
    Select({Item({PathSubpath({Smooth(0, 0, 0, 0, 0, 256), Smooth(256, 0, 256, 256, 256, 0)}, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    double length = 0;
    for (int32_t i = 0; i + 1 < s.NodeCount; ++i)
        length += Distance(s.Node[i].X, s.Node[i].Y, s.Node[i + 1].X, s.Node[i + 1].Y);
    const TNearestPoint end = NearestPointOnSubpath(0, 0, 300, -10);
    EXPECT_EQ(end.X, 256);
    EXPECT_EQ(end.Y, 0);
    EXPECT_NEAR(end.Offset, length, 1e-9);
    // The arch is symmetric: its top is halfway along.
    const TNearestPoint top = NearestPointOnSubpath(0, 0, 128, 250);
    EXPECT_NEAR(top.Offset, length / 2, 1e-3);
    EXPECT_NEAR(top.Y, 192, 0.1);
}

} // namespace
