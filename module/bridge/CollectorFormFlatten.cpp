// Flattening of the collected paths: adaptive midpoint subdivision of every cubic on integer
// coordinates (1/10000 mm), then bounds, lengths and the outer-contour flags.
#include "bridge/CollectorForm.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::vector<TPoint> FlattenPoints;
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

// The subdivision keeps a piece as two vectors of x, y pairs, (x1 y1 x2 y2) and (x3 y3 x4 y4), so
// that one instruction halves four coordinates. In 32-bit lanes when every coordinate lies within
// +-2^30 (the sums cannot wrap and every later value stays within the same bounds), otherwise in
// 64-bit lanes; both halve with truncation toward zero and give the same points.
// The 64-bit lanes return 32-byte vectors from functions of this file only, all inlined, so the
// compiler's note on their calling convention does not concern us.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef int32_t Lanes32 __attribute__((vector_size(16)));
typedef int64_t Lanes64 __attribute__((vector_size(32)));
typedef int32_t Pair32 __attribute__((vector_size(8)));
typedef int64_t Pair64 __attribute__((vector_size(16)));

template <class V> struct TPiece {
    V A, B;
    int32_t depth;
};

template <class V> inline V Halve(const V& a, const V& b) {
    return (a + b) / 2;
}

template <class V> struct TSplit {
    V S1, S2, S3, M; // (x12 y12 x23 y23), (x23 y23 x34 y34), (x123 y123 x234 y234), (x1234 y1234 ..)
};

template <class V> inline TSplit<V> Split(const V& a, const V& b) {
    TSplit<V> s;
    const V bc = __builtin_shufflevector(a, b, 2, 3, 4, 5);
    s.S1 = Halve(a, bc);
    s.S2 = Halve(bc, b);
    s.S3 = Halve(s.S1, s.S2);
    s.M = Halve(s.S3, __builtin_shufflevector(s.S3, s.S3, 2, 3, 0, 1));
    return s;
}

template <class V> inline V FirstHalfA(const V& a, const TSplit<V>& s) {
    return __builtin_shufflevector(a, s.S1, 0, 1, 4, 5);
}
template <class V> inline V FirstHalfB(const TSplit<V>& s) {
    return __builtin_shufflevector(s.S3, s.M, 0, 1, 4, 5);
}
template <class V> inline V SecondHalfA(const TSplit<V>& s) {
    return __builtin_shufflevector(s.M, s.S3, 0, 1, 6, 7);
}
template <class V> inline V SecondHalfB(const V& b, const TSplit<V>& s) {
    return __builtin_shufflevector(s.S2, b, 2, 3, 6, 7);
}

template <class V, class P> inline Pair ToMM(const V& v, int lane) {
    const P pair = lane == 0 ? __builtin_shufflevector(v, v, 0, 1) : __builtin_shufflevector(v, v, 2, 3);
    return __builtin_convertvector(pair, Pair);
}

template <class V, class P> void Subdivide(const TPiece<V>& first) {
    TPiece<V> p = first;
    const int32_t maxDepth = FlattenMaxDepth;
    const double tolerance = FlattenTolerance;
    // The second halves wait here, at most one per depth, so the points come in curve order.
    TPiece<V> local[32];
    std::vector<TPiece<V>> large;
    TPiece<V>* pending = local;
    if (int64_t(maxDepth) - p.depth + 2 > 32) {
        large.resize(size_t(int64_t(maxDepth) - p.depth + 2));
        pending = large.data();
    }
    int32_t waiting = 0;
    for (;;) {
        const TSplit<V> s = Split(p.A, p.B);
        bool split = true;
        if (p.depth > maxDepth) {
            if (maxDepth > 0) Append(int32_t(s.M[0]), int32_t(s.M[1]), false, -1);
            split = false;
        } else if (p.depth > 0) {
            const Pair start = ToMM<V, P>(p.A, 0), end = ToMM<V, P>(p.B, 1);
            // Divisions two at a time: lane by lane the same as one by one.
            const Pair c2 = ToMM<V, P>(p.A, 1) / UnitsPerMM;
            const Pair c3 = ToMM<V, P>(p.B, 0) / UnitsPerMM;
            const Pair c4 = end / UnitsPerMM;
            const Pair chord = (end - start) / UnitsPerMM;
            const double dx = chord[0], dy = chord[1];
            const double d2 = std::fabs((c2[0] - c4[0]) * dy - (c2[1] - c4[1]) * dx);
            const double d3 = std::fabs((c3[0] - c4[0]) * dy - (c3[1] - c4[1]) * dx);
            const Pair m = ToMM<V, P>(s.M, 0) - (start + end) / 2;
            const TFlatness f =
                Flatness(d2, d3, dx * dx + dy * dy, m[0] * m[0] + m[1] * m[1], tolerance, p.depth);
            if (f == TFlatness::Flat) Append(int32_t(s.M[0]), int32_t(s.M[1]), false, -1);
            split = f == TFlatness::Split;
        }

        if (split && p.depth + 1 > maxDepth) {
            // Both halves are past the limit: they add their midpoints and go no deeper.
            if (maxDepth > 0) {
                const V first = Split(FirstHalfA(p.A, s), FirstHalfB(s)).M;
                const V second = Split(SecondHalfA(s), SecondHalfB(p.B, s)).M;
                Append(int32_t(first[0]), int32_t(first[1]), false, -1);
                Append(int32_t(second[0]), int32_t(second[1]), false, -1);
            }
        } else if (split) {
            pending[waiting++] = {SecondHalfA(s), SecondHalfB(p.B, s), p.depth + 1};
            p = {FirstHalfA(p.A, s), FirstHalfB(s), p.depth + 1};
            continue;
        }
        if (waiting == 0) return;
        p = pending[--waiting];
    }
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
    constexpr int32_t Limit = 1 << 30;
    const int32_t lo = std::min({x1, y1, x2, y2, x3, y3, x4, y4});
    const int32_t hi = std::max({x1, y1, x2, y2, x3, y3, x4, y4});
    if (lo >= -Limit && hi < Limit)
        Subdivide<Lanes32, Pair32>({Lanes32{x1, y1, x2, y2}, Lanes32{x3, y3, x4, y4}, depth});
    else
        Subdivide<Lanes64, Pair64>({Lanes64{x1, y1, x2, y2}, Lanes64{x3, y3, x4, y4}, depth});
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
