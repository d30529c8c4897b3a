#include "tools/offset/OffsetCurveMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

constinit double OffsetDistance = 0;

namespace {

// Squared collinearity tolerance (0.1 mm) and the spike angle.
constexpr double CollinearTolerance2 = 0.01;
constexpr double SpikeAngle = 5 * 0.017453292519943295;
constexpr double Pi = 3.141592653589793;

int Sign(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool HasNaN(const TRectDbl& b) {
    return std::isnan(b.L) || std::isnan(b.R) || std::isnan(b.B) || std::isnan(b.T);
}

TRectDbl BoxOfPoints(std::initializer_list<TPointDbl> points) {
    TRectDbl box{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
    for (const TPointDbl& p : points) {
        box.L = std::min(box.L, p.x);
        box.R = std::max(box.R, p.x);
        box.B = std::min(box.B, p.y);
        box.T = std::max(box.T, p.y);
    }
    return box;
}

// A uniform grid over a set of boxes, so that the pair searches look only at boxes that share a
// cell. Each cell lists its boxes in ascending index order. Boxes with a NaN side overlap nothing
// and are left out; sides beyond the grid are clamped to its border cells.
class TBoxGrid {
public:
    explicit TBoxGrid(const std::vector<TRectDbl>& boxes) {
        double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL, extent = 0;
        int32_t used = 0;
        auto take = [](double v, double& lo, double& hi) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        };
        for (const TRectDbl& b : boxes) {
            if (HasNaN(b)) continue;
            take(b.L, minX, maxX);
            take(b.R, minX, maxX);
            take(b.B, minY, maxY);
            take(b.T, minY, maxY);
            if (std::isfinite(b.R - b.L) && std::isfinite(b.T - b.B)) extent += (b.R - b.L) + (b.T - b.B);
            ++used;
        }
        if (minX > maxX) minX = maxX = 0;
        if (minY > maxY) minY = maxY = 0;
        FMinX = minX;
        FMinY = minY;
        const double w = maxX - minX, h = maxY - minY;
        const double n = std::max(used, 1);
        FCell = std::max({2 * extent / (2 * n), std::sqrt(w * h / (4 * n)), 1e-9, std::max(w, h) / (4 * n)});
        const double cellCap = 4 * n + 64;
        for (;;) {
            FNx = static_cast<int32_t>(std::min(w / FCell, cellCap)) + 1;
            FNy = static_cast<int32_t>(std::min(h / FCell, cellCap)) + 1;
            if (static_cast<double>(FNx) * FNy <= cellCap) break;
            FCell *= 2;
        }
        FStart.assign(static_cast<size_t>(FNx) * FNy + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (size_t c = 1; c < FStart.size(); ++c) FStart[c] += FStart[c - 1];
                FItems.resize(FStart.back());
                FFill.assign(FStart.begin(), FStart.end() - 1);
            }
            for (int32_t i = 0; i < static_cast<int32_t>(boxes.size()); ++i) {
                if (HasNaN(boxes[i])) continue;
                ForCells(boxes[i], [&](int32_t cell) {
                    if (pass == 0)
                        ++FStart[cell + 1];
                    else
                        FItems[FFill[cell]++] = i;
                });
            }
        }
    }

    int32_t CellX(double x) const { return Clamp((x - FMinX) / FCell, FNx); }
    int32_t CellY(double y) const { return Clamp((y - FMinY) / FCell, FNy); }
    int32_t CellCount() const { return FNx * FNy; }
    int32_t CellOf(double x, double y) const { return CellY(y) * FNx + CellX(x); }
    const int32_t* CellBegin(int32_t cell) const { return FItems.data() + FStart[cell]; }
    const int32_t* CellEnd(int32_t cell) const { return FItems.data() + FStart[cell + 1]; }

    template <class F> void ForCells(const TRectDbl& b, F&& f) const {
        const int32_t x0 = CellX(b.L), x1 = CellX(b.R), y0 = CellY(b.B), y1 = CellY(b.T);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) f(y * FNx + x);
    }

private:
    static int32_t Clamp(double v, int32_t n) {
        if (!(v > 0)) return 0;
        if (v >= n - 1) return n - 1;
        return static_cast<int32_t>(v);
    }

    double FMinX = 0, FMinY = 0, FCell = 1;
    int32_t FNx = 1, FNy = 1;
    std::vector<int32_t> FStart, FItems, FFill;
};

// --- the stages on plain records ------------------------------------------------------------------
//
// MakeOffset runs the stages on records that hold only what the stages read, and hands indices
// instead of copies from one stage to the next; the stage functions of the header take and give
// TAllSegments around the same code.

struct TLine {
    double x1, y1, x2, y2;
};

TPointDbl StartOf(const TLine& l) {
    return {l.x1, l.y1};
}
TPointDbl EndOf(const TLine& l) {
    return {l.x2, l.y2};
}
TLine LineOf(const TOneSegment& s) {
    return {s.x1, s.y1, s.x2, s.y2};
}
void SetLine(TOneSegment& s, const TLine& l) {
    s.x1 = l.x1;
    s.y1 = l.y1;
    s.x2 = l.x2;
    s.y2 = l.y2;
}
std::vector<TLine> LinesOf(const TAllSegments& segments) {
    std::vector<TLine> lines(segments.count);
    for (int32_t k = 0; k < segments.count; ++k) lines[k] = LineOf(segments.segment[k]);
    return lines;
}

// One segment of a shifted contour: the segment, its plain offset ends and mitre points, and its
// neighbours in the ring (indices into the list of all of them).
struct TShifted {
    TLine Line;
    TPointDbl Offset1, Offset2;
    TPointDbl Mitre1, Mitre2;
    int32_t Next = 0, Prev = 0;
};

TOneSegment SegmentOf(const TShifted& s) {
    TOneSegment o;
    SetLine(o, s.Line);
    o.xo1 = s.Offset1.x;
    o.yo1 = s.Offset1.y;
    o.xo2 = s.Offset2.x;
    o.yo2 = s.Offset2.y;
    o.bx1 = s.Mitre1.x;
    o.by1 = s.Mitre1.y;
    o.bx2 = s.Mitre2.x;
    o.by2 = s.Mitre2.y;
    o.HasBisector = true;
    o.Enabled = true;
    o.next = s.Next;
    o.prev = s.Prev;
    return o;
}

// A piece cut from a shifted segment. Whole: the segment was not cut (the stage function copies it).
struct TPieceRec {
    TLine Line;
    int32_t Parent = 0;
    bool Enabled = true;
    bool Whole = false;
};

std::vector<TLine> SimplifyLines(const std::vector<TLine>& segments) {
    const int32_t n = static_cast<int32_t>(segments.size());
    std::vector<TOnePoint> p(n);
    for (int32_t k = 0; k < n; ++k) p[k] = {segments[k].x1, segments[k].y1, true, k};
    auto lineSide2 = [&](int32_t o, int32_t a, int32_t b) {
        return DistanceToLine(p[o].x, p[o].y, p[a].x, p[a].y, p[b].x, p[b].y, true);
    };
    int32_t m = n;
    bool dropped = true;
    // Fewer than three points make no contour, and dropping only ever lowers the count.
    while (dropped && m >= 3) {
        dropped = false;
        for (int32_t pos = 0; pos < n && m >= 3; ++pos) {
            if (!p[pos].b) continue;
            int32_t n1 = -1, n2 = -1;
            for (int32_t s = 1, k = pos; s <= n - 1; ++s) {
                k = NextIndex(k, n);
                if (p[k].b) {
                    n1 = k;
                    break;
                }
            }
            if (n1 < 0) continue;
            for (int32_t s = 1, k = n1; s <= n - 2; ++s) {
                k = NextIndex(k, n);
                if (p[k].b) {
                    n2 = k;
                    break;
                }
            }
            if (n2 < 0) continue;
            if (!(lineSide2(n1, pos, n2) < CollinearTolerance2)) continue;
            bool straight = true;
            for (int32_t o = NextIndex(pos, n); o != n2 && straight; o = NextIndex(o, n))
                if (o != n1 && lineSide2(o, pos, n2) > CollinearTolerance2) straight = false;
            if (straight) {
                p[n1].b = false;
                --m;
                dropped = true;
            }
        }
    }
    std::vector<TLine> result;
    if (m < 3) return result;
    std::vector<TPointDbl> kept;
    kept.reserve(m);
    for (const TOnePoint& q : p)
        if (q.b) kept.push_back({q.x, q.y});
    result.resize(m);
    for (int32_t k = 0; k < m; ++k) {
        const TPointDbl &from = kept[k], &to = kept[k + 1 < m ? k + 1 : 0];
        result[k] = {from.x, from.y, to.x, to.y};
    }
    return result;
}

// |AngleBetween(a, b, c)| < 5 degrees. The sign and size of the cross and dot products of b->a and
// b->c settle it without trigonometry when the angle is clearly below 4 or above 6 degrees and both
// rays are long beside the coordinates (AngleBetween is then within 1e-9 of the true angle);
// otherwise AngleBetween itself decides.
bool TurnsBack(TPointDbl a, TPointDbl b, TPointDbl c) {
    constexpr double Tan4 = 0.06992681194351041, Tan6 = 0.10510423526567646;
    const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
    const double scale = 1e-6 * (1 + std::fabs(b.x) + std::fabs(b.y));
    if (std::fabs(ux) + std::fabs(uy) > scale && std::fabs(vx) + std::fabs(vy) > scale) {
        const double dot = ux * vx + uy * vy, cross = std::fabs(ux * vy - uy * vx);
        if (dot <= 0 || cross > Tan6 * dot) return false;
        if (cross < Tan4 * dot) return true;
    }
    return std::fabs(AngleBetween(a.x, a.y, b.x, b.y, c.x, c.y)) < SpikeAngle;
}

// The contour with its needles cut off; source[k] is the segment that output k was made from.
std::vector<TLine> CutSpikeLines(std::vector<TLine> s, std::vector<int32_t>* source) {
    const int32_t n = static_cast<int32_t>(s.size());
    std::vector<TLine> out;
    out.reserve(n);
    if (source) source->clear();
    auto emit = [&](const TLine& l, int32_t from) {
        out.push_back(l);
        if (source) source->push_back(from);
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nx = NextIndex(i, n);
        const TPointDbl a = StartOf(s[i]), b = EndOf(s[i]), c = EndOf(s[nx]);
        if (TurnsBack(a, b, c)) {
            // The contour turns back on itself at b: cut the needle off across, close to its tip.
            const double l = std::min(Distance(a.x, a.y, b.x, b.y), Distance(b.x, b.y, c.x, c.y));
            const double o = std::min(std::fabs(OffsetDistance) / 5, l / 2);
            const double toA = Angle(b.x, b.y, a.x, a.y), toC = Angle(b.x, b.y, c.x, c.y);
            const TPointDbl p1{b.x + o * std::cos(toA), b.y + o * std::sin(toA)};
            const TPointDbl p2{b.x + o * std::cos(toC), b.y + o * std::sin(toC)};
            s[i].x2 = p1.x;
            s[i].y2 = p1.y;
            s[nx].x1 = p2.x;
            s[nx].y1 = p2.y;
            emit(s[i], i);
            emit({p1.x, p1.y, p2.x, p2.y}, i);
            if (i == n - 1 && nx == 0) {
                out[0].x1 = p2.x;
                out[0].y1 = p2.y;
            }
        } else {
            emit(s[i], i);
        }
    }
    return out;
}

// The mitre point at b of the corner a b c, from a b's offset a2 b2.
TPointDbl MitrePoint(TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl a2, TPointDbl b2) {
    // dv divides ac in the ratio |ab| : |bc|, so it lies on the bisector of the angle at b.
    const double m = Distance(a.x, a.y, b.x, b.y) / Distance(b.x, b.y, c.x, c.y);
    const TPointDbl dv{a.x + m * (c.x - a.x) / (m + 1), a.y + m * (c.y - a.y) / (m + 1)};
    const double e = (dv.x - b.x) * (b2.y - a2.y) - (dv.y - b.y) * (b2.x - a2.x);
    const double h = e == 0 ? 0 : ((b2.x - a2.x) * (b.y - a2.y) - (b2.y - a2.y) * (b.x - a2.x)) / e;
    if (Distance(b.x, b.y, dv.x, dv.y) < OffsetCurveMaker::CrossingTolerance) return b2;
    return {b.x + h * (dv.x - b.x), b.y + h * (dv.y - b.y)};
}

bool SamePointBits(TPointDbl a, TPointDbl b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

// Appends the ring of shifted segments, linked from index `first` on. A segment's start mitre comes
// from the same three points and the same offset as the end mitre of the segment before it when
// that one ends exactly where this one starts (as the cleaning always leaves a ring), so it is
// taken from there; each segment's offset is computed once.
void ShiftLines(const std::vector<TLine>& s, double d, std::vector<TShifted>& out, int32_t first) {
    const int32_t n = static_cast<int32_t>(s.size());
    const size_t base = out.size();
    out.resize(base + n);
    TShifted* o = out.data() + base;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nx = NextIndex(i, n);
        o[i].Line = s[i];
        OffsetSegmentPoints(StartOf(s[i]), EndOf(s[i]), d, o[i].Offset1, o[i].Offset2);
        o[i].Mitre2 = MitrePoint(StartOf(s[i]), EndOf(s[i]), EndOf(s[nx]), o[i].Offset1, o[i].Offset2);
        o[i].Next = first + nx;
        o[i].Prev = first + PrevIndex(i, n);
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = PrevIndex(i, n);
        o[i].Mitre1 = SamePointBits(EndOf(s[p]), StartOf(s[i]))
                          ? o[p].Mitre2
                          : BisectorPoint(StartOf(s[p]), StartOf(s[i]), EndOf(s[i]), d);
        // A zero-length segment divides by zero in the mitre: the offset fails as a whole.
        for (double v : {o[i].Mitre1.x, o[i].Mitre1.y, o[i].Mitre2.x, o[i].Mitre2.y, o[i].Offset1.x,
                         o[i].Offset1.y, o[i].Offset2.x, o[i].Offset2.y})
            if (!std::isfinite(v)) throw std::domain_error("offset of a degenerate segment");
    }
}

std::vector<TShifted> CollectRings(const TOneShapeData& shape, double d) {
    OffsetDistance = d;
    std::vector<TShifted> all;
    std::vector<TLine> segments;
    const int32_t sbpCount = std::min<int32_t>(shape.SbpCount, static_cast<int32_t>(shape.Sbp.size()));
    for (int32_t k = 0; k < sbpCount; ++k) {
        const TSbpData& sbp = shape.Sbp[k];
        const int32_t n = std::min<int32_t>(sbp.NodeCount, static_cast<int32_t>(sbp.Node.size()));
        const TNodeDataArr& node = sbp.Node;
        // Negative for a counter-clockwise polyline, positive for a clockwise one (y up).
        double area = 0;
        if (sbp.IsCurve)
            for (int32_t j = 0; j < n; ++j) {
                const int32_t jn = j + 1 < n ? j + 1 : 0;
                area += (node[j].X + node[jn].X) * 0.5 * (node[j].Y - node[jn].Y);
            }
        if (n <= 0 || !(node[0].X == node[n - 1].X && node[0].Y == node[n - 1].Y)) continue;
        // Outer contours run clockwise and holes counter-clockwise, so that a positive distance
        // (to the left) grows the item and shrinks its holes.
        const bool forward = sbp.IsOutside ? area > 0 : area < 0;
        segments.resize(n - 1);
        for (int32_t j = 0; j < n - 1; ++j) {
            const TNodeData& from = forward ? node[j] : node[n - 1 - j];
            const TNodeData& to = forward ? node[j + 1] : node[n - 2 - j];
            segments[j] = {from.X, from.Y, to.X, to.Y};
        }
        const std::vector<TLine> contour = CutSpikeLines(SimplifyLines(segments), nullptr);
        if (contour.empty()) continue;
        ShiftLines(contour, d, all, static_cast<int32_t>(all.size()));
    }
    return all;
}

// The shifted segment each segment keeps: mitre ends on the outer side of a corner, plain ends on
// the inner side.
std::vector<TLine> ChooseEnds(const std::vector<TShifted>& all) {
    const int sd = Sign(OffsetDistance);
    std::vector<TLine> out(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const TLine& s = all[i].Line;
        const TLine &p = all[all[i].Prev].Line, &nx = all[all[i].Next].Line;
        // Equal signs: the neighbour turns away from the shifted side, which is then the outer side
        // of the corner, and the mitre closes the gap. Otherwise the plain ends overshoot and cross.
        const int sa = Sign(DistanceToLine(p.x1, p.y1, s.x1, s.y1, s.x2, s.y2));
        const int sb = Sign(DistanceToLine(nx.x2, nx.y2, s.x1, s.y1, s.x2, s.y2));
        const TPointDbl from = sa == sd ? all[i].Mitre1 : all[i].Offset1;
        const TPointDbl to = sb == sd ? all[i].Mitre2 : all[i].Offset2;
        out[i] = {from.x, from.y, to.x, to.y};
    }
    return out;
}

TRectDbl BoxOf(const TLine& l) {
    return BoxOfPoints({StartOf(l), EndOf(l)});
}

std::vector<TPieceRec> SplitLines(const std::vector<TLine>& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    std::vector<TRectDbl> boxes(n);
    for (int32_t i = 0; i < n; ++i) boxes[i] = BoxOf(s[i]);

    // Crossings of every pair whose boxes overlap. A pair is met in every cell both boxes cover;
    // it is taken only in the cell of the lower left corner of the boxes' common part, so once.
    struct THit {
        int32_t segment, partner;
        double x, y;
    };
    std::vector<THit> hits;
    const TBoxGrid grid(boxes);
    for (int32_t cell = 0; cell < grid.CellCount(); ++cell) {
        const int32_t *begin = grid.CellBegin(cell), *end = grid.CellEnd(cell);
        for (const int32_t* a = begin; a != end; ++a)
            for (const int32_t* b = a + 1; b != end; ++b) {
                const int32_t i = *a, j = *b;
                const TLine &si = s[i], &sj = s[j];
                if ((si.x2 == sj.x1 && si.y2 == sj.y1) || (si.x1 == sj.x2 && si.y1 == sj.y2)) continue;
                if (!BoxesOverlap(boxes[i], boxes[j])) continue;
                if (grid.CellOf(std::max(boxes[i].L, boxes[j].L), std::max(boxes[i].B, boxes[j].B)) != cell)
                    continue;
                const TSegmentCrossing c = OffsetCurveMaker::SegmentIntersection(si.x1, si.y1, si.x2, si.y2,
                                                                                 sj.x1, sj.y1, sj.x2, sj.y2);
                if (c.NearBoth) {
                    hits.push_back({i, j, c.X, c.Y});
                    hits.push_back({j, i, c.X, c.Y});
                }
            }
    }
    // The pair loop records a segment's crossings in the order of its partners' indices.
    std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) {
        return a.segment < b.segment || (a.segment == b.segment && a.partner < b.partner);
    });

    std::vector<TPieceRec> out;
    out.reserve(n + hits.size());
    std::vector<TPointDbl> list;
    size_t h = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (h == hits.size() || hits[h].segment != i) {
            out.push_back({s[i], i, true, true});
            continue;
        }
        list.clear();
        for (; h < hits.size() && hits[h].segment == i; ++h) list.push_back({hits[h].x, hits[h].y});
        list.push_back(StartOf(s[i]));
        list.push_back(EndOf(s[i]));
        // Stable exchange sort by squared distance from the start; a pass without an exchange
        // ends it early, which changes nothing.
        auto key = [&](const TPointDbl& p) { return Distance(s[i].x1, s[i].y1, p.x, p.y, true); };
        for (size_t pass = 0; pass < list.size(); ++pass) {
            bool swapped = false;
            for (size_t k = 0; k + 1 < list.size(); ++k)
                if (key(list[k]) > key(list[k + 1])) {
                    std::swap(list[k], list[k + 1]);
                    swapped = true;
                }
            if (!swapped) break;
        }
        for (size_t k = 0; k + 1 < list.size(); ++k)
            out.push_back({{list[k].x, list[k].y, list[k + 1].x, list[k + 1].y}, i, true, false});
    }
    return out;
}

// The band between a segment a -> b and its chosen shifted segment d -> c, with the lines of its
// sides ready for the side tests.
class TBand {
public:
    TBand(TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl d) : FA(a), FB(b), FC(c), FD(d) {
        const TPointDbl ends[4][2] = {{a, b}, {b, c}, {c, d}, {d, a}};
        for (int k = 0; k < 4; ++k) {
            const TPointDbl p = ends[k][0], q = ends[k][1];
            TSide& side = FSides[k];
            side.P = p;
            side.Point = p.x == q.x && p.y == q.y;
            // DistanceToLine(t; p, q) is (A * t.x + B * t.y + C) / Root, evaluated in this order.
            side.A = q.y - p.y;
            side.B = p.x - q.x;
            side.C = q.x * p.y - p.x * q.y;
            side.Root = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
            side.Limit = Tol * side.Root;
        }
    }

    bool Holds(TPointDbl s, TPointDbl e) const {
        // The midpoint, then the ends: farther than the tolerance from all four sides, on the same
        // side of each.
        auto inside = [this](double x, double y) {
            const int first = SideOf(FSides[0], x, y);
            return first != 0 && SideOf(FSides[1], x, y) == first && SideOf(FSides[2], x, y) == first &&
                   SideOf(FSides[3], x, y) == first;
        };
        if (inside((s.x + e.x) / 2, (s.y + e.y) / 2) || inside(s.x, s.y) || inside(e.x, e.y)) return true;
        const double mx = 2e-7 * std::fabs(e.x - s.x) + 1e-15 * (std::fabs(s.x) + std::fabs(e.x));
        const double my = 2e-7 * std::fabs(e.y - s.y) + 1e-15 * (std::fabs(s.y) + std::fabs(e.y));
        const double left = std::min(s.x, e.x) - mx, right = std::max(s.x, e.x) + mx;
        const double bottom = std::min(s.y, e.y) - my, top = std::max(s.y, e.y) + my;
        const TPointDbl edges[4][2] = {{FA, FB}, {FB, FC}, {FC, FD}, {FA, FD}};
        for (const auto& edge : edges) {
            const TPointDbl p = edge[0], q = edge[1];
            const double minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x);
            const double minY = std::min(p.y, q.y), maxY = std::max(p.y, q.y);
            // A crossing that counts lies on the piece (within its box and the margins above, which
            // hold its parameter's slack of 1e-7 and the roundings) and strictly inside the edge's
            // box; where the two cannot meet, the crossing is not looked for.
            if (!(right > minX && left < maxX && top > minY && bottom < maxY)) continue;
            const TSegmentCrossing x =
                OffsetCurveMaker::SegmentIntersection(s.x, s.y, e.x, e.y, p.x, p.y, q.x, q.y);
            // Strictly inside the edge's box: an edge parallel to an axis never counts as crossed.
            if (x.NearBoth && x.X > minX && x.X < maxX && x.Y > minY && x.Y < maxY &&
                std::min(Distance(x.X, x.Y, s.x, s.y), Distance(x.X, x.Y, e.x, e.y)) > Tol)
                return true;
        }
        return false;
    }

private:
    static constexpr double Tol = OffsetCurveMaker::CrossingTolerance;

    struct TSide {
        TPointDbl P;
        bool Point;
        double A, B, C, Root, Limit;
    };

    // +1 or -1: t lies farther than the tolerance from the side, on its positive or negative side;
    // 0: it does not. The signed distance has the sign of its numerator; its size is compared with
    // the tolerance without the division unless the two lie within a few roundings of each other.
    static int SideOf(const TSide& side, double x, double y) {
        if (side.Point) return Distance(side.P.x, side.P.y, x, y) > Tol ? 1 : 0;
        const double n = side.A * x + side.B * y + side.C;
        constexpr double Slack = 0x1p-50;
        if (std::fabs(n) > side.Limit * (1 + Slack)) return n > 0 ? 1 : -1;
        if (std::fabs(n) < side.Limit * (1 - Slack)) return 0;
        const double v = n / side.Root;
        if (!(std::fabs(v) > Tol)) return 0;
        return v > 0 ? 1 : -1;
    }

    TPointDbl FA, FB, FC, FD;
    TSide FSides[4];
};

void RemoveBandLines(std::vector<TPieceRec>& pieces, const std::vector<TLine>& base,
                     const std::vector<TLine>& ends) {
    const int32_t n = static_cast<int32_t>(base.size());
    std::vector<TRectDbl> bands(n);
    for (int32_t j = 0; j < n; ++j)
        bands[j] = BoxOfPoints({StartOf(base[j]), EndOf(base[j]), StartOf(ends[j]), EndOf(ends[j])});
    const TBoxGrid grid(bands);
    // Each band's sides are prepared the first time a piece is tried against it.
    std::vector<TBand> prepared;
    prepared.reserve(n);
    std::vector<int32_t> preparedAt(n, -1);
    std::vector<int32_t> seen(n, -1), candidates;
    for (int32_t p = 0; p < static_cast<int32_t>(pieces.size()); ++p) {
        TPieceRec& piece = pieces[p];
        if (!piece.Enabled) continue;
        const TRectDbl box = BoxOf(piece.Line);
        if (HasNaN(box)) continue;
        // Every band whose box overlaps the piece's shares a cell with it; tried in index order.
        candidates.clear();
        grid.ForCells(box, [&](int32_t cell) {
            for (const int32_t* j = grid.CellBegin(cell); j != grid.CellEnd(cell); ++j)
                if (seen[*j] != p) {
                    seen[*j] = p;
                    if (*j != piece.Parent && BoxesOverlap(box, bands[*j])) candidates.push_back(*j);
                }
        });
        std::sort(candidates.begin(), candidates.end());
        for (int32_t j : candidates) {
            if (preparedAt[j] < 0) {
                preparedAt[j] = static_cast<int32_t>(prepared.size());
                prepared.emplace_back(StartOf(base[j]), EndOf(base[j]), EndOf(ends[j]), StartOf(ends[j]));
            }
            if (prepared[preparedAt[j]].Holds(StartOf(piece.Line), EndOf(piece.Line))) {
                piece.Enabled = false;
                break;
            }
        }
    }
}

// Gives both ends of every listed piece a number (2k and 2k + 1 for the k-th listed), equal numbers
// for exactly equal points, by way of a hash of their coordinates (both zeros count as one). A NaN
// point equals nothing, itself included, so it gets a number of its own.
std::vector<int32_t> EndIds(const std::vector<TPieceRec>& pieces, const std::vector<int32_t>& list) {
    const size_t count = 2 * list.size();
    std::vector<int32_t> ids(count);
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    struct TSlot {
        uint64_t X, Y;
        int32_t Id;
    };
    std::vector<TSlot> table(capacity, {0, 0, -1});
    int32_t next = 0;
    auto number = [&](double x, double y) {
        if (std::isnan(x) || std::isnan(y)) return next++;
        const double px = x + 0.0, py = y + 0.0;
        uint64_t bx, by;
        std::memcpy(&bx, &px, sizeof bx);
        std::memcpy(&by, &py, sizeof by);
        uint64_t h = (bx * 0x9E3779B97F4A7C15ull) ^ (by + 0x632BE59BD9B4E019ull + (bx << 6) + (bx >> 2));
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        for (size_t at = h & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            TSlot& slot = table[at];
            if (slot.Id < 0) {
                slot = {bx, by, next};
                return next++;
            }
            if (slot.X == bx && slot.Y == by) return slot.Id;
        }
    };
    for (size_t k = 0; k < list.size(); ++k) {
        const TLine& l = pieces[list[k]].Line;
        ids[2 * k] = number(l.x1, l.y1);
        ids[2 * k + 1] = number(l.x2, l.y2);
    }
    return ids;
}

// Index lists per point number, each in ascending order (compressed rows).
struct TPointIndex {
    std::vector<int32_t> Start, Items;
    TPointIndex(const std::vector<int32_t>& ids, int32_t pointCount, bool startsOnly) {
        Start.assign(pointCount + 1, 0);
        const int32_t step = startsOnly ? 2 : 1;
        for (size_t k = 0; k < ids.size(); k += step) ++Start[ids[k] + 1];
        for (size_t c = 1; c < Start.size(); ++c) Start[c] += Start[c - 1];
        Items.resize(Start.back());
        std::vector<int32_t> fill(Start.begin(), Start.end() - 1);
        for (size_t k = 0; k < ids.size(); k += step) Items[fill[ids[k]]++] = static_cast<int32_t>(k / 2);
    }
};

int32_t PointCount(const std::vector<int32_t>& ids) {
    int32_t n = 0;
    for (int32_t id : ids) n = std::max(n, id + 1);
    return n;
}

// Of the listed pieces (with their end numbers), those whose both ends meet an end of another one
// that stays: the positions in the list. Repeated passes end with the largest such set, whatever
// the order of disabling; a work list reaches the same set.
std::vector<int32_t> PruneList(const std::vector<int32_t>& ids) {
    const int32_t count = static_cast<int32_t>(ids.size() / 2);
    const int32_t pointCount = PointCount(ids);
    std::vector<int32_t> ends(pointCount, 0);
    for (int32_t id : ids) ++ends[id];
    const TPointIndex atPoint(ids, pointCount, false);
    std::vector<char> enabled(count, 1);
    auto supported = [&](int32_t p) {
        const int32_t s = ids[2 * p], e = ids[2 * p + 1];
        const int32_t own = s == e ? 2 : 1;
        return ends[s] - own > 0 && ends[e] - own > 0;
    };
    std::vector<int32_t> work;
    for (int32_t p = count - 1; p >= 0; --p) work.push_back(p);
    while (!work.empty()) {
        const int32_t p = work.back();
        work.pop_back();
        if (!enabled[p] || supported(p)) continue;
        enabled[p] = 0;
        for (int32_t id : {ids[2 * p], ids[2 * p + 1]}) {
            --ends[id];
            for (int32_t k = atPoint.Start[id]; k < atPoint.Start[id + 1]; ++k)
                if (enabled[atPoint.Items[k]]) work.push_back(atPoint.Items[k]);
        }
    }
    std::vector<int32_t> kept;
    for (int32_t p = 0; p < count; ++p)
        if (enabled[p]) kept.push_back(p);
    return kept;
}

// The closed chains through the listed pieces (with their end numbers), as positions in the list:
// from each piece not yet taken, in order, on along the lowest listed piece that starts where the
// chain ends.
std::vector<std::vector<int32_t>> ChainList(const std::vector<int32_t>& ids) {
    const int32_t count = static_cast<int32_t>(ids.size() / 2);
    const TPointIndex byStart(ids, PointCount(ids), true);
    std::vector<int32_t> cursor(byStart.Start.begin(), byStart.Start.end() - 1);
    std::vector<char> enabled(count, 1);
    std::vector<std::vector<int32_t>> loops;
    std::vector<int32_t> chain;
    for (int32_t i = 0; i < count; ++i) {
        if (!enabled[i]) continue;
        enabled[i] = 0;
        chain.assign(1, i);
        for (;;) {
            // Pieces are only ever taken, so the ones passed over stay passed over.
            const int32_t at = ids[2 * chain.back() + 1];
            int32_t& k = cursor[at];
            while (k < byStart.Start[at + 1] && !enabled[byStart.Items[k]]) ++k;
            if (k == byStart.Start[at + 1]) break;
            const int32_t j = byStart.Items[k];
            enabled[j] = 0;
            chain.push_back(j);
        }
        if (ids[2 * chain.front()] == ids[2 * chain.back() + 1]) loops.push_back(chain);
    }
    return loops;
}

std::vector<TPieceRec> PiecesOf(const TAllSegments& pieces) {
    std::vector<TPieceRec> out(pieces.count);
    for (int32_t k = 0; k < pieces.count; ++k) {
        const TOneSegment& s = pieces.segment[k];
        out[k] = {LineOf(s), s.ParentSegmentIndex, s.Enabled, false};
    }
    return out;
}

std::vector<int32_t> EnabledPieces(const std::vector<TPieceRec>& pieces) {
    std::vector<int32_t> list;
    for (int32_t k = 0; k < static_cast<int32_t>(pieces.size()); ++k)
        if (pieces[k].Enabled) list.push_back(k);
    return list;
}

} // namespace

TSegmentCrossing OffsetCurveMaker::SegmentIntersection(double x1, double y1, double x2, double y2, double x3,
                                                       double y3, double x4, double y4) {
    return SegmentIntersectionWithin<CrossingTolerance>(x1, y1, x2, y2, x3, y3, x4, y4);
}

int32_t NextIndex(int32_t i, int32_t n) {
    return i + 1 < n ? i + 1 : 0;
}
int32_t PrevIndex(int32_t i, int32_t n) {
    return i - 1 >= 0 ? i - 1 : n - 1;
}

TAllSegments SimplifyContour(TAllSegments segments) {
    const std::vector<TLine> lines = SimplifyLines(LinesOf(segments));
    TAllSegments result;
    result.count = static_cast<int32_t>(lines.size());
    result.segment.resize(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        SetLine(result.segment[k], lines[k]);
        result.segment[k].Enabled = true;
    }
    return result;
}

TAllSegments CutSpikes(TAllSegments contour) {
    std::vector<int32_t> source;
    const std::vector<TLine> lines = CutSpikeLines(LinesOf(contour), &source);
    // Every output keeps the other fields of the segment it was made from.
    TAllSegments out;
    out.count = static_cast<int32_t>(lines.size());
    out.segment.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        out.segment.push_back(contour.segment[source[k]]);
        SetLine(out.segment.back(), lines[k]);
    }
    return out;
}

void OffsetSegmentPoints(TPointDbl a, TPointDbl b, double d, TPointDbl& a2, TPointDbl& b2) {
    const double v = Angle(a.x, a.y, b.x, b.y) - Pi / 2;
    a2 = {a.x - d * std::cos(v), a.y - d * std::sin(v)};
    b2 = {b.x - d * std::cos(v), b.y - d * std::sin(v)};
}

TPointDbl BisectorPoint(TPointDbl a, TPointDbl b, TPointDbl c, double d) {
    TPointDbl a2, b2;
    OffsetSegmentPoints(a, b, d, a2, b2);
    return MitrePoint(a, b, c, a2, b2);
}

TAllSegments OffsetSegments(TAllSegments contour, double d) {
    std::vector<TShifted> shifted;
    ShiftLines(LinesOf(contour), d, shifted, 0);
    TAllSegments out;
    out.count = static_cast<int32_t>(shifted.size());
    out.segment.reserve(shifted.size());
    for (const TShifted& s : shifted) {
        out.segment.push_back(SegmentOf(s));
        out.segment.back().next = out.segment.back().prev = 0;
    }
    return out;
}

TAllSegments CollectOffsetSegments(const TOneShapeData& shape, double d) {
    const std::vector<TShifted> rings = CollectRings(shape, d);
    TAllSegments all;
    all.count = static_cast<int32_t>(rings.size());
    all.segment.reserve(rings.size());
    for (const TShifted& s : rings) all.segment.push_back(SegmentOf(s));
    return all;
}

TAllSegments ChooseSegmentEnds(TAllSegments all) {
    std::vector<TShifted> rings(all.count);
    for (int32_t i = 0; i < all.count; ++i) {
        const TOneSegment& s = all.segment[i];
        rings[i] = {LineOf(s),      {s.xo1, s.yo1}, {s.xo2, s.yo2}, {s.bx1, s.by1},
                    {s.bx2, s.by2}, s.next,         s.prev};
    }
    const std::vector<TLine> ends = ChooseEnds(rings);
    TAllSegments out;
    out.count = all.count;
    out.segment.resize(all.count);
    for (int32_t i = 0; i < all.count; ++i) {
        TOneSegment& o = out.segment[i];
        SetLine(o, ends[i]);
        o.ParentSegmentIndex = i;
        o.Enabled = true;
    }
    return out;
}

bool BoxesOverlap(const TRectDbl& box1, const TRectDbl& box2) {
    return box1.L <= box2.R && box2.L <= box1.R && box1.B <= box2.T && box2.B <= box1.T;
}

TRectDbl SegmentBox(const TOneSegment& segment) {
    return BoxOf(LineOf(segment));
}

TAllSegments SplitAtCrossings(TAllSegments segments) {
    const std::vector<TPieceRec> pieces = SplitLines(LinesOf(segments));
    TAllSegments out;
    out.count = static_cast<int32_t>(pieces.size());
    out.segment.reserve(pieces.size());
    for (const TPieceRec& p : pieces) {
        // A segment without crossings goes on whole.
        if (p.Whole)
            out.segment.push_back(segments.segment[p.Parent]);
        else
            out.segment.emplace_back();
        TOneSegment& piece = out.segment.back();
        SetLine(piece, p.Line);
        piece.ParentSegmentIndex = p.Parent;
        piece.Enabled = true;
    }
    return out;
}

bool PieceInBand(TPointDbl s, TPointDbl e, TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl d) {
    return TBand(a, b, c, d).Holds(s, e);
}

TAllSegments RemoveBandPieces(TAllSegments pieces, const TAllSegments& all, const TAllSegments& ends) {
    std::vector<TPieceRec> recs = PiecesOf(pieces);
    RemoveBandLines(recs, LinesOf(all), LinesOf(ends));
    for (int32_t k = 0; k < pieces.count; ++k) pieces.segment[k].Enabled = recs[k].Enabled;
    return pieces;
}

TAllSegments PruneOpenEnds(TAllSegments pieces) {
    const std::vector<TPieceRec> recs = PiecesOf(pieces);
    const std::vector<int32_t> list = EnabledPieces(recs);
    TAllSegments out;
    for (int32_t k : PruneList(EndIds(recs, list))) out.segment.push_back(pieces.segment[list[k]]);
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

TAllSegmentsArr ChainLoops(TAllSegments pieces) {
    const std::vector<TPieceRec> recs = PiecesOf(pieces);
    const std::vector<int32_t> list = EnabledPieces(recs);
    TAllSegmentsArr loops;
    for (const std::vector<int32_t>& chain : ChainList(EndIds(recs, list))) {
        TAllSegments loop;
        loop.count = static_cast<int32_t>(chain.size());
        for (int32_t k : chain) loop.segment.push_back(pieces.segment[list[k]]);
        loops.push_back(std::move(loop));
    }
    return loops;
}

bool PointInSubpathRecord(const TSbpData& subpath, double x, double y) {
    const TBoundRect& box = subpath.BoundBox;
    if (!(box.Left <= x && x <= box.Right && box.Bottom <= y && y <= box.Top)) return false;
    const int32_t n = std::min<int32_t>(subpath.NodeCount, static_cast<int32_t>(subpath.Node.size()));
    return CrossingCount(subpath.Node, n, x, y) % 2 == 1;
}

bool PointInShapeRecord(const TOneShapeData& item, double x, double y) {
    bool inside = false;
    const int32_t n = std::min<int32_t>(item.SbpCount, static_cast<int32_t>(item.Sbp.size()));
    for (int32_t k = 0; k < n; ++k)
        if (PointInSubpathRecord(item.Sbp[k], x, y)) inside = !inside;
    return inside;
}

void MakeOffset(TOneShapeData shape, double distance, TOneShapeData& result) {
    result.SbpCount = 0;
    result.Sbp.clear();
    OffsetDistance = distance;
    if (distance == 0) return;
    try {
        const std::vector<TShifted> all = CollectRings(shape, distance);
        if (all.empty()) return;
        const std::vector<TLine> ends = ChooseEnds(all);
        std::vector<TLine> base(all.size());
        for (size_t i = 0; i < all.size(); ++i) base[i] = all[i].Line;
        std::vector<TPieceRec> pieces = SplitLines(ends);
        RemoveBandLines(pieces, base, ends);
        // The stages after the band test see the pieces that are left, by their positions in
        // `list`, and share one numbering of their ends.
        const std::vector<int32_t> list = EnabledPieces(pieces);
        const std::vector<int32_t> ids = EndIds(pieces, list);
        const std::vector<int32_t> kept = PruneList(ids);
        std::vector<int32_t> keptIds(2 * kept.size());
        for (size_t t = 0; t < kept.size(); ++t) {
            keptIds[2 * t] = ids[2 * kept[t]];
            keptIds[2 * t + 1] = ids[2 * kept[t] + 1];
        }
        auto pieceAt = [&](int32_t position) -> const TLine& { return pieces[list[kept[position]]].Line; };
        TSbpDataArr sbp;
        for (const std::vector<int32_t>& loop : ChainList(keptIds)) {
            // For an inset keep the loops inside the item, for an outset those outside it.
            const TLine& first = pieceAt(loop[0]);
            const bool inside = PointInShapeRecord(shape, first.x1, first.y1);
            if (inside != (distance < 0)) continue;
            TSbpData s;
            s.IsCurve = true;
            const int32_t count = static_cast<int32_t>(loop.size());
            s.NodeCount = count + 1;
            s.Node.resize(s.NodeCount);
            for (int32_t k = 0; k < count; ++k)
                s.Node[k] = {pieceAt(loop[k]).x1, pieceAt(loop[k]).y1, false, 0};
            s.Node[count] = s.Node[0];
            sbp.push_back(std::move(s));
        }
        result.Sbp = std::move(sbp);
        result.SbpCount = static_cast<int32_t>(result.Sbp.size());
    } catch (...) {
        result.SbpCount = 0;
        result.Sbp.clear();
    }
}
