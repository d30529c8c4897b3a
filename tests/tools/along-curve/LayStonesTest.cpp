// Stones along a path: the worked example, runs and corners, size orders, closed paths, segment
// bounds, overlaps and angles.
#include "ToolFixtures.h"
#include "tools/along-curve/GL2FLineForm.h"

#include "rtl/System.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tools::Corner;
using tools::FlattenedPath;
using tools::Item;
using tools::Polyline;
using tools::Smooth;
using tools::TXY;

// The settings of one row. The defaults are a row with a stone on both ends, no runs started at
// corners and no turning with the path; a test changes just the fields it is about.
struct TRow {
    bool StartAtFirst = true, FinishAtLast = true, Sharp = false, AlongCurve = false;
    // Segments count from 1; a value below 1 stands for the subpath's own first or last segment,
    // so the defaults lay the whole path.
    int32_t First = -1, Last = -1;
    // The gap between the edges of neighbouring stones, not between their centres: with the
    // fixture's stone of diameter 2 the centres lie 4 apart.
    double Spacing = 2;
};

// Fixture for LayStonesAlongPath on a single shape. Settings reach the call by two ways: those in
// TRow go in as arguments, while the chosen stones, their size order, the angle switches and
// FixIntersections are read from the global StoneFilter. The result is returned and is also left
// in the global StonesToDraw.
class LayStones : public tools::ToolTest {
protected:
    TAllStonesToDraw Lay(const TOneShapeData& shape, const TRow& row = {}) {
        // Subpath 0 is the one laid. The switches are neighbouring bool arguments in another order
        // than TRow's fields, so the compiler would accept two of them swapped.
        return LayStonesAlongPath(shape, 0, row.Spacing, row.Sharp, row.StartAtFirst, row.FinishAtLast,
                                  row.AlongCurve, row.First, row.Last);
    }
    // One stone of diameter 2 chosen.
    void SetUp() override {
        ToolTest::SetUp();
        Stone2 = AddStone(2, 0x0000FF);
        ChooseStones({Stone2});
    }
    int32_t Stone2 = 0;
};

std::vector<double> Xs(const TAllStonesToDraw& r) {
    std::vector<double> xs;
    for (int32_t k = 0; k < r.count; ++k) xs.push_back(r.Stone[k].x);
    return xs;
}

std::vector<TXY> Centres(const TAllStonesToDraw& r) {
    std::vector<TXY> c;
    for (int32_t k = 0; k < r.count; ++k) c.push_back({r.Stone[k].x, r.Stone[k].y});
    return c;
}

// True if some stone's centre lies within 1e-9 of the point. Corner tests need this closeness,
// because a stone merely near a corner means that no run started there.
bool AnyStoneAt(const TAllStonesToDraw& r, double x, double y) {
    for (int32_t k = 0; k < r.count; ++k)
        if (std::hypot(r.Stone[k].x - x, r.Stone[k].y - y) < 1e-9) return true;
    return false;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9) << k;
}

// An open polyline along the x axis through the given x.
TOneShapeData AlongX(std::initializer_list<double> xs) {
    // Each x becomes one node and nothing is subdivided. A straight row needs four nodes to be
    // laid at all, so the tests pass inner points that do not alter its length.
    std::vector<TXY> nodes;
    for (double x : xs) nodes.push_back({x, 0});
    return Item({Polyline(nodes, false)});
}

TEST_F(LayStones, WorkedExampleForEachPairOfSwitches) {
    // The row is 21 long with steps of 4: six stones cover 20 and 1 is left over. Both switches on
    // stretch the gaps to 21 / 5 = 4.2; start alone leaves the 1 at the far end; finish alone
    // shifts the row by 1; neither shifts it by 0.5.
    const struct {
        bool start, finish;
        std::vector<double> xs;
    } cases[] = {
        {true, true, {0, 4.2, 8.4, 12.6, 16.8, 21}},
        {true, false, {0, 4, 8, 12, 16, 20}},
        {false, true, {1, 5, 9, 13, 17, 21}},
        {false, false, {0.5, 4.5, 8.5, 12.5, 16.5, 20.5}},
    };
    const TOneShapeData path = AlongX({0, 5, 10, 21});
    for (const auto& c : cases) {
        TRow row;
        row.StartAtFirst = c.start;
        row.FinishAtLast = c.finish;
        const TAllStonesToDraw r = Lay(path, row);
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", finish " << c.finish);
        ExpectNear(Xs(r), c.xs);
        for (int32_t k = 0; k < r.count; ++k) {
            const TOneStoneToDraw& s = r.Stone[k];
            EXPECT_EQ(s.y, 0);
            // The offset is the same for all four pairs of switches. The sixth stone has 20 / 21
            // even where the stretch has moved it to x = 21.
            EXPECT_NEAR(s.offset, 4.0 * k / 21, 1e-12); // from the placement, before the stretch
            EXPECT_EQ(s.ID, Stone2);
            EXPECT_EQ(s.R, 1);
            EXPECT_EQ(s.Color, 0x0000FF);
            EXPECT_TRUE(s.UseColor && s.UseSize && s.Enable);
            EXPECT_EQ(s.angle, 0);
        }
        ASSERT_EQ(r.Path.SbpCount, 1);
        EXPECT_EQ(r.Path.Sbp[0].Node, path.Sbp[0].Node);
        // The global must hold as many stones as the returned copy.
        EXPECT_EQ(StonesToDraw.count, r.count);
    }
}

// Rows whose length is a whole number of steps: the last stone sits on the end, with offset 1, and
// no stone is lost to the rounding of the sums along the run.
TEST_F(LayStones, RowOfWholeStepsEndsOnItsLastPoint) {
    // Three steps fill each row exactly: 3 x 1.3 = 3.9 and 3 x 1.7 = 5.1, hence four stones. Such
    // sums are inexact in binary, so a strict comparison with the length could drop the last
    // stone.
    const struct {
        double d, spacing, length;
        int32_t stones;
    } cases[] = {
        {1.0, 0.3, 3.9, 4},
        {0.7, 1.0, 5.1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "diameter " << c.d << ", spacing " << c.spacing);
        ChooseStones({AddStone(c.d, 0x00FF00)});
        TRow row;
        row.Spacing = c.spacing;
        const TAllStonesToDraw r = Lay(AlongX({0, 1, 2, c.length}), row);
        ASSERT_EQ(r.count, c.stones);
        for (int32_t k = 0; k < r.count; ++k) EXPECT_NEAR(r.Stone[k].x, k * (c.d + c.spacing), 1e-9) << k;
        // Compared exactly: the last offset must be 1 itself, not a sum that comes close to it.
        EXPECT_EQ(r.Stone[r.count - 1].offset, 1);
    }
}

// Lattice rows: staircases whose legs are whole numbers of steps (one stone and one gap) long, for
// every stone of 1 to 3.2 mm and every spacing of 0.1 to 2.5 mm in tenths. The sums along the row
// and along the run round differently, by far less than anything visible; every such row keeps one
// stone per step plus the one on its end, spaced a step apart.
TEST_F(LayStones, LatticeRowsOfWholeStepsKeepEveryStone) {
    const struct {
        int32_t across, up, on; // the legs, in steps
    } legs[] = {{2, 3, 4}, {5, 1, 1}, {1, 7, 3}};
    int32_t rows = 0, lost = 0;
    for (int32_t tenthsD = 10; tenthsD <= 32; ++tenthsD) {
        const double d = tenthsD / 10.0;
        ChooseStones({AddStone(d, 0x00FF00)});
        for (int32_t tenthsS = 1; tenthsS <= 25; ++tenthsS) {
            const double spacing = tenthsS / 10.0, step = d + spacing;
            for (const auto& l : legs)
                for (bool sharp : {false, true}) {
                    const double x1 = l.across * step, y1 = l.up * step, x2 = (l.across + l.on) * step;
                    TRow row;
                    row.Spacing = spacing;
                    row.Sharp = sharp; // each corner starts a run of its own
                    const TAllStonesToDraw r =
                        Lay(Item({Polyline({{0, 0}, {x1, 0}, {x1, y1}, {x2, y1}}, false)}), row);
                    // Every corner lies a whole number of steps from the start, so a stone falls
                    // on it whether or not it starts a run. That is why one expected count serves
                    // both values of sharp.
                    const int32_t steps = l.across + l.up + l.on;
                    ++rows;
                    if (r.count != steps + 1) {
                        ++lost;
                        ADD_FAILURE() << "diameter " << d << ", spacing " << spacing << ", legs " << l.across
                                      << " " << l.up << " " << l.on << (sharp ? ", sharp" : "") << ": "
                                      << r.count << " stones for " << steps << " steps";
                        // Positions are compared only for rows with the right count; in the others
                        // every stone after a lost one would be reported too. The failure above
                        // does not stop the test, so all bad combinations are listed in one go.
                        continue;
                    }
                    // Along the staircase: k steps from the start.
                    for (int32_t k = 0; k < r.count; ++k) {
                        const double along = k * step;
                        // The distance is folded back onto the three legs. With legs 2, 3 and 4,
                        // stone 6 has used 2 steps across and 3 up, so it lies one step along the
                        // last leg, at x = 6 - 3 = 3 steps and y = 3 steps.
                        const double x = along <= x1 ? along : along <= x1 + y1 ? x1 : along - y1;
                        const double y = along <= x1 ? 0 : along <= x1 + y1 ? along - x1 : y1;
                        EXPECT_NEAR(r.Stone[k].x, x, 1e-9) << d << " " << spacing << " " << k;
                        EXPECT_NEAR(r.Stone[k].y, y, 1e-9) << d << " " << spacing << " " << k;
                    }
                    EXPECT_NEAR(r.Stone[r.count - 1].offset, 1, 1e-12);
                }
        }
    }
    EXPECT_EQ(lost, 0) << "of " << rows << " rows";
}

TEST_F(LayStones, FewerThanFourNodesLayNothing) {
    // Two and three nodes, the counts just under the minimum of four. The outline must come back
    // complete although no stone is laid.
    for (const TOneShapeData& path : {AlongX({0, 21}), AlongX({0, 10, 21})}) {
        const TAllStonesToDraw r = Lay(path);
        EXPECT_EQ(r.count, 0);
        EXPECT_TRUE(r.Stone.empty());
        ASSERT_EQ(r.Path.SbpCount, 1);
        EXPECT_EQ(r.Path.Sbp[0].NodeCount, path.Sbp[0].NodeCount);
        EXPECT_EQ(r.Path.Sbp[0].Node, path.Sbp[0].Node);
    }
}

TEST_F(LayStones, ShapeIsLeftUnchanged) {
    const TOneShapeData path = AlongX({0, 5, 10, 21});
    const TOneShapeData copy = path;
    Lay(path);
    EXPECT_EQ(path.Sbp[0].Node, copy.Sbp[0].Node);
}

TEST_F(LayStones, SpacingHasAFloorOfATenth) {
    const TOneShapeData path = AlongX({0, 5, 10, 21});
    TRow row;
    row.Spacing = 0.1;
    const std::vector<double> floor = Xs(Lay(path, row));
    // Zero, negative and too small spacings must all give the row of 0.1, whose steps of 2.1 fit
    // ten times into 21. The 0.2 checked afterwards shows that the limit lies no higher and that
    // the positions do depend on the spacing.
    for (double spacing : {0.0, -3.0, 0.05}) {
        row.Spacing = spacing;
        EXPECT_EQ(Xs(Lay(path, row)), floor) << spacing;
    }
    row.Spacing = 0.2;
    EXPECT_NE(Xs(Lay(path, row)), floor);
}

TEST_F(LayStones, PolylineCornersStartRuns) {
    // The corner is the third node, 10 from the start. A row laid through it puts stones at
    // multiples of 4 and passes it by, while a run that ends there puts a stone on it. A bend of
    // 30 degrees does not count as a corner and one of 50 does, so the limit lies between them.
    const struct {
        const char* what;
        std::vector<TXY> nodes;
        bool sharp;
        TXY corner;
        bool stoneOnCorner;
    } cases[] = {
        {"right angle", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, true, {10, 0}, true},
        {"right angle, sharp nodes off", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, false, {10, 0}, false},
        {"shallow bend of 30 degrees",
         {{0, 0}, {5, 0}, {10, 0}, {10 + 10 * std::cos(0.5236), 10 * std::sin(0.5236)}},
         true,
         {10, 0},
         false},
        {"bend of 50 degrees",
         {{0, 0}, {5, 0}, {10, 0}, {10 + 10 * std::cos(0.8727), 10 * std::sin(0.8727)}},
         true,
         {10, 0},
         true},
    };
    for (const auto& c : cases) {
        TRow row;
        row.Sharp = c.sharp;
        const TAllStonesToDraw r = Lay(Item({Polyline(c.nodes, false)}), row);
        EXPECT_EQ(AnyStoneAt(r, c.corner.first, c.corner.second), c.stoneOnCorner) << c.what;
        EXPECT_TRUE(AnyStoneAt(r, c.nodes.front().first, c.nodes.front().second)) << c.what;
        EXPECT_TRUE(AnyStoneAt(r, c.nodes.back().first, c.nodes.back().second)) << c.what;
    }
}

TEST_F(LayStones, CornerNearThePreviousControlPointIsSkipped) {
    // The corner at (1, 0) lies 1 mm from the start, within 0.9 x spacing; the one at (1, 10) does not.
    TRow row;
    row.Sharp = true;
    const TAllStonesToDraw r = Lay(Item({Polyline({{0, 0}, {1, 0}, {1, 10}, {11, 10}}, false)}), row);
    // The skipped corner makes the first run go from (0, 0) to (1, 10), 11 long. Its two gaps
    // stretch to 5.5, which puts the middle stone at (1, 4.5).
    EXPECT_FALSE(AnyStoneAt(r, 1, 0));
    EXPECT_TRUE(AnyStoneAt(r, 1, 10));
}

TEST_F(LayStones, BezierAnchorsAreCornersByTheirHandles) {
    // Here the handles decide, not the bend of the flattened line. An anchor with retracted
    // handles is a corner even on a straight line. Otherwise the angle between the handles counts,
    // with a limit between atan(0.5 / 2) = 0.24 and atan(1 / 2) = 0.46 rad, lower than the one for
    // plain polylines. Without a corner, the straight 20 up to the next anchor has stones at
    // multiples of 4 and none at 10.
    const struct {
        const char* what;
        TBezierNodeData middle;
        bool corner;
    } cases[] = {
        {"retracted handles", Corner(10, 0), true},
        {"handles in line", Smooth(10, 0, 8, 0, 12, 0), false},
        {"handles 0.46 rad off line", Smooth(10, 0, 8, 0, 12, 1), true},
        {"handles 0.24 rad off line", Smooth(10, 0, 8, 0, 12, 0.5), false},
    };
    for (const auto& c : cases) {
        const TOneShapeData path =
            FlattenedPath({Corner(0, 0), c.middle, Corner(20, 0), Corner(30, 0)}, false);
        ASSERT_GE(path.Sbp[0].NodeCount, 4);
        TRow row;
        row.Sharp = true;
        const TAllStonesToDraw r = Lay(path, row);
        EXPECT_EQ(AnyStoneAt(r, 10, 0), c.corner) << c.what;
        EXPECT_TRUE(AnyStoneAt(r, 20, 0)) << c.what;
    }
}

TEST_F(LayStones, SizeOrders) {
    const int32_t small = AddStone(1, 1), middle = AddStone(2, 2), big = AddStone(3, 3);
    const int32_t ids[] = {small, middle, big};
    // Numbers in a sequence are indexes into ids. Ten stones do not divide evenly by three sizes,
    // and in orders 0 and 1 the size that comes first gets the extra one. Orders 2 and 3 go
    // through the sizes and back, with two stones at each of the five stages.
    const struct {
        uint8_t order;
        double length;
        std::vector<int> sequence;
    } cases[] = {
        {0, 28, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
        {1, 28, {2, 2, 2, 2, 1, 1, 1, 0, 0, 0}},
        {2, 27, {0, 0, 1, 1, 2, 2, 1, 1, 0, 0}},
        {3, 29, {2, 2, 1, 1, 0, 0, 1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        ChooseStones({big, small, middle}, c.order);
        TRow row;
        row.Spacing = 1;
        // Without the stretch a spare piece may remain at the end. In order 0 the ten centres span
        // 6 + 2.5 + 6 + 3.5 + 8 = 26 of the 28, and another big stone would need 4 more.
        row.FinishAtLast = false;
        const double t = c.length;
        const TAllStonesToDraw r = Lay(AlongX({0, t / 3, 2 * t / 3, t}), row);
        ASSERT_EQ(r.count, 10) << int(c.order);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(r.Stone[k].ID, ids[c.sequence[k]]) << int(c.order) << " stone " << k;
            // Index 0, 1 and 2 were added with diameters 1, 2 and 3 and the same numbers as
            // colours, so both values follow from the index.
            EXPECT_EQ(r.Stone[k].R, (c.sequence[k] + 1) / 2.0);
            EXPECT_EQ(r.Stone[k].Color, c.sequence[k] + 1);
        }
    }
}

TEST_F(LayStones, ClosedSquareGetsEveryCornerOnce) {
    const TOneShapeData square =
        FlattenedPath({Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0, 10)}, true);
    ASSERT_EQ(square.Sbp[0].NodeCount, 5);
    TRow row;
    row.Sharp = true;
    std::vector<TXY> centres = Centres(Lay(square, row));
    for (auto& [x, y] : centres) {
        // Rounded before sorting: an x of 1e-16 instead of 0 would otherwise sort after the exact
        // zeros and break the comparison of the lists. Adding 0.0 turns a negative zero into a
        // plain one.
        x = std::round(x * 1e9) / 1e9 + 0.0;
        y = std::round(y * 1e9) / 1e9 + 0.0;
    }
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(centres,
              (std::vector<TXY>{{0, 0}, {0, 5}, {0, 10}, {5, 0}, {5, 10}, {10, 0}, {10, 5}, {10, 10}}));
}

TEST_F(LayStones, ClosedPathLaidWholeHasNoDoubledStone) {
    const TOneShapeData square = Item({tools::Rect(0, 0, 10, 10)});
    const TAllStonesToDraw r = Lay(square);
    // The outline is 40 long, exactly ten steps of 4. The stone at 40 would fall on the one at 0,
    // so ten stones remain instead of eleven.
    ASSERT_EQ(r.count, 10);
    EXPECT_TRUE(AnyStoneAt(r, 0, 0));
    for (int32_t k = 1; k < r.count; ++k)
        EXPECT_GT(std::hypot(r.Stone[k].x - r.Stone[0].x, r.Stone[k].y - r.Stone[0].y), 1) << k;
    // A part of the closed path is a row with two ends, each with its stone.
    TRow part;
    // The first three sides only, 30 long, ending at (0, 10). This row does not return to its
    // start, so its last stone must stay.
    part.Last = 3;
    const TAllStonesToDraw p = Lay(square, part);
    EXPECT_TRUE(AnyStoneAt(p, 0, 0));
    EXPECT_TRUE(AnyStoneAt(p, 0, 10));
}

TEST_F(LayStones, RowCoversTheGivenSegments) {
    const TOneShapeData path = AlongX({0, 10, 20, 30, 40});
    TRow row;
    // Segments 2 and 3 run from x = 10 to x = 30. Offsets still refer to the whole path of 40, so
    // they go from 10 / 40 to 30 / 40 and not from 0 to 1.
    row.First = 2;
    row.Last = 3;
    const TAllStonesToDraw r = Lay(path, row);
    ExpectNear(Xs(r), {10, 14, 18, 22, 26, 30});
    EXPECT_NEAR(r.Stone[0].offset, 0.25, 1e-12);
    EXPECT_NEAR(r.Stone[5].offset, 0.75, 1e-12);
    // Below 1 means the subpath's own first or last segment; beyond the last, the last.
    const std::vector<double> whole = Xs(Lay(path));
    for (auto [first, last] : {std::pair{0, 0}, {-1, -1}, {1, 4}, {0, 9}}) {
        row.First = first;
        row.Last = last;
        EXPECT_EQ(Xs(Lay(path, row)), whole) << first << ", " << last;
    }
}

TEST_F(LayStones, FixIntersectionsKeepsStonesApartOnAHairpin) {
    // 20.5 mm there and back, 0.5 mm apart; stones 2 mm across with gaps of 1 mm: 3 mm a step.
    const TOneShapeData hairpin = Item({Polyline({{0, 0}, {10, 0}, {10, 0.5}, {0, 0.5}}, false)});
    TRow row;
    row.Spacing = 1;
    row.FinishAtLast = false; // no stretch: the final positions are the laid ones
    auto expectCentres = [](const TAllStonesToDraw& r, const std::vector<TXY>& expected) {
        ASSERT_EQ(r.count, static_cast<int32_t>(expected.size()));
        for (int32_t k = 0; k < r.count; ++k) {
            EXPECT_NEAR(r.Stone[k].x, expected[k].first, 1e-9) << k;
            EXPECT_NEAR(r.Stone[k].y, expected[k].second, 1e-9) << k;
        }
    };
    // The way back starts at 10.5 along the path. The fifth stone, at 12, is therefore 1.5 into
    // it, at x = 8.5, and the seventh is at 18; an eighth at 21 would pass the end at 20.5.
    expectCentres(Lay(hairpin, row), {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {8.5, 0.5}, {5.5, 0.5}, {2.5, 0.5}});
    // The fifth stone at 12 mm would lie 2.55 mm from the third, within 0.9 of the 3 mm needed:
    // the position moves on by what is missing, 3 - d, until it is far enough: four moves, to
    // 17.31 mm. The stone counted seventh then no longer fits.
    StoneFilter.FixIntersections = true;
    // After the fifth stone has moved to 17.31 the sixth follows a normal step later at 20.31,
    // just inside the 20.5. The next would be at 23.31, so six stones are laid.
    expectCentres(Lay(hairpin, row),
                  {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {3.186131708608, 0.5}, {0.186131708608, 0.5}});
}

TEST_F(LayStones, AnglesFollowThePath) {
    const TOneShapeData ell = Item({Polyline({{0, 0}, {10, 0}, {10, 10}, {10, 20}}, false)});
    TRow row;
    row.AlongCurve = true;
    for (bool rotate : {false, true}) {
        StoneFilter.Rotate90 = rotate;
        const TAllStonesToDraw r = Lay(ell, row);
        ASSERT_EQ(r.count, 8);
        for (int32_t k = 0; k < r.count; ++k) {
            // The path is 30 long, so seven gaps stretch to about 4.29. Stones 0 to 2 lie on the
            // first leg, with y = 0, and the others on the upward part. The quarter turn is added
            // to the path's direction and does not replace it.
            const double along = r.Stone[k].y > 0 ? 90 : 0; // the last stone takes the last leg's too
            EXPECT_NEAR(r.Stone[k].angle, along + (rotate ? 90 : 0), 1e-9) << k;
        }
    }
    row.AlongCurve = false;
    StoneFilter.Rotate90 = false;
    for (const TOneStoneToDraw& s : Lay(ell, row).Stone) EXPECT_EQ(s.angle, 0);
    StoneFilter.Rotate90 = true;
    for (const TOneStoneToDraw& s : Lay(ell, row).Stone) EXPECT_EQ(s.angle, 90);
}

TEST_F(LayStones, RandomAngleOverridesDirectionAndRotation) {
    const TOneShapeData ell = Item({Polyline({{0, 0}, {10, 0}, {10, 10}, {10, 20}}, false)});
    StoneFilter.RandomAngle = true;
    StoneFilter.Rotate90 = true;
    TRow row;
    row.AlongCurve = true;
    rtl::RandSeed = 99;
    const TAllStonesToDraw r = Lay(ell, row);
    // Seeding again replays the same numbers. The check holds only if laying draws exactly one
    // number per stone, in stone order, and nothing else; an extra draw would shift all later
    // angles. Neither the path's direction nor the quarter turn is added to the result.
    rtl::RandSeed = 99;
    ASSERT_EQ(r.count, 8);
    for (int32_t k = 0; k < r.count; ++k) EXPECT_EQ(r.Stone[k].angle, rtl::Random(3600) / 10.0) << k;
}

TEST_F(LayStones, PathWithoutLengthGetsItsStoneOnItsPoint) {
    // Four equal nodes pass the minimum count, so the zero length reaches the laying itself. The
    // offset must then be 0 and not the result of dividing by that length.
    const TOneShapeData dot = Item({Polyline({{3, 4}, {3, 4}, {3, 4}, {3, 4}}, false)});
    TRow row;
    row.StartAtFirst = row.FinishAtLast = false;
    row.AlongCurve = true;
    const TAllStonesToDraw r = Lay(dot, row);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.Stone[0].x, 3);
    EXPECT_EQ(r.Stone[0].y, 4);
    EXPECT_EQ(r.Stone[0].offset, 0);
}

TEST_F(LayStones, EveryCallStartsAfreshInStonesToDraw) {
    const TOneShapeData path = AlongX({0, 5, 10, 21});
    Lay(path);
    // This puts a foreign stone into the global between the calls. If the second call appended to
    // what it found, it would return more than the row's own six stones.
    AddStoneToDraw(50, 50, 0, 1, 1, 0, true, true, true);
    EXPECT_EQ(Lay(path).count, 6);
    EXPECT_EQ(StonesToDraw.count, 6);
}

} // namespace
