// FlattenShapes against the flattening rule written out step by step on random selections: every
// field it fills must come out bit for bit as the rule gives it, the point buffer included.
#include "bridge/ShapeFixtures.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shapes::ShapeModelTest;

// --- the rule, as written -----------------------------------------------------------------------

struct RuleFlattening {
    // The vector only grows and keeps old entries between subpaths and calls, so just the first
    // Count entries are valid.
    std::vector<TPoint> Points; // the point buffer and its count
    int32_t Count = 0;
    int32_t MaxDepth = 0;
    double Tolerance = 0;

    // The growth steps are part of the rule, because the test compares buffer lengths too. The
    // first point makes the length 1 + 1000 = 1001, and the 1000th finds 1001 < 1002 and makes it
    // 2000.
    void AddPoint(int32_t x, int32_t y, bool anchor, int32_t parentIndex) {
        Count = Count + 1;
        if (int64_t(Points.size()) < int64_t(Count) + 2) Points.resize(size_t(Count) + 1000);
        Points[Count - 1] = {x, y, anchor, parentIndex};
    }

    // The sum is taken in 64 bits because two coordinates near 2^31 would overflow 32. Integer
    // division drops the fraction toward zero, so -3 and -4 give -3, which a shift or a floor
    // would not.
    static int32_t Halve(int32_t a, int32_t b) { return int32_t((int64_t(a) + int64_t(b)) / 2); }

    // Splits the cubic at t = 1/2 by repeated halving and recurses until a piece is flat or too
    // deep. A finished piece adds its own midpoint, never its ends; FlattenShapes adds the anchors
    // around these points.
    void FlattenBezier(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4, int32_t depth) {
        const int32_t x12 = Halve(x1, x2), x23 = Halve(x2, x3), x34 = Halve(x3, x4);
        // Each level halves values that are already truncated, so the nesting has to stay as it
        // is: a closed formula for the midpoint could differ by some units.
        const int32_t x123 = Halve(x12, x23), x234 = Halve(x23, x34), x1234 = Halve(x123, x234);
        const int32_t y12 = Halve(y1, y2), y23 = Halve(y2, y3), y34 = Halve(y3, y4);
        const int32_t y123 = Halve(y12, y23), y234 = Halve(y23, y34), y1234 = Halve(y123, y234);
        // The depth check comes before the flatness test, so a piece past the limit adds its
        // midpoint unmeasured. Limit 5 therefore gives at most 2^6 = 64 points per cubic. With
        // limit 0 both halves return here empty-handed and the segment becomes its chord.
        if (depth > MaxDepth) {
            if (MaxDepth > 0) AddPoint(x1234, y1234, false, -1);
            return;
        }
        // The whole cubic at depth 0 is split without a test. An S-shaped curve whose midpoint
        // lies on the chord thus still gets looked at in halves.
        if (depth >= 1) {
            // The difference is widened first, since two int32_t coordinates can lie up to 2^32 -
            // 1 apart. Here the subtraction precedes the division, while d2 and d3 divide each
            // coordinate first; the two orders round differently, and the comparison with the
            // tested code goes down to the last bit.
            const double dx = double(x4 - int64_t(x1)) / 10000, dy = double(y4 - int64_t(y1)) / 10000;
            // A cross product with the chord: the control point's distance from the chord line
            // times the chord's length. Comparing its square with Tolerance * L cancels that
            // length, so Tolerance bounds a squared distance in mm. With 0.001 the two distances
            // may add up to about 0.032 mm.
            const double d2 = std::fabs((double(x2) / 10000 - double(x4) / 10000) * dy -
                                        (double(y2) / 10000 - double(y4) / 10000) * dx);
            const double d3 = std::fabs((double(x3) / 10000 - double(x4) / 10000) * dy -
                                        (double(y3) / 10000 - double(y4) / 10000) * dx);
            const double L = dx * dx + dy * dy;
            bool flat = false;
            // All comparisons are strict, so a value of exactly 1e-20 matches none of the four
            // branches, flat stays false and the piece is split.
            if (d2 > 1e-20 && d3 > 1e-20)
                flat = Tolerance * L >= (d2 + d3) * (d2 + d3);
            else if (d2 > 1e-20 && d3 < 1e-20)
                flat = Tolerance * L >= d2 * d2;
            else if (d2 < 1e-20 && d3 > 1e-20)
                flat = Tolerance * L >= d3 * d3;
            else if (d2 < 1e-20 && d3 < 1e-20) {
                // The 5 is fixed and independent of MaxDepth. This return is reached only with
                // MaxDepth of 6 or more, because otherwise the depth check above has already added
                // the midpoint of a piece at depth 6.
                if (depth > 5) return;
                // The chord's midpoint is kept in double so that a half unit survives: for x from
                // 0 to 1 it is 0.5, and x1234 = 0 deviates by 0.25 squared. This deviation is in
                // squared integer units, not mm, so a tolerance of 0.001 accepts only an exact
                // match.
                const double mx = x1234 - (double(x1) + double(x4)) / 2;
                const double my = y1234 - (double(y1) + double(y4)) / 2;
                flat = Tolerance >= mx * mx + my * my;
            }
            if (flat) {
                AddPoint(x1234, y1234, false, -1);
                return;
            }
        }
        // The first half goes before the second so that points enter the buffer in curve order.
        // The split point is shared by both halves but is not added itself.
        FlattenBezier(x1, y1, x12, y12, x123, y123, x1234, y1234, depth + 1);
        FlattenBezier(x1234, y1234, x234, y234, x34, y34, x4, y4, depth + 1);
    }

    // Converts mm to units of 1/10000 mm, cutting toward zero: 0.00019 becomes 1 and -0.00019
    // becomes -1. The input must stay within about 214748 mm of zero to fit int32_t.
    static int32_t Units(double mm) { return int32_t(std::trunc(mm * 10000)); }

    static void Union(TBoundRect& box, const TBoundRect& other) {
        box.Left = std::min(box.Left, other.Left);
        box.Right = std::max(box.Right, other.Right);
        box.Bottom = std::min(box.Bottom, other.Bottom);
        box.Top = std::max(box.Top, other.Top);
    }

    // Counts the edges that pass to the left of the point at its height. There is no implicit edge
    // from the last node to the first, so a closed subpath must repeat its first node. Fewer than
    // two nodes give 0.
    static int32_t Crossings(const TSbpData& s, double px, double py) {
        int32_t count = 0;
        for (int32_t l = 0; l + 1 < s.NodeCount; ++l) {
            const double xa = s.Node[l].X, xb = s.Node[l + 1].X;
            double ya = s.Node[l].Y, yb = s.Node[l + 1].Y;
            // The nudges change local copies only. An upper end at height py moves above it, so
            // the edge counts; a lower end there also moves above it, so the edge does not. A
            // vertex between a rising pair of edges is thus counted once, and a horizontal edge at
            // py has both ends lifted and drops out.
            if (py == std::max(ya, yb)) (ya > yb ? ya : yb) += 0.0001;
            if (py == std::min(ya, yb)) (yb > ya ? ya : yb) += 0.0001;
            if (!(std::min(ya, yb) < py && py < std::max(ya, yb))) continue;
            if (px > std::max(xa, xb))
                ++count;
            else if (std::min(xa, xb) <= px && px <= std::max(xa, xb) &&
                     px > ((xb - xa) * py + (xa * yb - xb * ya)) / (yb - ya))
                ++count;
        }
        return count;
    }

    // Works in passes over the whole selection: integer points, nodes and subpath boxes, item and
    // selection boxes, then IsOutside. The last pass needs the nodes and boxes of all subpaths in
    // an item, so it cannot be merged into the second. The Bezier input is only read, which lets
    // the call be repeated.
    void FlattenShapes(TShapeData& data, int32_t maxDepth, double tolerance) {
        MaxDepth = maxDepth;
        Tolerance = tolerance;
        for (TOneShapeData& item : data.Shape)
            for (TSbpData& s : item.Sbp) {
                s.BezierINTCount = s.BezierCount;
                s.BezierINT.assign(s.BezierCount, {});
                for (int32_t k = 0; k < s.BezierCount; ++k) {
                    const TBezierNodeData& b = s.Bezier[k];
                    s.BezierINT[k] = {Units(b.x),   Units(b.y),   Units(b.plx), Units(b.ply),
                                      Units(b.prx), Units(b.pry), b.Type_};
                }
            }
        for (TOneShapeData& item : data.Shape)
            for (TSbpData& s : item.Sbp) {
                // Only the count is reset, so the storage is reused. After the call the buffer
                // holds the points of the last subpath alone.
                Count = 0;
                if (s.BezierINTCount > 0) AddPoint(s.BezierINT[0].x, s.BezierINT[0].y, true, 0);
                for (int32_t k = 0; k <= s.BezierINTCount - 2; ++k) {
                    const TBezierINTNodeData &A = s.BezierINT[k], &B = s.BezierINT[k + 1];
                    // Straightness is decided on the truncated units: a handle less than a unit
                    // from its anchor can still count as lying on it. Such a segment adds just its
                    // end anchor.
                    if (!(A.x == A.prx && A.y == A.pry && B.x == B.plx && B.y == B.ply))
                        FlattenBezier(A.x, A.y, A.prx, A.pry, B.plx, B.ply, B.x, B.y, 0);
                    // Anchors carry their index in BezierINT as ParentIndex, while points inserted
                    // by subdivision carry -1.
                    AddPoint(B.x, B.y, true, k + 1);
                }
                s.NodeCount = Count;
                s.Node.assign(Count, {});
                s.BoundBox = EmptyBoundRect();
                for (int32_t i = 0; i < Count; ++i) {
                    const TPoint& p = Points[i];
                    // Must remain a division: multiplying by 0.0001 can differ in the last bit.
                    s.Node[i] = {double(p.X) / 10000, double(p.Y) / 10000, p.b, p.ParentIndex};
                    Union(s.BoundBox, {s.Node[i].X, s.Node[i].X, s.Node[i].Y, s.Node[i].Y});
                }
            }
        data.BoundBox = EmptyBoundRect();
        for (TOneShapeData& item : data.Shape) {
            item.BoundBox = EmptyBoundRect();
            item.Length = 0;
            for (const TSbpData& s : item.Sbp) {
                Union(item.BoundBox, s.BoundBox);
                // Sums the Length values supplied with the subpaths; flattening does not measure
                // them. The order of the additions affects the rounding.
                item.Length = item.Length + s.Length;
                Union(data.BoundBox, s.BoundBox);
            }
        }
        for (TOneShapeData& item : data.Shape)
            for (size_t j = 0; j < item.Sbp.size(); ++j) {
                TSbpData& sj = item.Sbp[j];
                // Open subpaths keep this value, and they are skipped as containers below.
                sj.IsOutside = true;
                if (!sj.Closed) continue;
                for (size_t k = 0; k < item.Sbp.size(); ++k) {
                    const TSbpData& sk = item.Sbp[k];
                    if (k == j || !sk.Closed) continue;
                    if (!(sk.BoundBox.Right >= sj.BoundBox.Left && sj.BoundBox.Right >= sk.BoundBox.Left &&
                          sk.BoundBox.Top >= sj.BoundBox.Bottom && sj.BoundBox.Top >= sk.BoundBox.Bottom))
                        continue;
                    // Each closed subpath around the first node flips the flag. Of three nested
                    // rings the outer stays true, the middle flips once to false (a hole) and the
                    // inner flips twice back to true (an island). Only the first node is tested,
                    // so overlapping subpaths are classified by where they start.
                    if (Crossings(sk, sj.Node[0].X, sj.Node[0].Y) % 2 == 1) sj.IsOutside = !sj.IsOutside;
                }
            }
    }
};

// --- random selections --------------------------------------------------------------------------

struct SelectionCase {
    const char* Name;
    uint32_t Seed;
    int Items, SubpathsPerItem, MaxPoints;
    double Spread; // anchors within +-Spread mm of the item's centre
    double Handle; // handles up to this far from their anchor
    double Offset; // the items' centres lie within +-Offset mm of the origin
    int Retracted; // percent of handles on their anchor
    int Collinear; // percent of segments whose handles lie on their chord
    int32_t MaxDepth;
    double Tolerance;
    friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.Name; }
};

// The standard fixes the output sequence of std::mt19937 but not that of its distributions, hence
// the plain modulo. Adding, removing or reordering a draw changes everything generated after it
// for the same seed.
class Dice {
public:
    explicit Dice(uint32_t seed) : FGen(seed) {}
    // Uniform in [-r, r], on a grid of 2^-20 of r, so the values do not depend on the library.
    double Signed(double r) { return (double(FGen() % (2u << 20)) / double(1u << 20) - 1) * r; }
    int Below(int n) { return int(FGen() % uint32_t(n)); }

private:
    std::mt19937 FGen;
};

TShapeData RandomSelection(const SelectionCase& c) {
    Dice dice(c.Seed);
    TShapeData data;
    for (int i = 0; i < c.Items; ++i) {
        TOneShapeData item;
        item.Enabled = true;
        const double cx = dice.Signed(c.Offset), cy = dice.Signed(c.Offset);
        for (int j = 0; j < c.SubpathsPerItem; ++j) {
            TSbpData s;
            s.IsCurve = true;
            s.Closed = dice.Below(4) != 0;
            // An arbitrary value, possibly negative and unrelated to the geometry; it only
            // exercises the summing of lengths.
            s.Length = dice.Signed(100);
            const int n = 1 + dice.Below(c.MaxPoints);
            // Nested rings half of the time, so that holes and islands occur; otherwise anywhere.
            const double r = c.Spread * (j + 1) / c.SubpathsPerItem;
            for (int k = 0; k < n; ++k) {
                TBezierNodeData p;
                // The choice is made for each anchor, so one subpath can mix ring points with
                // scattered ones.
                if (dice.Below(2) == 0) {
                    const double a = 6.283185307179586 * k / n;
                    p.x = cx + r * std::cos(a);
                    p.y = cy + r * std::sin(a);
                } else {
                    p.x = cx + dice.Signed(c.Spread);
                    p.y = cy + dice.Signed(c.Spread);
                }
                p.plx = p.x + dice.Signed(c.Handle);
                p.ply = p.y + dice.Signed(c.Handle);
                p.prx = p.x + dice.Signed(c.Handle);
                p.pry = p.y + dice.Signed(c.Handle);
                // The handle is copied exactly, so it equals its anchor after truncation as well.
                // A segment is straight only if the handles at both its ends are retracted: 50
                // percent leaves about a quarter of the segments straight.
                if (dice.Below(100) < c.Retracted) p.plx = p.x, p.ply = p.y;
                if (dice.Below(100) < c.Retracted) p.prx = p.x, p.pry = p.y;
                p.Type_ = dice.Below(3);
                s.Bezier.push_back(p);
            }
            // Handles on the chord: the control points at a third and two thirds of it (or beyond).
            for (int k = 0; k + 1 < n; ++k)
                if (dice.Below(100) < c.Collinear) {
                    // Going from left to right matters: levelling b moves the start of the next
                    // segment, which is handled afterwards, and leaves the segments already done
                    // on their chords.
                    TBezierNodeData &a = s.Bezier[k], &b = s.Bezier[k + 1];
                    const double t = dice.Signed(1.5), u = dice.Signed(1.5);
                    // Half of them level, so that they stay on one line in integer units too.
                    if (dice.Below(2) == 0) b.y = b.ply = b.pry = a.y;
                    a.prx = a.x + (b.x - a.x) * t;
                    a.pry = a.y + (b.y - a.y) * t;
                    b.plx = a.x + (b.x - a.x) * u;
                    b.ply = a.y + (b.y - a.y) * u;
                }
            // Appended after the handles are final, so the last point equals the first in every
            // field and the flattened nodes close exactly.
            if (s.Closed) s.Bezier.push_back(s.Bezier.front());
            s.BezierCount = int32_t(s.Bezier.size());
            item.Sbp.push_back(std::move(s));
        }
        item.SbpCount = int32_t(item.Sbp.size());
        data.Shape.push_back(std::move(item));
    }
    data.count = int32_t(data.Shape.size());
    return data;
}

// --- bit for bit ----------------------------------------------------------------------------------

uint64_t Bits(double v) {
    // Comparing bit patterns tells -0.0 from 0.0 and lets identical NaNs match, neither of which
    // == does.
    return std::bit_cast<uint64_t>(v);
}

std::string BoxText(const TBoundRect& b) {
    std::ostringstream os;
    os << std::hex << Bits(b.Left) << " " << Bits(b.Right) << " " << Bits(b.Bottom) << " " << Bits(b.Top);
    return os.str();
}

// The first difference between the two results, or empty when they agree in every bit.
std::string FirstDifference(const TShapeData& got, const TShapeData& want) {
    std::ostringstream os;
    // Boxes are checked from the outside in, so a wrong node often shows up first as a wrong box.
    // Both selections must have the same items and subpaths, because got is indexed by the sizes
    // of want.
    if (BoxText(got.BoundBox) != BoxText(want.BoundBox)) return "selection box";
    for (size_t i = 0; i < want.Shape.size(); ++i) {
        const TOneShapeData &gi = got.Shape[i], &wi = want.Shape[i];
        if (BoxText(gi.BoundBox) != BoxText(wi.BoundBox)) return "box of item " + std::to_string(i);
        if (Bits(gi.Length) != Bits(wi.Length)) return "length of item " + std::to_string(i);
        for (size_t j = 0; j < wi.Sbp.size(); ++j) {
            const TSbpData &g = gi.Sbp[j], &w = wi.Sbp[j];
            const std::string at = "item " + std::to_string(i) + " subpath " + std::to_string(j) + ": ";
            if (g.BezierINTCount != w.BezierINTCount || g.BezierINT != w.BezierINT) return at + "BezierINT";
            if (g.NodeCount != w.NodeCount || g.Node.size() != w.Node.size())
                return at + "NodeCount " + std::to_string(g.NodeCount) + " instead of " +
                       std::to_string(w.NodeCount);
            for (size_t k = 0; k < w.Node.size(); ++k)
                if (Bits(g.Node[k].X) != Bits(w.Node[k].X) || Bits(g.Node[k].Y) != Bits(w.Node[k].Y) ||
                    g.Node[k].Key != w.Node[k].Key || g.Node[k].ParentIndex != w.Node[k].ParentIndex)
                    return at + "node " + std::to_string(k);
            if (BoxText(g.BoundBox) != BoxText(w.BoundBox)) return at + "box";
            if (g.IsOutside != w.IsOutside) return at + "IsOutside";
        }
    }
    return "";
}

class FlattenRule : public ShapeModelTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(FlattenRule, EveryFieldAsTheRuleGivesIt) {
    const SelectionCase& c = GetParam();
    const TShapeData selection = RandomSelection(c);
    RuleFlattening rule;
    TShapeData want = selection;
    // Twice, so that the second call starts from the buffer and the results the first one left.
    for (int round = 0; round < 2; ++round) {
        rule.FlattenShapes(want, c.MaxDepth, c.Tolerance);
        // Only the first round loads the input; the second runs on the results already in
        // ShapeData.
        if (round == 0) ShapeData = selection;
        FlattenShapes(c.MaxDepth, c.Tolerance);
        EXPECT_EQ(FirstDifference(ShapeData, want), "") << c.Name << ", call " << round + 1;
        // ASSERT rather than EXPECT, because the loop below indexes both buffers up to rule.Count.
        ASSERT_EQ(FlattenPointCount, rule.Count);
        ASSERT_EQ(FlattenPoints.size(), rule.Points.size());
        for (int32_t i = 0; i < rule.Count; ++i) {
            const TPoint &g = FlattenPoints[i], &w = rule.Points[i];
            ASSERT_TRUE(g.X == w.X && g.Y == w.Y && g.b == w.b && g.ParentIndex == w.ParentIndex)
                << "buffer entry " << i;
        }
    }
    // The selections are large enough to split deep, make holes, and keep straight segments.
    int64_t inserted = 0, holes = 0;
    for (const TOneShapeData& item : want.Shape)
        for (const TSbpData& s : item.Sbp) {
            holes += !s.IsOutside;
            for (const TNodeData& n : s.Node) inserted += !n.Key;
        }
    // Guards against a selection that tests nothing. At depth 0 the expected number is exactly 0,
    // as curves then collapse to their chords.
    if (c.MaxDepth > 0) {
        EXPECT_GT(inserted, 0);
    } else {
        EXPECT_EQ(inserted, 0);
    }
    if (c.SubpathsPerItem > 1) {
        EXPECT_GT(holes, 0);
    }
}

// The depth limit of 8 is the one that gets past depth 5 and so reaches the silent stop for
// collinear pieces. An offset of 150000 mm plus spread and handles stays below the int32_t limit
// of about 214748 mm.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlattenRule,
    testing::Values(
        // name, seed, items, subpaths, points, spread, handle, offset, retracted %, collinear %, depth, tol
        SelectionCase{"DrawingSizedCurves", 1, 40, 3, 30, 50, 20, 300, 10, 5, 5, 0.001},
        SelectionCase{"TinyCurvesOfAFewUnits", 2, 40, 2, 20, 0.002, 0.002, 1, 10, 10, 5, 0.001},
        SelectionCase{"FarFromTheOrigin", 3, 20, 2, 20, 30, 10, 150000, 10, 5, 5, 0.001},
        SelectionCase{"ManyStraightAndCollinear", 4, 30, 3, 30, 20, 10, 100, 50, 40, 5, 0.001},
        SelectionCase{"DepthOne", 5, 30, 2, 20, 50, 30, 100, 10, 10, 1, 0.001},
        SelectionCase{"DepthZero", 6, 10, 2, 20, 50, 30, 100, 10, 10, 0, 0.001},
        SelectionCase{"DeeperThanTheTools", 7, 20, 2, 20, 50, 30, 100, 10, 10, 8, 1e-7},
        SelectionCase{"NeverFlat", 8, 5, 2, 10, 50, 30, 100, 10, 30, 5, 0},
        SelectionCase{"LooseTolerance", 9, 30, 2, 20, 50, 30, 100, 10, 30, 5, 10},
        SelectionCase{"CollinearPiecesWithLargeTolerance", 10, 20, 2, 20, 5, 5, 50, 0, 100, 5, 1e4}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.Name); });

// Every node is its integer point divided by 10000, rounded as the division rounds, over the whole
// range of coordinates: a long path of straight segments whose anchors are spread over it.
TEST_F(ShapeModelTest, EveryNodeIsTheQuotientOfItsPoint) {
    Dice dice(21);
    std::vector<TBezierNodeData> points;
    for (int k = 0; k < 200000; ++k) {
        // Magnitudes from units to the largest, evenly over their logarithm.
        const double scale = std::ldexp(1.0, dice.Below(32)) / 10000;
        // The largest scale is 2^31 units, or 214748.3648 mm. The clamps hold x at or below
        // 2147480000 units and y at or above its negative.
        const double x = std::min(dice.Signed(scale), 214748.0), y = std::max(dice.Signed(scale), -214748.0);
        points.push_back(shapes::Corner(x, y));
    }
    shapes::Select({shapes::Item({shapes::PathSubpath(points, false)})});
    FlattenShapes(5, 0.001);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    // Straight segments insert nothing, so each anchor gives one node and every ParentIndex is a
    // valid index in the loop below.
    ASSERT_EQ(s.NodeCount, 200000);
    for (int32_t k = 0; k < s.NodeCount; ++k) {
        const TBezierINTNodeData& p = s.BezierINT[s.Node[k].ParentIndex];
        ASSERT_EQ(Bits(s.Node[k].X), Bits(double(p.x) / 10000)) << p.x;
        ASSERT_EQ(Bits(s.Node[k].Y), Bits(double(p.y) / 10000)) << p.y;
    }
}

// Pieces whose flatness is decided by the last bit: for each piece the tolerances around the one at
// which the rule's two sides meet, so that one of them is flat and the next is split. Handed in at
// depth 1 with depth limit 1: a flat piece adds one point, a split one two.
struct TieCase {
    const char* Name;
    uint32_t Seed;
    double Spread; // control points within +-Spread units of the piece's start
    double Offset; // the start within +-Offset units of the origin
    friend void PrintTo(const TieCase& c, std::ostream* os) { *os << c.Name; }
};

class FlatnessTies : public ShapeModelTest, public testing::WithParamInterface<TieCase> {};

TEST_P(FlatnessTies, DecidedAsTheRuleDecides) {
    const TieCase& c = GetParam();
    Dice dice(c.Seed);
    int flat = 0, split = 0;
    for (int piece = 0; piece < 400; ++piece) {
        const double x0 = dice.Signed(c.Offset), y0 = dice.Signed(c.Offset);
        int32_t v[8];
        // Even entries are x and odd ones y, from the start point in v[0], v[1] to the end point
        // in v[6], v[7].
        for (int k = 0; k < 8; ++k) v[k] = int32_t((k % 2 ? y0 : x0) + dice.Signed(c.Spread));
        // The tolerance at which tolerance * L equals (d2 + d3)^2 in the rule's arithmetic.
        const double dx = double(int64_t(v[6]) - v[0]) / 10000, dy = double(int64_t(v[7]) - v[1]) / 10000;
        const double d2 = std::fabs((double(v[2]) / 10000 - double(v[6]) / 10000) * dy -
                                    (double(v[3]) / 10000 - double(v[7]) / 10000) * dx);
        const double d3 = std::fabs((double(v[4]) / 10000 - double(v[6]) / 10000) * dy -
                                    (double(v[5]) / 10000 - double(v[7]) / 10000) * dx);
        const double L = dx * dx + dy * dy;
        // Keeps only pieces that reach the branch where both distances count, as the tie below is
        // computed for that formula; L > 0 also protects the division.
        if (!(d2 > 1e-20 && d3 > 1e-20 && L > 0)) continue;
        // The quotient is itself rounded, so the real switch may lie a few steps to either side.
        // Going down four steps and testing nine values covers four on each side of it.
        double tolerance = (d2 + d3) * (d2 + d3) / L;
        for (int step = 0; step < 4; ++step) tolerance = std::nextafter(tolerance, 0.0);
        for (int step = 0; step < 9; ++step, tolerance = std::nextafter(tolerance, 1e300)) {
            RuleFlattening rule;
            // With limit 1 a piece at depth 1 still gets the flatness test, while its halves at
            // depth 2 are past the limit and add one midpoint each.
            rule.MaxDepth = 1;
            rule.Tolerance = tolerance;
            rule.FlattenBezier(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1);
            FlattenMaxDepth = 1;
            FlattenTolerance = tolerance;
            FlattenPointCount = 0;
            FlattenBezier(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1);
            ASSERT_EQ(FlattenPointCount, rule.Count) << "piece " << piece << ", tolerance " << tolerance;
            (rule.Count == 1 ? flat : split) += 1;
        }
    }
    // Both outcomes occur around every tie.
    EXPECT_GT(flat, 400);
    // At most 400 pieces with nine tolerances each make 3600 decisions, so each outcome has to
    // occur in more than a ninth of that.
    EXPECT_GT(split, 400);
}

// Far from the origin, dividing each coordinate before subtracting loses low bits, so the order of
// operations shows most there. The largest start plus spread, 9e8 + 1e8 = 1e9 units, still fits
// int32_t.
INSTANTIATE_TEST_SUITE_P(Cases, FlatnessTies,
                         testing::Values(TieCase{"SmallPiecesNearTheOrigin", 11, 300, 1000},
                                         TieCase{"DrawingSizedPieces", 12, 3e5, 3e6},
                                         TieCase{"SmallPiecesFarOut", 13, 500, 1e9},
                                         TieCase{"LargePiecesFarOut", 14, 1e8, 9e8}),
                         [](const testing::TestParamInfo<TieCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
