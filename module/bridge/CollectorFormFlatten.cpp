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

[[gnu::noinline]] TPoint* GrowPoints(int32_t count) {
    FlattenPoints.resize(size_t(count) + 1000);
    return FlattenPoints.data();
}

// The point buffer while points are added: the array's data and length and the count, taken from
// the globals and given back when done. A copy in a local keeps them in registers while a curve is
// subdivided (nothing else can reach a local, so its stores of points cannot change them).
struct TPointSink {
    TPoint* Data;
    size_t Size;
    int32_t Count;

    static TPointSink FromBuffer() { return {FlattenPoints.data(), FlattenPoints.size(), FlattenPointCount}; }
    void ToBuffer() const { FlattenPointCount = Count; }

    void Add(int32_t x, int32_t y, bool anchor, int32_t parentIndex) {
        ++Count;
        if (Size < size_t(int64_t(Count) + 2)) {
            Data = GrowPoints(Count);
            Size = size_t(Count) + 1000;
        }
        Data[Count - 1] = {x, y, anchor, parentIndex};
    }
};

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

// The flatness test of a piece as the rule states it: the coordinates divided by 10000 into mm, the
// control points' distances from the chord and the chord's length from those quotients.
TFlatness RuleFlatness(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4, int32_t x1234, int32_t y1234, double tolerance, int32_t depth) {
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
    return Flatness(d2, d3, dx * dx + dy * dy, mx * mx + my * my, tolerance, depth);
}

// Halving of the subdivision: truncates toward zero as integer division does; the sum is taken in
// 64 bits so that coordinates near the ends of the range do not wrap.
inline int32_t Half(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t(a) + b) / 2);
}

// The limits of the running flattening, and what the quick flatness decision derives from them.
struct TFlattenLimits {
    int32_t MaxDepth;
    double Tolerance;
    double ScaledTolerance; // Tolerance * 10^8, for chords and distances in units instead of mm
};

// The subdivision as the rule states it, on 32-bit coordinates of any size.
void SubdivideByRule(TPointSink& sink, const TFlattenLimits& limits, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, int32_t depth) {
    const int32_t x12 = Half(x1, x2), y12 = Half(y1, y2);
    const int32_t x23 = Half(x2, x3), y23 = Half(y2, y3);
    const int32_t x34 = Half(x3, x4), y34 = Half(y3, y4);
    const int32_t x123 = Half(x12, x23), y123 = Half(y12, y23);
    const int32_t x234 = Half(x23, x34), y234 = Half(y23, y34);
    const int32_t x1234 = Half(x123, x234), y1234 = Half(y123, y234);

    if (depth > limits.MaxDepth) {
        if (limits.MaxDepth > 0) sink.Add(x1234, y1234, false, -1);
        return;
    }
    if (depth > 0) {
        switch (RuleFlatness(x1, y1, x2, y2, x3, y3, x4, y4, x1234, y1234, limits.Tolerance, depth)) {
        case TFlatness::Flat:
            sink.Add(x1234, y1234, false, -1);
            return;
        case TFlatness::Stop:
            return;
        case TFlatness::Split:
            break;
        }
    }
    SubdivideByRule(sink, limits, x1, y1, x12, y12, x123, y123, x1234, y1234, depth + 1);
    SubdivideByRule(sink, limits, x1234, y1234, x234, y234, x34, y34, x4, y4, depth + 1);
}

// --- the same subdivision, quicker, for curves whose coordinates stay below 2^30 in magnitude -------
//
// Two points in one register (x, y, x, y): every pair of halvings is one vector operation, and with
// the coordinates below 2^30 neither their sums nor their differences leave 32 bits. The midpoints
// of a piece lie between its control points, so a bound on a segment's coordinates bounds every
// piece cut from it.
typedef int32_t Quad __attribute__((vector_size(16)));

constexpr int32_t QuickCoordinateLimit = 1 << 30;

struct TPiece {
    Quad A; // x1, y1, x2, y2
    Quad B; // x3, y3, x4, y4
};

inline Quad Halves(Quad a, Quad b) {
    return (a + b) / 2;
}

// Lanes I0..I3 of a and b laid end to end (a's lanes 0 to 3, b's 4 to 7); the two compilers spell it
// differently.
template <int I0, int I1, int I2, int I3> inline Quad Shuffle(Quad a, Quad b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, I0, I1, I2, I3);
#else
    return __builtin_shuffle(a, b, Quad{I0, I1, I2, I3});
#endif
}

inline Pair Low(Quad q) {
    return Pair{double(q[0]), double(q[1])};
}
inline Pair High(Quad q) {
    return Pair{double(q[2]), double(q[3])};
}

// The flatness decision without the divisions. The rule's quotients differ from the exact values
// (coordinates / 10000) by at most one rounding each, so its d2, d3 and chord length lie within a
// known distance of the exact ones, which are computed here from integer differences (in units, 10^8
// times the rule's mm²). Where the exact values decide the comparison by far more than that
// distance, the rule decides the same; otherwise the rule's own arithmetic decides. The distance:
// each of d2, d3 is off by at most 16 roundings of the largest quotient times the chord; 2^-47
// (64 roundings) of 6 times the largest coordinate times |dx| + |dy| bounds that with room to spare.
inline TFlatness QuickFlatness(const TPiece& p, Quad mid, double errorPerChord, const TFlattenLimits& limits,
                               int32_t depth) {
    const Quad ends = Shuffle<2, 3, 2, 3>(p.B, p.B);     // x4, y4, x4, y4
    const Quad controls = Shuffle<2, 3, 4, 5>(p.A, p.B); // x2, y2, x3, y3
    const Quad toEnd = controls - ends;                  // x2 - x4, y2 - y4, x3 - x4, y3 - y4
    const Quad chord = ends - p.A;                       // x4 - x1, y4 - y1
    const Pair c = Low(chord), across = Pair{c[1], c[0]};
    const Pair t2 = Low(toEnd) * across, t3 = High(toEnd) * across;
    const double d2 = std::fabs(t2[0] - t2[1]), d3 = std::fabs(t3[0] - t3[1]);
    const double off = errorPerChord * (std::fabs(c[0]) + std::fabs(c[1]));
    // Both distances surely above the rule's epsilon (1e-20 mm² is 1e-12 units²).
    if (d2 > off + 2e-12 && d3 > off + 2e-12) {
        constexpr double Slack = 0x1p-40;
        const double lhs = limits.ScaledTolerance * (c[0] * c[0] + c[1] * c[1]);
        const double lhsSlack = std::fabs(lhs) * Slack;
        const double most = d2 + d3 + 2 * off, least = d2 + d3 - 2 * off;
        if (lhs - lhsSlack > most * most * (1 + Slack)) return TFlatness::Flat;
        if (lhs + lhsSlack < least * least * (1 - Slack)) return TFlatness::Split;
    }
    return RuleFlatness(p.A[0], p.A[1], p.A[2], p.A[3], p.B[0], p.B[1], p.B[2], p.B[3], mid[0], mid[1],
                        limits.Tolerance, depth);
}

// Depth first, left half before right, as the recursion of the rule goes; the right halves wait on
// a stack of their own, one per level, so no call is made per piece.
constexpr int32_t QuickDepthLimit = 60;

void SubdivideQuick(TPointSink& buffer, const TFlattenLimits& limits, double errorPerChord, TPiece p,
                    int32_t depth) {
    TPointSink sink = buffer;
    TPiece waiting[QuickDepthLimit + 2];
    int32_t waitingDepth[QuickDepthLimit + 2];
    int32_t top = 0;
    for (;;) {
        const Quad h12 = Halves(p.A, Shuffle<2, 3, 4, 5>(p.A, p.B));    // x12, y12, x23, y23
        const Quad h34 = Halves(p.B, Shuffle<2, 3, 2, 3>(p.B, p.B));    // x34, y34, -, -
        const Quad h123 = Halves(h12, Shuffle<2, 3, 4, 5>(h12, h34));   // x123, y123, x234, y234
        const Quad mid = Halves(h123, Shuffle<2, 3, 2, 3>(h123, h123)); // x1234, y1234, -, -

        bool done = true;
        if (depth > limits.MaxDepth) {
            if (limits.MaxDepth > 0) sink.Add(mid[0], mid[1], false, -1);
        } else if (depth == 0) {
            done = false;
        } else {
            switch (QuickFlatness(p, mid, errorPerChord, limits, depth)) {
            case TFlatness::Flat:
                sink.Add(mid[0], mid[1], false, -1);
                break;
            case TFlatness::Stop:
                break;
            case TFlatness::Split:
                done = false;
                break;
            }
        }
        if (!done) {
            waiting[top] = {Shuffle<0, 1, 6, 7>(mid, h123), Shuffle<0, 1, 6, 7>(h34, p.B)};
            waitingDepth[top++] = ++depth;
            p = {Shuffle<0, 1, 4, 5>(p.A, h12), Shuffle<0, 1, 4, 5>(h123, mid)};
            continue;
        }
        if (top == 0) break;
        --top;
        p = waiting[top];
        depth = waitingDepth[top];
    }
    buffer = sink;
}

inline int64_t Magnitude(int32_t v) {
    return v < 0 ? -int64_t(v) : int64_t(v);
}

void SubdivideSegment(TPointSink& sink, const TFlattenLimits& limits, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, int32_t depth) {
    const int64_t largest = std::max({Magnitude(x1), Magnitude(y1), Magnitude(x2), Magnitude(y2),
                                      Magnitude(x3), Magnitude(y3), Magnitude(x4), Magnitude(y4)});
    // The quick walk holds one waiting piece per level from 0 to its depth limit.
    if (largest >= QuickCoordinateLimit || limits.MaxDepth > QuickDepthLimit || depth < 0) {
        SubdivideByRule(sink, limits, x1, y1, x2, y2, x3, y3, x4, y4, depth);
        return;
    }
    const double errorPerChord = 0x1p-47 * 6 * double(largest);
    SubdivideQuick(sink, limits, errorPerChord, {Quad{x1, y1, x2, y2}, Quad{x3, y3, x4, y4}}, depth);
}

inline TFlattenLimits CurrentLimits() {
    return {FlattenMaxDepth, FlattenTolerance, FlattenTolerance * 1e8};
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

void FlattenSubpath(TSbpData& sbp, const TFlattenLimits& limits) {
    FlattenPointCount = 0;
    {
        TPointSink sink = TPointSink::FromBuffer();
        const TBezierINTNodeDataArr& p = sbp.BezierINT;
        const int32_t n = sbp.BezierINTCount;
        if (n > 0) {
            sink.Add(p[0].x, p[0].y, true, 0);
            for (int32_t k = 0; k + 1 < n; ++k) {
                const TBezierINTNodeData& a = p[k];
                const TBezierINTNodeData& b = p[k + 1];
                const bool straight = a.x == a.prx && a.y == a.pry && b.x == b.plx && b.y == b.ply;
                if (!straight)
                    SubdivideSegment(sink, limits, a.x, a.y, a.prx, a.pry, b.plx, b.ply, b.x, b.y, 0);
                sink.Add(b.x, b.y, true, k + 1);
            }
        }
        sink.ToBuffer();
    }
    const int32_t count = FlattenPointCount;
    sbp.NodeCount = count;
    sbp.Node.clear();
    sbp.Node.reserve(count);
    const TPoint* q = FlattenPoints.data();
    // The box's lower and upper corners; each side moves only outward, as UnionBoundRect moves it.
    Pair low = {MaxBoundValue, MaxBoundValue}, high = {-MaxBoundValue, -MaxBoundValue};
    for (int32_t i = 0; i < count; ++i) {
        const Pair mm = Pair{double(q[i].X), double(q[i].Y)} / UnitsPerMM;
        sbp.Node.push_back({mm[0], mm[1], q[i].b, q[i].ParentIndex});
        low = mm < low ? mm : low;
        high = mm > high ? mm : high;
    }
    const TBoundRect box = {low[0], high[0], low[1], high[1]};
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
    TPointSink sink = TPointSink::FromBuffer();
    sink.Add(x, y, anchor, parentIndex);
    sink.ToBuffer();
}

TFlatness FlatnessTest(double d2, double d3, double chordSquared, double midDeviation, double tolerance,
                       int32_t depth) {
    return Flatness(d2, d3, chordSquared, midDeviation, tolerance, depth);
}

void FlattenBezier(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, int32_t depth) {
    TPointSink sink = TPointSink::FromBuffer();
    SubdivideSegment(sink, CurrentLimits(), x1, y1, x2, y2, x3, y3, x4, y4, depth);
    sink.ToBuffer();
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
    const TFlattenLimits limits = CurrentLimits();
    const size_t items = Used(ShapeData.count, ShapeData.Shape.size());

    for (size_t i = 0; i < items; ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        for (size_t j = 0, n = Used(item.SbpCount, item.Sbp.size()); j < n; ++j) ScaleToUnits(item.Sbp[j]);
    }
    for (size_t i = 0; i < items; ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        for (size_t j = 0, n = Used(item.SbpCount, item.Sbp.size()); j < n; ++j)
            FlattenSubpath(item.Sbp[j], limits);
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
