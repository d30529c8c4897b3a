#include "catalog/GL2LibClass.h"
#include "rtl/System.h"
#include "tools/along-curve/GL2FLineForm.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double Pi = 3.141592653589793;

// Corner thresholds: the angle of a Bezier anchor's handles off a straight line (radians) and the
// angle between two polyline legs (degrees).
constexpr double SharpHandleAngle = 0.3;
constexpr double SharpLegAngle = 135;
// A run's length and the sums of stones and gaps along it round differently; a stone that ends
// the run within this distance (mm) of its end still fits.
constexpr double RunEndTolerance = 1e-9;

double Sqr(double v) {
    return v * v;
}
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

enum class TRunKind { Single, First, Middle, Last };

// The point and the direction at a fraction u of the subpath's length. The segment searched for is
// the first k with acc_k / T <= u < acc_k+1 / T; the sums only grow, so a binary search over them
// finds the same segment as the walk from segment 1.
class TPathLookup {
public:
    explicit TPathLookup(const TSubPath& path) : FPath(path) {
        const int32_t n = path.Segments.Count;
        FFraction.resize(n + 2);
        double acc = 0;
        for (int32_t k = 1; k <= n; ++k) {
            FAcc.push_back(acc);
            acc = acc + path.Segments.Item[k].Length;
        }
        FAcc.push_back(acc);
        // FAcc[k - 1] is the sum before segment k, FAcc[n] the whole length.
        for (int32_t k = 0; k <= n && Usable(); ++k) FFraction[k] = FAcc[k] / path.Length;
    }

    // A subpath without length has no fractions: every lookup fails.
    bool Usable() const { return FPath.Length > 0; }
    double Fraction(double length) const { return Usable() ? length / FPath.Length : 0; }

    bool PointAt(double u, double& x, double& y) const {
        if (!Usable()) return false;
        const int32_t k = Find(u);
        const TSegment& s = FPath.Segments.Item[k > 0 ? k : FPath.Segments.Count];
        if (k == 0) {
            x = s.EndNode.PositionX;
            y = s.EndNode.PositionY;
            return true;
        }
        const double along = u * FPath.Length - FAcc[k - 1];
        x = s.StartNode.PositionX + (s.EndNode.PositionX - s.StartNode.PositionX) * along / s.Length;
        y = s.StartNode.PositionY + (s.EndNode.PositionY - s.StartNode.PositionY) * along / s.Length;
        return true;
    }

    // Degrees. At the end of the subpath (u = 1) the direction of its last segment with a length.
    bool DirectionAt(double u, double& degrees) const {
        if (!Usable()) return false;
        int32_t k = Find(u);
        if (k == 0)
            for (k = FPath.Segments.Count; k >= 1 && !(FPath.Segments.Item[k].Length > 0); --k) {
            }
        degrees = 0;
        if (k < 1) return true;
        const TSegment& s = FPath.Segments.Item[k];
        degrees =
            Angle(s.StartNode.PositionX, s.StartNode.PositionY, s.EndNode.PositionX, s.EndNode.PositionY) *
            180 / Pi;
        return true;
    }

private:
    // The segment number, or 0 when no segment holds u (u = 1 or beyond).
    int32_t Find(double u) const {
        const int32_t n = FPath.Segments.Count;
        const auto first = FFraction.begin(), last = FFraction.begin() + n;
        const int32_t k = static_cast<int32_t>(std::upper_bound(first, last, u) - first);
        return k >= 1 && u < FFraction[k] ? k : 0;
    }

    const TSubPath& FPath;
    std::vector<double> FAcc;      // FAcc[k - 1]: length before segment k
    std::vector<double> FFraction; // FFraction[k - 1]: FAcc[k - 1] / T
};

TSegmentNode SegmentNode(const TNodeData& node) {
    return {node.X, node.Y, node.Key, node.ParentIndex};
}

// How sharply a Bezier anchor turns: 1.0 for a retracted handle, otherwise how far its handles are
// from a straight line through the anchor (radians).
double AnchorCorner(const TBezierINTNodeData& anchor) {
    const double ax = anchor.x / 10000.0, ay = anchor.y / 10000.0;
    const double lx = anchor.plx / 10000.0, ly = anchor.ply / 10000.0;
    const double rx = anchor.prx / 10000.0, ry = anchor.pry / 10000.0;
    if ((lx == ax && ly == ay) || (rx == ax && ry == ay)) return 1.0;
    const double a = Distance(lx, ly, ax, ay), b = Distance(rx, ry, ax, ay), e = Distance(lx, ly, rx, ry);
    const double q = std::clamp((a * a + b * b - e * e) / (2 * a * b), -1.0, 1.0);
    const double c = std::fabs(Pi - std::acos(q));
    return std::isnan(c) ? 1.0 : c;
}

// The next stone index of a count pass in the given size order.
void StepOrder(uint8_t order, int32_t count, int32_t& i, bool& up) {
    switch (order) {
    case 1:
        if (--i < 0) i = count - 1;
        break;
    case 2:
        up = !up;
        if (up && ++i > count - 1) i = 0;
        if (!up && i == count - 1) {
            i = 0;
            up = true;
        }
        break;
    case 3:
        up = !up;
        if (up && --i < 0) i = count - 1;
        if (!up && i == 0) {
            i = count - 1;
            up = true;
        }
        break;
    default:
        if (++i > count - 1) i = 0;
        break;
    }
}

// The run's sizes in laying order, from how often each stone was counted.
std::vector<int32_t> SizeSequence(uint8_t order, std::vector<int32_t> uses, int32_t n) {
    const int32_t count = static_cast<int32_t>(uses.size());
    std::vector<int32_t> sequence;
    sequence.reserve(n);
    if (order == 2 || order == 3) {
        // The first half of every size going one way, the rest coming back.
        auto half = [&](int32_t j) {
            if (uses[j] <= 0) return;
            for (int32_t t = uses[j] / 2; t > 0; --t, --uses[j]) sequence.push_back(j);
        };
        auto rest = [&](int32_t j) {
            for (; uses[j] > 0; --uses[j]) sequence.push_back(j);
        };
        if (order == 2) {
            for (int32_t j = 0; j < count; ++j) half(j);
            for (int32_t j = count - 1; j >= 0; --j) rest(j);
        } else {
            for (int32_t j = count - 1; j >= 0; --j) half(j);
            for (int32_t j = 0; j < count; ++j) rest(j);
        }
        return sequence;
    }
    const bool down = order == 1;
    int32_t i = down ? count - 1 : 0;
    for (int32_t e = 0; e < n; ++e) {
        if (uses[i] == 0) i = std::clamp(down ? i - 1 : i + 1, 0, count - 1);
        sequence.push_back(i);
        --uses[i];
    }
    return sequence;
}

} // namespace

TAllStonesToDraw LayStonesAlongPath(const TOneShapeData& shape, int32_t subpathIndex, double spacing,
                                    bool sharpNodes, bool startAtFirst, bool finishAtLast, bool alongCurve,
                                    int32_t firstSegment, int32_t lastSegment) {
    if (subpathIndex < 0 || subpathIndex >= std::min<int32_t>(shape.SbpCount, shape.Sbp.size()))
        throw std::out_of_range("LayStonesAlongPath: no such subpath");
    const TSbpData& sbp = shape.Sbp[subpathIndex];
    const int32_t nodeCount = std::min<int32_t>(sbp.NodeCount, sbp.Node.size());
    const TFilterStones& filter = StoneFilter;

    // 1. Segments, numbered from 1.
    TSubPath path;
    if (nodeCount >= 4) {
        path.Segments.Count = nodeCount - 1;
        path.Segments.Item.resize(nodeCount);
        for (int32_t k = 1; k < nodeCount; ++k) {
            TSegment& s = path.Segments.Item[k];
            s.StartNode = SegmentNode(sbp.Node[k - 1]);
            s.EndNode = SegmentNode(sbp.Node[k]);
            s.Length = Distance(s.StartNode.PositionX, s.StartNode.PositionY, s.EndNode.PositionX,
                                s.EndNode.PositionY);
            path.Length += s.Length;
        }
        path.Closed =
            sbp.Node[0].X == sbp.Node[nodeCount - 1].X && sbp.Node[0].Y == sbp.Node[nodeCount - 1].Y;
    }
    // 2.
    if (spacing <= 0.1) spacing = 0.1;
    // 3.
    StonesToDraw.count = 0;
    const int32_t segCount = path.Segments.Count;
    if (segCount >= 3 && filter.Count >= 1 && static_cast<int32_t>(filter.Stone.size()) >= filter.Count) {
        if (!StonesLib) throw std::logic_error("LayStonesAlongPath: no stone catalog");
        const std::vector<TSegment>& seg = path.Segments.Item;
        const TPathLookup lookup(path);
        const double T = path.Length;
        const TNodeData& lastNode = sbp.Node[nodeCount - 1];
        auto R = [&](int32_t i) { return filter.Stone[i].R; };

        // 4. A row never reaches past the subpath's own segments.
        firstSegment = firstSegment < 1 ? 1 : std::min(firstSegment, segCount);
        lastSegment = lastSegment < 1 ? segCount : std::min(lastSegment, segCount);
        const bool wholeClosed =
            path.Closed && startAtFirst && finishAtLast && firstSegment == 1 && lastSegment == segCount;

        // 5. Control points: the row's ends and, with sharpNodes, its sharp corners.
        TControlPoints cps;
        auto addPoint = [&](double x, double y, double offset) {
            cps.point.push_back({x, y, offset});
            ++cps.count;
        };
        auto farFromLast = [&](double x, double y) {
            const TControlPoint& last = cps.point.back();
            return Distance(last.x, last.y, x, y, true) > Sqr(0.9 * spacing);
        };
        double acc = 0;
        for (int32_t k = 1; k < firstSegment; ++k) acc += seg[k].Length;
        addPoint(seg[firstSegment].StartNode.PositionX, seg[firstSegment].StartNode.PositionY, acc);
        if (sharpNodes)
            for (int32_t k = firstSegment; k < lastSegment; ++k) {
                acc += seg[k].Length;
                const TSegmentNode& corner = seg[k].EndNode;
                if (sbp.BezierINTCount > 0) {
                    if (!corner.Key || corner.ParentIndex < 0 ||
                        corner.ParentIndex >= std::min<int32_t>(sbp.BezierINTCount, sbp.BezierINT.size()))
                        continue;
                    const TBezierINTNodeData& anchor = sbp.BezierINT[corner.ParentIndex];
                    const double ax = anchor.x / 10000.0, ay = anchor.y / 10000.0;
                    if (AnchorCorner(anchor) > SharpHandleAngle && farFromLast(ax, ay)) addPoint(ax, ay, acc);
                } else {
                    const TSegmentNode &a = seg[k].StartNode, &c = seg[k + 1].EndNode;
                    const double g = AngleBetween(a.PositionX, a.PositionY, corner.PositionX,
                                                  corner.PositionY, c.PositionX, c.PositionY) *
                                     180 / Pi;
                    if (std::fabs(g) < SharpLegAngle && farFromLast(corner.PositionX, corner.PositionY))
                        addPoint(corner.PositionX, corner.PositionY, acc);
                }
            }
        double after = 0;
        for (int32_t k = lastSegment + 1; k <= segCount; ++k) after += seg[k].Length;
        addPoint(seg[lastSegment].EndNode.PositionX, seg[lastSegment].EndNode.PositionY, T - after);

        // 6. One run between every two neighbouring control points.
        const int32_t count = filter.Count;
        const uint8_t order = filter.Order;
        std::vector<int32_t> uses(count);
        for (int32_t r = 0; r + 1 < cps.count; ++r) {
            const double start = cps.point[r].offset, end = cps.point[r + 1].offset;
            const TRunKind kind = cps.count == 2       ? TRunKind::Single
                                  : r == 0             ? TRunKind::First
                                  : r + 2 == cps.count ? TRunKind::Last
                                                       : TRunKind::Middle;

            // a. How many stones fit, and how often each size is used.
            int32_t i = (order == 1 || order == 3) ? count - 1 : 0;
            bool up = true;
            std::fill(uses.begin(), uses.end(), 0);
            int32_t n = 0;
            double pos = start;
            while (pos <= end + RunEndTolerance) {
                if (n >= 1) {
                    pos += R(i);
                    if (pos > end + RunEndTolerance) break;
                }
                ++uses[i];
                ++n;
                StepOrder(order, count, i, up);
                // One term at a time, as the placement below adds them.
                pos = pos + spacing + R(i);
            }
            // b.
            const std::vector<int32_t> sequence = SizeSequence(order, uses, n);

            // c. Lay them edge to edge from the run's start.
            const int32_t s0 = StonesToDraw.count;
            pos = start;
            int32_t e = 0;
            double rest = 0;
            while (pos <= end + 0.05 && e <= n - 1) {
                double x, y;
                if (!lookup.PointAt(Clamp01(lookup.Fraction(pos)), x, y)) {
                    x = lastNode.X;
                    y = lastNode.Y;
                }
                if (filter.FixIntersections && StonesToDraw.count - s0 >= 2) {
                    const TOneStoneToDraw& q = StonesToDraw.Stone[StonesToDraw.count - 2];
                    const TOneStoneToDraw& last = StonesToDraw.Stone[StonesToDraw.count - 1];
                    const double need = spacing + R(q.ID) + R(last.ID);
                    const double d2 = Distance(x, y, q.x, q.y, true);
                    if (d2 < Sqr(0.9 * need)) {
                        pos += std::fabs(need - std::sqrt(d2));
                        continue;
                    }
                }
                const int32_t stoneID = filter.Stone[sequence[e]].ID;
                const TOneSize size = StonesLib->GetSizeByStoneID(stoneID);
                const TOneColor color = StonesLib->GetColorByStoneID(stoneID);
                AddStoneToDraw(x, y, lookup.Fraction(pos), sequence[e], size.D / 2, color.Color, true, true,
                               true);
                rest = end - pos;
                // One term at a time: a run that is a whole number of steps long then ends
                // exactly on its end, with its last offset 1 and no stone lost.
                pos = pos + spacing + R(sequence[e]);
                if (e < n - 1) pos = pos + R(sequence[e + 1]);
                ++e;
            }

            // d. Spread what is left of the run over its gaps, or shift the row along.
            const int32_t laid = StonesToDraw.count - s0;
            const int32_t m = std::max(laid - 1, 1);
            double step = lookup.Fraction(rest), shift = 0;
            bool dropLast = false;
            switch (kind) {
            case TRunKind::Single:
                if (startAtFirst && finishAtLast) {
                    step /= m;
                } else if (startAtFirst) {
                    step = 0;
                } else if (finishAtLast) {
                    shift = step;
                    step = 0;
                } else {
                    shift = step / 2;
                    step = 0;
                }
                // The last stone of a whole closed row falls on its first.
                dropLast = wholeClosed;
                break;
            case TRunKind::First:
                if (startAtFirst) {
                    step /= m;
                } else {
                    shift = step;
                    step = 0;
                }
                // The next run begins with a stone on the same corner.
                dropLast = n >= 2;
                break;
            case TRunKind::Last:
                if (finishAtLast)
                    step /= m;
                else
                    step = 0;
                dropLast = wholeClosed && n >= 2;
                break;
            case TRunKind::Middle:
                step /= m;
                dropLast = n >= 2;
                break;
            }
            if (dropLast && StonesToDraw.count > s0) --StonesToDraw.count;

            // e. Final positions and angles.
            for (int32_t j = 0; s0 + j < StonesToDraw.count; ++j) {
                TOneStoneToDraw& stone = StonesToDraw.Stone[s0 + j];
                const double u = Clamp01(shift + stone.offset + j * step);
                bool endRun = false;
                if (!lookup.PointAt(u, stone.x, stone.y)) {
                    const double retry =
                        Clamp01(shift + stone.offset + j * step - rtl::Random(1000) / 1000000.0);
                    if (!lookup.PointAt(retry, stone.x, stone.y)) {
                        stone.x = lastNode.X;
                        stone.y = lastNode.Y;
                        endRun = true;
                    }
                }
                // A direction that cannot be had leaves the angle as far as it was computed.
                double angle = 0;
                if (!alongCurve || lookup.DirectionAt(u, angle)) {
                    stone.angle = angle;
                    if (filter.Rotate90) stone.angle += 90;
                    if (filter.RandomAngle) stone.angle = rtl::Random(3600) / 10.0;
                }
                if (endRun) break;
            }
        }

        // 8. Filter indices become catalog stone IDs.
        for (int32_t k = 0; k < StonesToDraw.count; ++k)
            StonesToDraw.Stone[k].ID = filter.Stone[StonesToDraw.Stone[k].ID].ID;
    }

    // 9.
    TAllStonesToDraw result;
    result.count = StonesToDraw.count;
    result.Stone.assign(StonesToDraw.Stone.begin(), StonesToDraw.Stone.begin() + StonesToDraw.count);
    result.Path.SbpCount = 1;
    result.Path.Sbp.resize(1);
    result.Path.Sbp[0].NodeCount = sbp.NodeCount;
    result.Path.Sbp[0].Node = sbp.Node;
    return result;
}
