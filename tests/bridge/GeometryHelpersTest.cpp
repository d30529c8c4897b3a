// Distances, directions, angles and segment crossings.
#include "bridge/CollectorForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

namespace {

constexpr double Pi = std::numbers::pi;

TEST(GeometryHelpersTest, Distance) {
    EXPECT_EQ(Distance(1, 1, 4, 5), 5);
    EXPECT_EQ(Distance(1, 1, 4, 5, true), 25);
    EXPECT_EQ(Distance(2, 3, 2, 3), 0);
}

struct AngleCase {
    double DX, DY, Expected;
};

class AngleCases : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleCases, Direction) {
    const AngleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Angle(1, 2, 1 + c.DX, 2 + c.DY), c.Expected) << c.DX << ", " << c.DY;
}

INSTANTIATE_TEST_SUITE_P(Cases, AngleCases,
                         testing::Values(AngleCase{0, 0, -Pi / 2}, AngleCase{0, 3, Pi / 2},
                                         AngleCase{0, -3, -Pi / 2}, AngleCase{3, 0, 0}, AngleCase{-3, 0, Pi},
                                         AngleCase{2, 2, Pi / 4}, AngleCase{-2, 2, 3 * Pi / 4},
                                         AngleCase{-2, -2, -3 * Pi / 4}, AngleCase{2, -2, -Pi / 4}));

TEST(GeometryHelpersTest, AngleBetweenIsSignedAndNormalised) {
    // from the ray at 0 to the ray at 3pi/4
    EXPECT_NEAR(AngleBetween(2, 0, 0, 0, -1, 1), 3 * Pi / 4, 1e-12);
    EXPECT_NEAR(AngleBetween(-1, 1, 0, 0, 2, 0), -3 * Pi / 4, 1e-12);
    // from 3pi/4 to -3pi/4 is a quarter turn onward, not -3pi/2
    EXPECT_NEAR(AngleBetween(-1, 1, 0, 0, -1, -1), Pi / 2, 1e-12);
    EXPECT_NEAR(AngleBetween(-1, -1, 0, 0, -1, 1), -Pi / 2, 1e-12);
    // q on the vertex
    EXPECT_EQ(AngleBetween(5, 5, 1, 1, 1, 1), -Pi / 2);
    // a straight angle comes out as pi
    EXPECT_NEAR(AngleBetween(1, 0, 0, 0, -1, 0), Pi, 1e-12);
}

TEST(GeometryHelpersTest, DistanceToLine) {
    // positive on the right of the direction from point 1 to point 2, y up
    EXPECT_DOUBLE_EQ(DistanceToLine(3, -2, 0, 0, 10, 0), 2);
    EXPECT_DOUBLE_EQ(DistanceToLine(3, 2, 0, 0, 10, 0), -2);
    EXPECT_DOUBLE_EQ(DistanceToLine(3, 2, 10, 0, 0, 0), 2);
    EXPECT_DOUBLE_EQ(DistanceToLine(3, 2, 0, 0, 10, 0, true), 4);
    EXPECT_DOUBLE_EQ(DistanceToLine(0, 4, 0, 0, 3, 3), -std::sqrt(8.0));
    // a line of one point: the distance to that point
    EXPECT_DOUBLE_EQ(DistanceToLine(4, 5, 1, 1, 1, 1), 5);
    EXPECT_DOUBLE_EQ(DistanceToLine(4, 5, 1, 1, 1, 1, true), 25);
}

struct CrossingCase {
    const char* Name;
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    bool Parallel, OnBoth, NearBoth;
    double Ua, X, Y;
    friend void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.Name; }
};

// Where y = 1.1e-10 x / 1e6 meets y = -1 + x / 2147483647, as a parameter of the first segment.
const double BeyondUa = 2147483647.0 / (1e6 - 1.1e-10 * 2147483647.0);

class SegmentCrossings : public testing::TestWithParam<CrossingCase> {};

TEST_P(SegmentCrossings, Result) {
    const CrossingCase& c = GetParam();
    const TSegmentCrossing r = SegmentIntersection(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, c.X4, c.Y4);
    EXPECT_EQ(r.Parallel, c.Parallel) << c.Name;
    EXPECT_EQ(r.OnBoth, c.OnBoth) << c.Name;
    EXPECT_EQ(r.NearBoth, c.NearBoth) << c.Name;
    const auto near = [](double v) { return 1e-12 * std::max(1.0, std::fabs(v)); };
    EXPECT_NEAR(r.Ua, c.Ua, near(c.Ua)) << c.Name;
    EXPECT_NEAR(r.X, c.X, near(c.X)) << c.Name;
    EXPECT_NEAR(r.Y, c.Y, near(c.Y)) << c.Name;
    if (c.Parallel) {
        EXPECT_EQ(r.Ub, -1) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossings,
    testing::Values(
        CrossingCase{"crossing", 0, 0, 10, 10, 0, 10, 10, 0, false, true, true, 0.5, 5, 5},
        CrossingCase{"touching at an end", 0, 0, 10, 0, 10, -1, 10, 1, false, true, true, 1, 10, 0},
        CrossingCase{"lines meet beyond the first", 0, 0, 1, 0, 2, -1, 2, 1, false, false, false, 2, 2, 0},
        CrossingCase{"just beyond, within the margin", 0, 0, 10, 0, 10.000005, -1, 10.000005, 1, false, false,
                     true, 1.0000005, 10.000005, 0},
        CrossingCase{"beyond the margin", 0, 0, 10, 0, 10.00002, -1, 10.00002, 1, false, false, false,
                     1.000002, 10.00002, 0},
        CrossingCase{"parallel", 0, 0, 10, 0, 0, 1, 10, 1, true, false, false, -1, 0, 0},
        CrossingCase{"collinear", 3, 4, 5, 6, 7, 8, 9, 10, true, false, false, -1, 3, 4},
        // |den| = 0.001 * 0.08 is within the tolerance although the segments cross
        CrossingCase{"short segments", 0, 0, 0.001, 0, 0.0005, -0.04, 0.0005, 0.04, true, false, false, -1, 0,
                     0},
        // inverse slopes 0 and 0.00001 are within the tolerance although |den| = 0.1
        CrossingCase{"nearly parallel", 0, 0, 0, 100, 10, 0, 10.001, 100, true, false, false, -1, 0, 0},
        // a rise of at most 1e-10 counts as horizontal, inverse slope 2147483647, as does the second
        CrossingCase{"horizontal within the slope bound", 0, 0, 1e6, 1e-10, 0, -1, 2147483647, 0, true, false,
                     false, -1, 0, 0},
        // the lines meet far out where the second, almost horizontal segment's line rises to 0
        CrossingCase{"rise beyond the slope bound", 0, 0, 1e6, 1.1e-10, 0, -1, 2147483647, 0, false, false,
                     false, BeyondUa, BeyondUa * 1e6, BeyondUa * 1.1e-10}));

} // namespace
