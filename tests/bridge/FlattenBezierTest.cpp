// Subdivision of one cubic on integer units, the flatness test and the point buffer.
#include "bridge/ShapeFixtures.h"

#include <vector>

namespace {

using shapes::ShapeModelTest;

struct P {
    int32_t X, Y;
    bool operator==(const P&) const = default;
};

std::vector<P> BufferPoints() {
    std::vector<P> points;
    for (int32_t i = 0; i < FlattenPointCount; ++i)
        points.push_back({FlattenPoints[i].X, FlattenPoints[i].Y});
    return points;
}

// Runs FlattenBezier on an empty buffer with the given limits, as FlattenShapes would store them.
std::vector<P> Flatten(int32_t maxDepth, double tolerance, std::vector<int32_t> c, int32_t depth = 0) {
    FlattenMaxDepth = maxDepth;
    FlattenTolerance = tolerance;
    FlattenPointCount = 0;
    FlattenBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], depth);
    return BufferPoints();
}

// An arch whose coordinates halve exactly down to depth 12, so the points are the curve's own:
// x(t) = 256 (3t^2 - 2t^3), y(t) = 768 t (1 - t), in units.
const std::vector<int32_t> Arch = {0, 0, 0, 256, 256, 256, 256, 0};

using FlattenBezierTest = ShapeModelTest;

TEST_F(FlattenBezierTest, DepthZeroAddsNothing) {
    EXPECT_TRUE(Flatten(0, 0, Arch).empty());
    EXPECT_TRUE(Flatten(0, 1e30, Arch).empty());
}

TEST_F(FlattenBezierTest, TwoFlatHalvesAddTheirMidpoints) {
    // Flat halves contribute the points at t = 1/4 and 3/4, never the split point t = 1/2.
    EXPECT_EQ(Flatten(1, 1e12, Arch), (std::vector<P>{{40, 144}, {216, 144}}));
}

TEST_F(FlattenBezierTest, PiecesBeyondTheDepthLimitAddTheirMidpoints) {
    EXPECT_EQ(Flatten(1, 0, Arch), (std::vector<P>{{11, 84}, {81, 180}, {175, 180}, {245, 84}}));
    // Nothing is ever flat with tolerance 0 on a curved arch: 64 pieces at depth 6, whose
    // midpoints lie at t = 1/128, 3/128, ... (exact on an arch of 2^21 units).
    const std::vector<int32_t> big = {0, 0, 0, 1 << 21, 1 << 21, 1 << 21, 1 << 21, 0};
    std::vector<P> deep = Flatten(5, 0, big);
    ASSERT_EQ(deep.size(), 64u);
    EXPECT_EQ(deep.front(), (P{382, 48768}));
    EXPECT_EQ(deep[1], (P{3402, 144000}));
    EXPECT_EQ(deep.back(), (P{(1 << 21) - 382, 48768}));
}

TEST_F(FlattenBezierTest, CoordinatesNearTheEndsOfTheRange) {
    // Shifted by 2^30 units (about 107 m) the arch's points shift with it: halving such sums must
    // not wrap. The shift is even and every value positive, so truncation gives the same offsets.
    const int32_t shift = 1 << 30;
    const std::vector<int32_t> big = {0, 0, 0, 1 << 21, 1 << 21, 1 << 21, 1 << 21, 0};
    std::vector<int32_t> far = big;
    for (int32_t& v : far) v += shift;
    for (auto [depth, tolerance] : {std::pair{5, 0.0}, std::pair{1, 1e12}}) {
        std::vector<P> expected = Flatten(depth, tolerance, big);
        for (P& p : expected) p = {p.X + shift, p.Y + shift};
        EXPECT_EQ(Flatten(depth, tolerance, far), expected) << depth;
    }
}

TEST_F(FlattenBezierTest, MidpointsHalveTowardZero) {
    // Depth 1 > maxDepth 0 adds the midpoint: (-3 + -4) / 2 = -3, not -4.
    EXPECT_EQ(Flatten(0, 0, {-3, 3, -3, 3, -4, 4, -4, 4}, 1), std::vector<P>{});
    EXPECT_EQ(Flatten(1, 0, {-3, 3, -3, 3, -4, 4, -4, 4}, 2), (std::vector<P>{{-3, 3}}));
    // x12 = -3, x23 = -3, x34 = -4, x123 = -3, x234 = -3, x1234 = -3 (flooring would end at -5).
    EXPECT_EQ(Flatten(1, 0, {-3, -3, -3, -3, -4, -4, -5, -5}, 2), (std::vector<P>{{-3, -3}}));
}

struct FlatnessCase {
    const char* Name;
    std::vector<int32_t> Curve;
    double Tolerance;
    size_t Points;
    friend void PrintTo(const FlatnessCase& c, std::ostream* os) { *os << c.Name; }
};

class FlatnessOfPieces : public FlattenBezierTest, public testing::WithParamInterface<FlatnessCase> {};

// Pieces handed in at depth 1 with maxDepth 5.
TEST_P(FlatnessOfPieces, PointsAdded) {
    const FlatnessCase& c = GetParam();
    EXPECT_EQ(Flatten(5, c.Tolerance, c.Curve, 1).size(), c.Points) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatnessOfPieces,
    testing::Values(
        // A chord of 0.5 mm with controls 0.01 mm off it: d2 = d3 = 0.005 mm, L = 0.25, flat from
        // tolerance 4e-4 on. The chord is measured in real millimetres, not truncated to 0.
        FlatnessCase{"small bulge, flat", {0, 0, 0, 100, 5000, 100, 5000, 0}, 0.001, 1},
        FlatnessCase{"small bulge, split", {0, 0, 0, 100, 5000, 100, 5000, 0}, 0.0003, 2},
        // Only one control point off the chord: d2 = 0.005 alone, flat from tolerance 1e-4 on.
        FlatnessCase{"one control off, flat", {0, 0, 0, 100, 5000, 0, 5000, 0}, 0.00011, 1},
        FlatnessCase{"one control off, split", {0, 0, 0, 100, 5000, 0, 5000, 0}, 0.00009, 2},
        FlatnessCase{"other control off, flat", {0, 0, 5000, 0, 0, 100, 5000, 0}, 0.00011, 1},
        // All on one line: the midpoint (0, 0) against the chord's exact midpoint (0.5, 0):
        // deviation 0.25, not 0 as an integer half would give.
        FlatnessCase{"collinear, deviation equals tolerance", {0, 0, 0, 0, 0, 0, 1, 0}, 0.25, 1},
        // Split: the zero piece is flat at each depth 2 to 5, the last two pieces pass maxDepth.
        FlatnessCase{"collinear, deviation above tolerance", {0, 0, 0, 0, 0, 0, 1, 0}, 0.24, 6}));

TEST_F(FlattenBezierTest, CollinearPiecesStopWithoutAPointBeyondDepthFive) {
    const std::vector<int32_t> line = {0, 0, 2560, 0, -2560, 0, 2560, 0};
    // Never flat (negative tolerance): with maxDepth 5 the 64 pieces of depth 6 add their midpoints...
    EXPECT_EQ(Flatten(5, -1, line).size(), 64u);
    // ...with a deeper limit they stop at depth 6 and add nothing.
    EXPECT_TRUE(Flatten(6, -1, line).empty());
    EXPECT_TRUE(Flatten(9, -1, line).empty());
}

struct TestCase {
    double D2, D3, ChordSquared, MidDeviation, Tolerance;
    int32_t Depth;
    TFlatness Expected;
};

class FlatnessDecision : public testing::TestWithParam<TestCase> {};

TEST_P(FlatnessDecision, Decides) {
    const TestCase& c = GetParam();
    EXPECT_EQ(FlatnessTest(c.D2, c.D3, c.ChordSquared, c.MidDeviation, c.Tolerance, c.Depth), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatnessDecision,
    testing::Values(
        // both distances count: tolerance * L >= (d2 + d3)^2
        TestCase{1, 1, 4, 0, 1, 1, TFlatness::Flat}, TestCase{1, 1, 3.99, 0, 1, 1, TFlatness::Split},
        // one distance counts
        TestCase{2, 0, 4, 0, 1, 1, TFlatness::Flat}, TestCase{2, 0, 3.99, 0, 1, 1, TFlatness::Split},
        TestCase{0, 2, 4, 0, 1, 1, TFlatness::Flat}, TestCase{0, 2, 3.99, 0, 1, 1, TFlatness::Split},
        // a distance exactly at the epsilon always splits, however loose the tolerance
        TestCase{1e-20, 1, 1e6, 0, 1e6, 1, TFlatness::Split},
        TestCase{1, 1e-20, 1e6, 0, 1e6, 1, TFlatness::Split},
        TestCase{1e-20, 1e-20, 1e6, 0, 1e6, 1, TFlatness::Split},
        TestCase{0, 1e-20, 1e6, 0, 1e6, 1, TFlatness::Split},
        TestCase{2e-20, 1, 1e6, 0, 1e6, 1, TFlatness::Flat},
        // all on one line: the midpoint deviation decides up to depth 5, then the piece is dropped
        TestCase{0, 0, 1, 0.5, 0.5, 5, TFlatness::Flat}, TestCase{0, 0, 1, 0.51, 0.5, 5, TFlatness::Split},
        TestCase{0, 0, 1, 0, 0.5, 6, TFlatness::Stop}, TestCase{9e-21, 0, 1, 9, 0.5, 6, TFlatness::Stop}));

struct GrowthCase {
    int32_t Points;
    size_t Length;
};

class PointBufferGrowth : public ShapeModelTest, public testing::WithParamInterface<GrowthCase> {};

// The buffer's length becomes count + 1000 whenever it is less than count + 2.
TEST_P(PointBufferGrowth, Length) {
    for (int32_t i = 0; i < GetParam().Points; ++i) AddPoint(i, -i, i % 2 == 0, i);
    EXPECT_EQ(FlattenPointCount, GetParam().Points);
    EXPECT_EQ(FlattenPoints.size(), GetParam().Length);
    const TPoint& last = FlattenPoints[GetParam().Points - 1];
    EXPECT_EQ(last.X, GetParam().Points - 1);
    EXPECT_EQ(last.Y, 1 - GetParam().Points);
    EXPECT_EQ(last.ParentIndex, GetParam().Points - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointBufferGrowth,
                         testing::Values(GrowthCase{1, 1001}, GrowthCase{999, 1001}, GrowthCase{1000, 2000},
                                         GrowthCase{1998, 2000}, GrowthCase{1999, 2999}));

TEST_F(FlattenBezierTest, BufferIsReusedAndNeverShrinks) {
    for (int32_t i = 0; i < 1500; ++i) AddPoint(i, i, false, -1);
    ASSERT_EQ(FlattenPoints.size(), 2000u);
    shapes::Select({shapes::Item({shapes::Polygon({{0, 0}, {1, 0}, {1, 1}})})});
    FlattenShapes(5, 0.001);
    EXPECT_EQ(FlattenPointCount, 4);
    EXPECT_EQ(FlattenPoints.size(), 2000u);
}

} // namespace
