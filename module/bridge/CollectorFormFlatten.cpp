// Flattening of the collected paths: adaptive midpoint subdivision of every cubic on integer
// coordinates (1/10000 mm), then bounds, lengths and the outer-contour flags.
#include "bridge/CollectorForm.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

int32_t FlattenPointCount = 0;
int32_t FlattenMaxDepth = 0;
double FlattenTolerance = 0;

namespace {

constexpr double UnitsPerMM = 10000;
constexpr double CollinearEpsilon = 1e-20;
// Beyond this depth a piece whose points all lie on one line is dropped instead of split further.
constexpr int32_t CollinearDepthLimit = 5;
// How far a vertex at the height of the tested point is moved up, so that it belongs to one edge.
constexpr double VertexNudge = 0.0001;

// Values in range are truncated here; the runtime raises its range error for the others.
inline int32_t ToUnits(double mm) {
    const double v = mm * UnitsPerMM;
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : rtl::Trunc32(v);
}

[[gnu::noinline]] void GrowPoints() {
    FlattenPoints.resize(size_t(FlattenPointCount) + 1000);
}

inline void Append(int32_t x, int32_t y, bool anchor, int32_t parentIndex) {
    ++FlattenPointCount;
    if (static_cast<int64_t>(FlattenPoints.size()) < int64_t(FlattenPointCount) + 2) GrowPoints();
    FlattenPoints[FlattenPointCount - 1] = {x, y, anchor, parentIndex};
}

// Two doubles in one register: lane by lane the same IEEE operations as on single values.
typedef double Pair __attribute__((vector_size(16)));

inline TFlatness Flatness(double d2, double d3, double chordSquared, double midDeviation, double tolerance,
                          int32_t depth) {
    bool flat;
    if (d2 > CollinearEpsilon && d3 > CollinearEpsilon)
        flat = tolerance * chordSquared >= (d2 + d3) * (d2 + d3);
    else if (d2 > CollinearEpsilon && d3 < CollinearEpsilon)
        flat = tolerance * chordSquared >= d2 * d2;
    else if (d2 < CollinearEpsilon && d3 > CollinearEpsilon)
        flat = tolerance * chordSquared >= d3 * d3;
    else if (d2 < CollinearEpsilon && d3 < CollinearEpsilon) {
        if (depth > CollinearDepthLimit) return TFlatness::Stop;
        flat = tolerance >= midDeviation;
    } else
        flat = false; // a distance of exactly the epsilon
    return flat ? TFlatness::Flat : TFlatness::Split;
}

// Halving of the subdivision: truncates toward zero as integer division does; the sum is taken in
// 64 bits so that coordinates near the ends of the range do not wrap.
inline int32_t Half(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t(a) + b) / 2);
}

// Entries the loops may read: the count beside each array, never more than the array holds.
inline size_t Used(int32_t count, size_t size) {
    return count <= 0 ? 0 : std::min<size_t>(count, size);
}

void ScaleToUnits(TSbpData& sbp) {
    const size_t n = Used(sbp.BezierCount, sbp.Bezier.size());
    sbp.BezierINTCount = static_cast<int32_t>(n);
    sbp.BezierINT.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const TBezierNodeData& b = sbp.Bezier[k];
        TBezierINTNodeData& i = sbp.BezierINT[k];
        i.x = ToUnits(b.x);
        i.y = ToUnits(b.y);
        i.plx = ToUnits(b.plx);
        i.ply = ToUnits(b.ply);
        i.prx = ToUnits(b.prx);
        i.pry = ToUnits(b.pry);
        i.Type_ = b.Type_;
    }
}

void FlattenSubpath(TSbpData& sbp) {
    FlattenPointCount = 0;
    const TBezierINTNodeDataArr& p = sbp.BezierINT;
    const int32_t n = sbp.BezierINTCount;
    if (n > 0) {
        Append(p[0].x, p[0].y, true, 0);
        for (int32_t k = 0; k + 1 < n; ++k) {
            const TBezierINTNodeData& a = p[k];
            const TBezierINTNodeData& b = p[k + 1];
            const bool straight = a.x == a.prx && a.y == a.pry && b.x == b.plx && b.y == b.ply;
            if (!straight) FlattenBezier(a.x, a.y, a.prx, a.pry, b.plx, b.ply, b.x, b.y, 0);
            Append(b.x, b.y, true, k + 1);
        }
    }
    sbp.NodeCount = FlattenPointCount;
    sbp.Node.clear();
    sbp.Node.reserve(FlattenPointCount);
    TBoundRect box = EmptyBoundRect();
    for (int32_t i = 0; i < FlattenPointCount; ++i) {
        const TPoint& q = FlattenPoints[i];
        const Pair mm = Pair{double(q.X), double(q.Y)} / UnitsPerMM;
        sbp.Node.push_back({mm[0], mm[1], q.b, q.ParentIndex});
        UnionBoundRect(box, mm[0], mm[1]);
    }
    sbp.BoundBox = box;
}

inline bool BoxesOverlap(const TBoundRect& j, const TBoundRect& k) {
    return k.Right >= j.Left && j.Right >= k.Left && k.Top >= j.Bottom && j.Top >= k.Bottom;
}

// A closed subpath is an outer contour when its first node lies inside an even number of the
// item's other closed subpaths.
void MarkOuterContours(TOneShapeData& item) {
    const size_t count = Used(item.SbpCount, item.Sbp.size());
    for (size_t j = 0; j < count; ++j) {
        TSbpData& sj = item.Sbp[j];
        sj.IsOutside = true;
        if (!sj.Closed || sj.NodeCount <= 0 || sj.Node.empty()) continue;
        const TNodeData& first = sj.Node[0];
        for (size_t k = 0; k < count; ++k) {
            const TSbpData& sk = item.Sbp[k];
            if (k == j || !sk.Closed || !BoxesOverlap(sj.BoundBox, sk.BoundBox)) continue;
            if (CrossingCount(sk.Node, sk.NodeCount, first.X, first.Y) % 2 != 0) sj.IsOutside = !sj.IsOutside;
        }
    }
}

} // namespace

void AddPoint(int32_t x, int32_t y, bool anchor, int32_t parentIndex) {
    Append(x, y, anchor, parentIndex);
}

TFlatness FlatnessTest(double d2, double d3, double chordSquared, double midDeviation, double tolerance,
                       int32_t depth) {
    return Flatness(d2, d3, chordSquared, midDeviation, tolerance, depth);
}

void FlattenBezier(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, int32_t depth) {
    const int32_t x12 = Half(x1, x2), y12 = Half(y1, y2);
    const int32_t x23 = Half(x2, x3), y23 = Half(y2, y3);
    const int32_t x34 = Half(x3, x4), y34 = Half(y3, y4);
    const int32_t x123 = Half(x12, x23), y123 = Half(y12, y23);
    const int32_t x234 = Half(x23, x34), y234 = Half(y23, y34);
    const int32_t x1234 = Half(x123, x234), y1234 = Half(y123, y234);

    if (depth > FlattenMaxDepth) {
        if (FlattenMaxDepth > 0) Append(x1234, y1234, false, -1);
        return;
    }
    if (depth > 0) {
        // Divisions two at a time: lane by lane the same as one by one.
        const Pair c2 = Pair{double(x2), double(y2)} / UnitsPerMM;
        const Pair c3 = Pair{double(x3), double(y3)} / UnitsPerMM;
        const Pair c4 = Pair{double(x4), double(y4)} / UnitsPerMM;
        const Pair chord = Pair{double(x4) - x1, double(y4) - y1} / UnitsPerMM;
        const double dx = chord[0], dy = chord[1];
        const double d2 = std::fabs((c2[0] - c4[0]) * dy - (c2[1] - c4[1]) * dx);
        const double d3 = std::fabs((c3[0] - c4[0]) * dy - (c3[1] - c4[1]) * dx);
        const double mx = x1234 - (double(x1) + x4) / 2;
        const double my = y1234 - (double(y1) + y4) / 2;
        switch (Flatness(d2, d3, dx * dx + dy * dy, mx * mx + my * my, FlattenTolerance, depth)) {
        case TFlatness::Flat:
            Append(x1234, y1234, false, -1);
            return;
        case TFlatness::Stop:
            return;
        case TFlatness::Split:
            break;
        }
    }
    FlattenBezier(x1, y1, x12, y12, x123, y123, x1234, y1234, depth + 1);
    FlattenBezier(x1234, y1234, x234, y234, x34, y34, x4, y4, depth + 1);
}

int32_t CrossingCount(const TNodeDataArr& nodes, int32_t n, double px, double py) {
    int32_t crossings = 0;
    const size_t used = Used(n, nodes.size());
    for (size_t l = 0; l + 1 < used; ++l) {
        const double xa = nodes[l].X, xb = nodes[l + 1].X;
        double ya = nodes[l].Y, yb = nodes[l + 1].Y;
        // Both ends above or both below (neither at the point's height): no nudge can make it count.
        if ((ya > py && yb > py) || (ya < py && yb < py)) continue;
        if (py == std::max(ya, yb)) {
            if (ya > yb)
                ya += VertexNudge;
            else
                yb += VertexNudge;
        }
        if (py == std::min(ya, yb)) {
            if (yb > ya)
                ya += VertexNudge;
            else
                yb += VertexNudge;
        }
        if (!(std::min(ya, yb) < py && py < std::max(ya, yb))) continue;
        const double xmin = std::min(xa, xb), xmax = std::max(xa, xb);
        if (px > xmax)
            ++crossings;
        else if (xmin <= px && px <= xmax && px > ((xb - xa) * py + (xa * yb - xb * ya)) / (yb - ya))
            ++crossings;
    }
    return crossings;
}

void FlattenShapes(int32_t maxDepth, double tolerance) {
    FlattenMaxDepth = maxDepth;
    FlattenTolerance = tolerance;
    const size_t items = Used(ShapeData.count, ShapeData.Shape.size());

    for (size_t i = 0; i < items; ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        for (size_t j = 0, n = Used(item.SbpCount, item.Sbp.size()); j < n; ++j) ScaleToUnits(item.Sbp[j]);
    }
    for (size_t i = 0; i < items; ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        for (size_t j = 0, n = Used(item.SbpCount, item.Sbp.size()); j < n; ++j) FlattenSubpath(item.Sbp[j]);
    }

    ShapeData.BoundBox = EmptyBoundRect();
    for (size_t i = 0; i < items; ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        item.BoundBox = EmptyBoundRect();
        item.Length = 0;
        for (size_t j = 0, n = Used(item.SbpCount, item.Sbp.size()); j < n; ++j) {
            const TSbpData& sbp = item.Sbp[j];
            UnionBoundRect(item.BoundBox, sbp.BoundBox);
            item.Length = item.Length + sbp.Length;
            UnionBoundRect(ShapeData.BoundBox, sbp.BoundBox);
        }
    }

    for (size_t i = 0; i < items; ++i) MarkOuterContours(ShapeData.Shape[i]);
}
