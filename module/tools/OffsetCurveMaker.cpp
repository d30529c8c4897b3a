/*
 * Computes contours at a signed distance from an item's closed polylines. MakeOffset runs a fixed
 * chain: outlines are thinned, freed of needle tips and shifted to their left; the shifted
 * segments are cut where they cross; pieces too close to the outline or with loose ends are
 * dropped; the rest is joined into loops. ParentSegmentIndex leads from a piece back to its source
 * segment. OffsetDistance is shared state read by CutSpikes and ChooseSegmentEnds, so it has to be
 * set before they run. Pieces are joined by exactly equal coordinates, so no stage after the
 * cutting may alter them.
 */
#include "tools/OffsetCurveMaker.h"

#include <algorithm>
#include <cmath>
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

TPointDbl StartOf(const TOneSegment& s) {
    return {s.x1, s.y1};
}
TPointDbl EndOf(const TOneSegment& s) {
    return {s.x2, s.y2};
}

double LineSide(TPointDbl t, TPointDbl p, TPointDbl q, bool squared = false) {
    return DistanceToLine(t.x, t.y, p.x, p.y, q.x, q.y, squared);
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
        // The cell side is the largest of four lower limits: the mean width plus height of the
        // boxes, the side that gives about 4n cells over the area, a tiny floor against division
        // by zero, and the longer extent over 4n. For 25 boxes of 10 by 10 spread over 100 by 100
        // these are 20, 10, 1e-9 and 1, so the side is 20 and the grid has 6 by 6 cells.
        FCell = std::max({2 * extent / (2 * n), std::sqrt(w * h / (4 * n)), 1e-9, std::max(w, h) / (4 * n)});
        const double cellCap = 4 * n + 64;
        for (;;) {
            FNx = static_cast<int32_t>(std::min(w / FCell, cellCap)) + 1;
            FNy = static_cast<int32_t>(std::min(h / FCell, cellCap)) + 1;
            if (static_cast<double>(FNx) * FNy <= cellCap) break;
            FCell *= 2;
        }
        FStart.assign(static_cast<size_t>(FNx) * FNy + 1, 0);
        // The first pass counts the boxes of cell c in FStart[c + 1], the running sum turns the
        // counts into start offsets, and the second pass writes the indices through the cursors in
        // FFill. Walking the boxes in index order gives each cell its ascending list, which makes
        // i the lower index of each pair in SplitAtCrossings.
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
        // The negated test also catches NaN, and the conversion below only sees values under n -
        // 1, so it cannot overflow.
        if (!(v > 0)) return 0;
        if (v >= n - 1) return n - 1;
        return static_cast<int32_t>(v);
    }

    double FMinX = 0, FMinY = 0, FCell = 1;
    int32_t FNx = 1, FNy = 1;
    std::vector<int32_t> FStart, FItems, FFill;
};

// Gives every end of every piece a number, equal numbers for exactly equal points. A NaN point
// equals nothing, itself included, so it gets a number of its own.
std::vector<int32_t> PointIds(const TAllSegments& pieces) {
    struct TEnd {
        double x, y;
        int32_t slot;
    };
    std::vector<TEnd> ends;
    // Slot 2p is the start of piece p and slot 2p + 1 its end; -1 marks an end with a NaN
    // coordinate until the last loop numbers it. The pieces (0, 0)-(1, 0) and (1, 0)-(1, 1) get
    // the numbers 0, 1, 1, 2.
    std::vector<int32_t> ids(2 * static_cast<size_t>(pieces.count), -1);
    ends.reserve(ids.size());
    for (int32_t p = 0; p < pieces.count; ++p) {
        const TOneSegment& s = pieces.segment[p];
        if (!std::isnan(s.x1) && !std::isnan(s.y1)) ends.push_back({s.x1, s.y1, 2 * p});
        if (!std::isnan(s.x2) && !std::isnan(s.y2)) ends.push_back({s.x2, s.y2, 2 * p + 1});
    }
    std::sort(ends.begin(), ends.end(),
              [](const TEnd& a, const TEnd& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int32_t next = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        if (k > 0 && !(ends[k].x == ends[k - 1].x && ends[k].y == ends[k - 1].y)) ++next;
        ids[ends[k].slot] = next;
    }
    if (!ends.empty()) ++next;
    for (int32_t& id : ids)
        if (id < 0) id = next++;
    return ids;
}

// Index lists per point number, each in ascending order (compressed rows).
struct TPointIndex {
    std::vector<int32_t> Start, Items;
    TPointIndex(const std::vector<int32_t>& ids, int32_t pointCount, bool startsOnly) {
        Start.assign(pointCount + 1, 0);
        // Starts sit in the even slots, so a step of 2 lists pieces by their start only; with a
        // step of 1 a piece whose ends coincide is listed twice. For the numbers 0, 1, 1, 2 and
        // starts only, Start becomes 0, 1, 2, 2 and Items 0, 1.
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

} // namespace

// Solves both lines for Ua and Ub, which run from 0 at a segment's start to 1 at its end. For (0,
// 0)-(10, 0) and (4, -5)-(4, 5) den is 100, Ua 0.4 and Ub 0.5, so the crossing is (4, 0). X and Y
// are also filled when the crossing lies outside the segments, so callers have to test OnBoth or
// NearBoth first.
TSegmentCrossing OffsetCurveMaker::SegmentIntersection(double x1, double y1, double x2, double y2, double x3,
                                                       double y3, double x4, double y4) {
    constexpr double Tol = CrossingTolerance;
    constexpr double NearMargin = Tol / 100;
    TSegmentCrossing c;
    // Inverse slopes dx / dy; a level segment gets a huge value instead of a division by zero.
    // They are tested besides den because den grows with the segment lengths, so long segments of
    // nearly one direction could pass the den test alone.
    const double s1 = std::fabs(y2 - y1) > 1e-10 ? (x2 - x1) / (y2 - y1) : 2147483647.0;
    const double s2 = std::fabs(y4 - y3) > 1e-10 ? (x4 - x3) / (y4 - y3) : 2147483647.0;
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(den) > Tol && std::fabs(s2 - s1) > Tol) {
        c.Ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
        c.Ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
        c.Parallel = false;
        c.OnBoth = c.Ua >= 0 && c.Ua <= 1 && c.Ub >= 0 && c.Ub <= 1;
        c.NearBoth =
            c.Ua > -NearMargin && c.Ua < 1 + NearMargin && c.Ub > -NearMargin && c.Ub < 1 + NearMargin;
        c.X = x1 + c.Ua * (x2 - x1);
        c.Y = y1 + c.Ua * (y2 - y1);
    } else {
        c.Parallel = true;
        c.OnBoth = c.NearBoth = false;
        c.Ua = c.Ub = -1;
        c.X = x1;
        c.Y = y1;
    }
    return c;
}

int32_t NextIndex(int32_t i, int32_t n) {
    return i + 1 < n ? i + 1 : 0;
}
int32_t PrevIndex(int32_t i, int32_t n) {
    return i - 1 >= 0 ? i - 1 : n - 1;
}

// Thins the ring by clearing the flag of points that lie almost on the line between their enabled
// neighbours. Only the start points are read, so each segment has to begin where the one before it
// ends. With fewer than three points left the returned ring is empty.
TAllSegments SimplifyContour(TAllSegments segments) {
    const int32_t n = segments.count;
    std::vector<TOnePoint> p(n);
    for (int32_t k = 0; k < n; ++k) p[k] = {segments.segment[k].x1, segments.segment[k].y1, true, k};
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
            // Points dropped earlier are measured again against the longer line, otherwise small
            // deviations would add up along a gentle arc. Of points 0 to 4 on a straight stretch
            // the first pass drops 1 and 3, and the second drops 2 after checking 1 and 3 again.
            for (int32_t o = NextIndex(pos, n); o != n2 && straight; o = NextIndex(o, n))
                if (o != n1 && lineSide2(o, pos, n2) > CollinearTolerance2) straight = false;
            if (straight) {
                p[n1].b = false;
                --m;
                dropped = true;
            }
        }
    }
    TAllSegments result;
    if (m < 3) return result;
    std::vector<TPointDbl> kept;
    kept.reserve(m);
    for (const TOnePoint& q : p)
        if (q.b) kept.push_back({q.x, q.y});
    result.count = m;
    result.segment.resize(m);
    for (int32_t k = 0; k < m; ++k) {
        TOneSegment& s = result.segment[k];
        s.x1 = kept[k].x;
        s.y1 = kept[k].y;
        s.x2 = kept[(k + 1) % m].x;
        s.y2 = kept[(k + 1) % m].y;
        s.HasBisector = false;
        s.Enabled = true;
    }
    return result;
}

// Replaces a corner sharper than 5 degrees by a short cross segment, because the mitre of such a
// corner would reach far beyond the distance. The working copy is changed in place: the next round
// already sees its segment shortened at the start, so both ends of one side can be cut in turn.
TAllSegments CutSpikes(TAllSegments contour) {
    const int32_t n = contour.count;
    std::vector<TOneSegment>& s = contour.segment;
    TAllSegments out;
    out.segment.reserve(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nx = NextIndex(i, n);
        const TPointDbl a = StartOf(s[i]), b = EndOf(s[i]), c = EndOf(s[nx]);
        if (std::fabs(AngleBetween(a.x, a.y, b.x, b.y, c.x, c.y)) < SpikeAngle) {
            // The contour turns back on itself at b: cut the needle off across, close to its tip.
            const double l = std::min(Distance(a.x, a.y, b.x, b.y), Distance(b.x, b.y, c.x, c.y));
            // A fifth of the distance, but at most half the shorter side, so that a cut does not
            // use up a whole side. With distance 4 and sides of 20 and 6 this is min(0.8, 3) =
            // 0.8.
            const double o = std::min(std::fabs(OffsetDistance) / 5, l / 2);
            const double toA = Angle(b.x, b.y, a.x, a.y), toC = Angle(b.x, b.y, c.x, c.y);
            const TPointDbl p1{b.x + o * std::cos(toA), b.y + o * std::sin(toA)};
            const TPointDbl p2{b.x + o * std::cos(toC), b.y + o * std::sin(toC)};
            s[i].x2 = p1.x;
            s[i].y2 = p1.y;
            s[nx].x1 = p2.x;
            s[nx].y1 = p2.y;
            out.segment.push_back(s[i]);
            TOneSegment cut = s[i];
            cut.x1 = p1.x;
            cut.y1 = p1.y;
            cut.x2 = p2.x;
            cut.y2 = p2.y;
            out.segment.push_back(cut);
            // The corner after the last segment also moves the start of segment 0, which was
            // written out in the first round, so its copy in out has to be corrected.
            if (i == n - 1 && nx == 0) {
                out.segment[0].x1 = p2.x;
                out.segment[0].y1 = p2.y;
            }
        } else {
            out.segment.push_back(s[i]);
        }
    }
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

// A positive d shifts to the left of the direction from a to b: v points to the right and is
// subtracted. (0, 0)-(10, 0) with d = 2 becomes (0, 2)-(10, 2).
void OffsetSegmentPoints(TPointDbl a, TPointDbl b, double d, TPointDbl& a2, TPointDbl& b2) {
    const double v = Angle(a.x, a.y, b.x, b.y) - Pi / 2;
    a2 = {a.x - d * std::cos(v), a.y - d * std::sin(v)};
    b2 = {b.x - d * std::cos(v), b.y - d * std::sin(v)};
}

// Returns the mitre point of the corner at b, where the bisector meets the line of ab shifted by
// d. For a (0, 0), b (10, 0), c (10, -10) and d = 2, dv is (5, -5), e is 50 and h is -0.4, which
// gives (12, 2).
TPointDbl BisectorPoint(TPointDbl a, TPointDbl b, TPointDbl c, double d) {
    TPointDbl a2, b2;
    OffsetSegmentPoints(a, b, d, a2, b2);
    // dv divides ac in the ratio |ab| : |bc|, so it lies on the bisector of the angle at b.
    const double m = Distance(a.x, a.y, b.x, b.y) / Distance(b.x, b.y, c.x, c.y);
    const TPointDbl dv{a.x + m * (c.x - a.x) / (m + 1), a.y + m * (c.y - a.y) / (m + 1)};
    const double e = (dv.x - b.x) * (b2.y - a2.y) - (dv.y - b.y) * (b2.x - a2.x);
    const double h = e == 0 ? 0 : ((b2.x - a2.x) * (b.y - a2.y) - (b2.y - a2.y) * (b.x - a2.x)) / e;
    // On a straight corner dv falls on b and the bisector has no direction; the mitre point is
    // then simply the shifted end.
    if (Distance(b.x, b.y, dv.x, dv.y) < OffsetCurveMaker::CrossingTolerance) return b2;
    return {b.x + h * (dv.x - b.x), b.y + h * (dv.y - b.y)};
}

// Keeps each segment's unshifted ends beside its shifted ends and mitre points: ChooseSegmentEnds
// picks between the last two, and RemoveBandPieces needs the first as the near side of the band.
TAllSegments OffsetSegments(TAllSegments contour, double d) {
    const int32_t n = contour.count;
    const std::vector<TOneSegment>& s = contour.segment;
    TAllSegments out;
    out.count = n;
    out.segment.resize(n);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = PrevIndex(i, n), nx = NextIndex(i, n);
        TOneSegment& o = out.segment[i];
        o.x1 = s[i].x1;
        o.y1 = s[i].y1;
        o.x2 = s[i].x2;
        o.y2 = s[i].y2;
        const TPointDbl b1 = BisectorPoint(StartOf(s[p]), StartOf(s[i]), EndOf(s[i]), d);
        const TPointDbl b2 = BisectorPoint(StartOf(s[i]), EndOf(s[i]), EndOf(s[nx]), d);
        TPointDbl o1, o2;
        OffsetSegmentPoints(StartOf(s[i]), EndOf(s[i]), d, o1, o2);
        // A zero-length segment divides by zero in the mitre: the offset fails as a whole.
        for (double v : {b1.x, b1.y, b2.x, b2.y, o1.x, o1.y, o2.x, o2.y})
            if (!std::isfinite(v)) throw std::domain_error("offset of a degenerate segment");
        o.bx1 = b1.x;
        o.by1 = b1.y;
        o.bx2 = b2.x;
        o.by2 = b2.y;
        o.xo1 = o1.x;
        o.yo1 = o1.y;
        o.xo2 = o2.x;
        o.yo2 = o2.y;
        o.HasBisector = true;
        o.Enabled = true;
    }
    return out;
}

TAllSegments CollectOffsetSegments(const TOneShapeData& shape, double d) {
    OffsetDistance = d;
    TAllSegments all;
    const int32_t sbpCount = std::min<int32_t>(shape.SbpCount, static_cast<int32_t>(shape.Sbp.size()));
    for (int32_t k = 0; k < sbpCount; ++k) {
        const TSbpData& sbp = shape.Sbp[k];
        const int32_t n = std::min<int32_t>(sbp.NodeCount, static_cast<int32_t>(sbp.Node.size()));
        const TNodeDataArr& node = sbp.Node;
        // Negative for a counter-clockwise polyline, positive for a clockwise one (y up).
        double area = 0;
        if (sbp.IsCurve)
            for (int32_t j = 0; j < n; ++j) {
                const int32_t jn = (j + 1) % n;
                area += (node[j].X + node[jn].X) * 0.5 * (node[j].Y - node[jn].Y);
            }
        // An empty subpath is passed over before node[0] is read. Only a polyline whose last node
        // equals the first exactly is offset; an open one adds nothing.
        if (n <= 0 || !(node[0].X == node[n - 1].X && node[0].Y == node[n - 1].Y)) continue;
        // Outer contours run clockwise and holes counter-clockwise, so that a positive distance
        // (to the left) grows the item and shrinks its holes.
        const bool forward = sbp.IsOutside ? area > 0 : area < 0;
        TAllSegments segments;
        segments.count = n - 1;
        segments.segment.resize(n - 1);
        // The last node repeats the first, so n nodes make n - 1 segments. Backward, segment 0
        // runs from node n - 1 to node n - 2, which keeps the ring closed as well.
        for (int32_t j = 0; j < n - 1; ++j) {
            const TNodeData& from = forward ? node[j] : node[n - 1 - j];
            const TNodeData& to = forward ? node[j + 1] : node[n - 2 - j];
            TOneSegment& s = segments.segment[j];
            s.x1 = from.X;
            s.y1 = from.Y;
            s.x2 = to.X;
            s.y2 = to.Y;
        }
        TAllSegments contour = OffsetSegments(CutSpikes(SimplifyContour(std::move(segments))), d);
        if (contour.count == 0) continue;
        // Neighbours are linked by index within the common list, each contour forming a ring of
        // its own: after a contour of 4 segments, one of 3 takes the indices 4 to 6, where 6 leads
        // on to 4 and 4 back to 6.
        const int32_t first = all.count;
        for (int32_t j = 0; j < contour.count; ++j) {
            TOneSegment s = contour.segment[j];
            s.next = first + j + 1;
            s.prev = first + j - 1;
            all.segment.push_back(s);
        }
        all.count += contour.count;
        all.segment[all.count - 1].next = first;
        all.segment[first].prev = all.count - 1;
    }
    return all;
}

// The corner (0, 0), (10, 0), (10, -10) shows both cases. At distance 2 the two shifted segments
// meet in the mitre (12, 2); at -2 they keep the plain ends (10, -2) and (8, 0) and cross at (8,
// -2), where SplitAtCrossings cuts them.
TAllSegments ChooseSegmentEnds(TAllSegments all) {
    const int sd = Sign(OffsetDistance);
    const std::vector<TOneSegment>& s = all.segment;
    TAllSegments out;
    out.count = all.count;
    out.segment.resize(all.count);
    for (int32_t i = 0; i < all.count; ++i) {
        const TOneSegment& p = s[s[i].prev];
        const TOneSegment& nx = s[s[i].next];
        // Equal signs: the neighbour turns away from the shifted side, which is then the outer side
        // of the corner, and the mitre closes the gap. Otherwise the plain ends overshoot and cross.
        const int sa = Sign(DistanceToLine(p.x1, p.y1, s[i].x1, s[i].y1, s[i].x2, s[i].y2));
        const int sb = Sign(DistanceToLine(nx.x2, nx.y2, s[i].x1, s[i].y1, s[i].x2, s[i].y2));
        TOneSegment& o = out.segment[i];
        o.x1 = sa == sd ? s[i].bx1 : s[i].xo1;
        o.y1 = sa == sd ? s[i].by1 : s[i].yo1;
        o.x2 = sb == sd ? s[i].bx2 : s[i].xo2;
        o.y2 = sb == sd ? s[i].by2 : s[i].yo2;
        o.HasBisector = false;
        o.ParentSegmentIndex = i;
        o.Enabled = true;
    }
    return out;
}

bool BoxesOverlap(const TRectDbl& box1, const TRectDbl& box2) {
    return box1.L <= box2.R && box2.L <= box1.R && box1.B <= box2.T && box2.B <= box1.T;
}

TRectDbl SegmentBox(const TOneSegment& segment) {
    return BoxOfPoints({StartOf(segment), EndOf(segment)});
}

TAllSegments SplitAtCrossings(TAllSegments segments) {
    const int32_t n = segments.count;
    const std::vector<TOneSegment>& s = segments.segment;
    std::vector<TRectDbl> boxes(n);
    for (int32_t i = 0; i < n; ++i) boxes[i] = SegmentBox(s[i]);

    // Crossings of every pair whose boxes overlap. A pair is met in every cell both boxes cover;
    // it is taken only in the cell of the lower left corner of the boxes' common part, so once.
    struct THit {
        int32_t partner;
        double x, y;
    };
    std::vector<std::vector<THit>> hits(n);
    const TBoxGrid grid(boxes);
    for (int32_t cell = 0; cell < grid.CellCount(); ++cell) {
        const int32_t *begin = grid.CellBegin(cell), *end = grid.CellEnd(cell);
        for (const int32_t* a = begin; a != end; ++a)
            for (const int32_t* b = a + 1; b != end; ++b) {
                const int32_t i = *a, j = *b;
                const TOneSegment &si = s[i], &sj = s[j];
                if ((si.x2 == sj.x1 && si.y2 == sj.y1) || (si.x1 == sj.x2 && si.y1 == sj.y2)) continue;
                if (!BoxesOverlap(boxes[i], boxes[j])) continue;
                if (grid.CellOf(std::max(boxes[i].L, boxes[j].L), std::max(boxes[i].B, boxes[j].B)) != cell)
                    continue;
                const TSegmentCrossing c = OffsetCurveMaker::SegmentIntersection(si.x1, si.y1, si.x2, si.y2,
                                                                                 sj.x1, sj.y1, sj.x2, sj.y2);
                if (c.NearBoth) {
                    // Both segments get the very same coordinates, computed once. PointIds
                    // compares exactly, so a point worked out separately for each segment could
                    // leave ends that no longer meet.
                    hits[i].push_back({j, c.X, c.Y});
                    hits[j].push_back({i, c.X, c.Y});
                }
            }
    }

    TAllSegments out;
    out.segment.reserve(n);
    std::vector<TPointDbl> list;
    for (int32_t i = 0; i < n; ++i) {
        if (hits[i].empty()) {
            TOneSegment piece = s[i];
            piece.ParentSegmentIndex = i;
            out.segment.push_back(piece);
            continue;
        }
        // The pair loop records a segment's crossings in the order of its partners' indices.
        std::sort(hits[i].begin(), hits[i].end(),
                  [](const THit& a, const THit& b) { return a.partner < b.partner; });
        list.clear();
        for (const THit& h : hits[i]) list.push_back({h.x, h.y});
        // The ends are sorted in with the crossings. On (0, 0)-(10, 0) with crossings at x = 7 and
        // x = 3 the list 7, 3, 0, 10 becomes 0, 3, 7, 10 and yields three pieces.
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
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            TOneSegment piece;
            piece.x1 = list[k].x;
            piece.y1 = list[k].y;
            piece.x2 = list[k + 1].x;
            piece.y2 = list[k + 1].y;
            // i is also the segment's index in all and ends, which lets RemoveBandPieces skip the
            // band a piece came from.
            piece.ParentSegmentIndex = i;
            out.segment.push_back(piece);
        }
    }
    for (TOneSegment& piece : out.segment) piece.Enabled = true;
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

// The band is the strip with corners a, b, c, d, given in order round its edge. A piece counts as
// inside if its middle or an end lies on one side of all four edges by more than Tol, or if it
// crosses an edge away from its own ends. In the strip (0, 0), (10, 0), (10, 2), (0, 2) the middle
// (5, 1) is 1, 5, 1 and 5 away from the edges, all with one sign.
bool PieceInBand(TPointDbl s, TPointDbl e, TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl d) {
    constexpr double Tol = OffsetCurveMaker::CrossingTolerance;
    const TPointDbl mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
    for (const TPointDbl& t : {mid, s, e}) {
        const double side[4] = {LineSide(t, a, b), LineSide(t, b, c), LineSide(t, c, d), LineSide(t, d, a)};
        bool clear = true, positive = true, negative = true;
        for (double v : side) {
            clear = clear && std::fabs(v) > Tol;
            positive = positive && v > 0;
            negative = negative && v < 0;
        }
        if (clear && (positive || negative)) return true;
    }
    const TPointDbl edges[4][2] = {{a, b}, {b, c}, {c, d}, {a, d}};
    for (const auto& edge : edges) {
        const TPointDbl p = edge[0], q = edge[1];
        const TSegmentCrossing x =
            OffsetCurveMaker::SegmentIntersection(s.x, s.y, e.x, e.y, p.x, p.y, q.x, q.y);
        // Strictly inside the edge's box: an edge parallel to an axis never counts as crossed.
        if (x.NearBoth && x.X > std::min(p.x, q.x) && x.X < std::max(p.x, q.x) && x.Y > std::min(p.y, q.y) &&
            x.Y < std::max(p.y, q.y) &&
            std::min(Distance(x.X, x.Y, s.x, s.y), Distance(x.X, x.Y, e.x, e.y)) > Tol)
            return true;
    }
    return false;
}

// Disables each piece that enters the strip between another source segment and its shifted copy,
// where it would be nearer to that segment's line than the distance. One such strip is enough, so
// the search stops at the first hit. Pieces are only marked here; PruneOpenEnds takes them out.
TAllSegments RemoveBandPieces(TAllSegments pieces, const TAllSegments& all, const TAllSegments& ends) {
    std::vector<TRectDbl> bands(all.count);
    for (int32_t j = 0; j < all.count; ++j)
        bands[j] = BoxOfPoints({StartOf(all.segment[j]), EndOf(all.segment[j]), StartOf(ends.segment[j]),
                                EndOf(ends.segment[j])});
    const TBoxGrid grid(bands);
    std::vector<int32_t> seen(all.count, -1), candidates;
    for (int32_t p = 0; p < pieces.count; ++p) {
        TOneSegment& piece = pieces.segment[p];
        if (!piece.Enabled) continue;
        const TRectDbl box = SegmentBox(piece);
        if (HasNaN(box)) continue;
        // Every band whose box overlaps the piece's shares a cell with it; tried in index order.
        candidates.clear();
        grid.ForCells(box, [&](int32_t cell) {
            for (const int32_t* j = grid.CellBegin(cell); j != grid.CellEnd(cell); ++j)
                if (seen[*j] != p) {
                    seen[*j] = p;
                    candidates.push_back(*j);
                }
        });
        std::sort(candidates.begin(), candidates.end());
        for (int32_t j : candidates) {
            if (j == piece.ParentSegmentIndex || !BoxesOverlap(box, bands[j])) continue;
            // The shifted ends are passed in reverse so that the four corners go round the strip;
            // in the other order two of its edges would cross.
            if (PieceInBand(StartOf(piece), EndOf(piece), StartOf(all.segment[j]), EndOf(all.segment[j]),
                            EndOf(ends.segment[j]), StartOf(ends.segment[j]))) {
                piece.Enabled = false;
                break;
            }
        }
    }
    return pieces;
}

// Removing one piece can leave its neighbour loose, so a branch hanging off a loop goes piece by
// piece while the loop stays. An open run of three pieces has the end counts 1, 2, 2, 1; without
// its first piece they are 0, 1, 2, 1, and the next piece is loose in turn.
TAllSegments PruneOpenEnds(TAllSegments pieces) {
    TAllSegments kept;
    for (int32_t p = 0; p < pieces.count; ++p)
        if (pieces.segment[p].Enabled) kept.segment.push_back(pieces.segment[p]);
    kept.count = static_cast<int32_t>(kept.segment.size());

    // Repeated passes end with the largest set of pieces in which every end meets an end of another
    // piece of the set, whatever the order of disabling; a work list reaches the same set.
    const std::vector<int32_t> ids = PointIds(kept);
    const int32_t pointCount = PointCount(ids);
    std::vector<int32_t> ends(pointCount, 0);
    for (int32_t id : ids) ++ends[id];
    const TPointIndex atPoint(ids, pointCount, false);
    std::vector<char> enabled(kept.count, 1);
    auto supported = [&](int32_t p) {
        const int32_t s = ids[2 * p], e = ids[2 * p + 1];
        // A piece that starts and ends at one point is counted twice there, so both have to come
        // off before asking for another piece.
        const int32_t own = s == e ? 2 : 1;
        return ends[s] - own > 0 && ends[e] - own > 0;
    };
    std::vector<int32_t> work;
    for (int32_t p = kept.count - 1; p >= 0; --p) work.push_back(p);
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
    TAllSegments out;
    for (int32_t p = 0; p < kept.count; ++p)
        if (enabled[p]) out.segment.push_back(kept.segment[p]);
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

// Follows pieces from end to start, so the loops keep the direction of the shifted segments. A
// chain does not stop on returning to its first point but when no enabled piece starts where it
// stands, so two loops sharing a point can come out as one that touches itself.
TAllSegmentsArr ChainLoops(TAllSegments pieces) {
    const std::vector<int32_t> ids = PointIds(pieces);
    const TPointIndex byStart(ids, PointCount(ids), true);
    std::vector<int32_t> cursor(byStart.Start.begin(), byStart.Start.end() - 1);
    std::vector<char> enabled(pieces.count);
    for (int32_t p = 0; p < pieces.count; ++p) enabled[p] = pieces.segment[p].Enabled;
    TAllSegmentsArr loops;
    std::vector<int32_t> chain;
    for (int32_t i = 0; i < pieces.count; ++i) {
        if (!enabled[i]) continue;
        enabled[i] = 0;
        chain.assign(1, i);
        for (;;) {
            // The enabled piece of lowest index that starts where the chain ends; pieces are only
            // ever disabled, so the ones passed over stay passed over.
            const int32_t at = ids[2 * chain.back() + 1];
            int32_t& k = cursor[at];
            while (k < byStart.Start[at + 1] && !enabled[byStart.Items[k]]) ++k;
            if (k == byStart.Start[at + 1]) break;
            const int32_t j = byStart.Items[k];
            enabled[j] = 0;
            chain.push_back(j);
        }
        // A chain that does not come back to its start is dropped, and its pieces stay used.
        if (ids[2 * chain.front()] != ids[2 * chain.back() + 1]) continue;
        TAllSegments loop;
        loop.count = static_cast<int32_t>(chain.size());
        for (int32_t j : chain) loop.segment.push_back(pieces.segment[j]);
        loops.push_back(std::move(loop));
    }
    return loops;
}

// Expects BoundBox to be up to date, because a point outside it is rejected before the nodes are
// looked at. Within the box, an odd number of crossings means the point is enclosed.
bool PointInSubpathRecord(const TSbpData& subpath, double x, double y) {
    const TBoundRect& box = subpath.BoundBox;
    if (!(box.Left <= x && x <= box.Right && box.Bottom <= y && y <= box.Top)) return false;
    const int32_t n = std::min<int32_t>(subpath.NodeCount, static_cast<int32_t>(subpath.Node.size()));
    return CrossingCount(subpath.Node, n, x, y) % 2 == 1;
}

// Even-odd over the subpaths: a point within an outer contour and within its hole flips twice and
// counts as outside, whichever way the contours run.
bool PointInShapeRecord(const TOneShapeData& item, double x, double y) {
    bool inside = false;
    const int32_t n = std::min<int32_t>(item.SbpCount, static_cast<int32_t>(item.Sbp.size()));
    for (int32_t k = 0; k < n; ++k)
        if (PointInSubpathRecord(item.Sbp[k], x, y)) inside = !inside;
    return inside;
}

// shape is a separate copy, so emptying result first does no harm even when a caller passes one
// record for both. Distance 0 gives no contours rather than the item itself.
void MakeOffset(TOneShapeData shape, double distance, TOneShapeData& result) {
    result.SbpCount = 0;
    result.Sbp.clear();
    OffsetDistance = distance;
    if (distance == 0) return;
    try {
        const TAllSegments all = CollectOffsetSegments(shape, distance);
        if (all.count == 0) return;
        const TAllSegments ends = ChooseSegmentEnds(all);
        TAllSegments pieces = SplitAtCrossings(ends);
        pieces = RemoveBandPieces(std::move(pieces), all, ends);
        pieces = PruneOpenEnds(std::move(pieces));
        const TAllSegmentsArr loops = ChainLoops(std::move(pieces));
        TSbpDataArr sbp;
        for (const TAllSegments& loop : loops) {
            // For an inset keep the loops inside the item, for an outset those outside it.
            const bool inside = PointInShapeRecord(shape, loop.segment[0].x1, loop.segment[0].y1);
            // The loop's first point decides for the whole loop: at distance -2 a loop starting
            // outside the item is dropped, at 2 one starting inside it.
            if (inside != (distance < 0)) continue;
            TSbpData s;
            // Only IsCurve, NodeCount and Node are filled; the other fields, BoundBox among them,
            // keep their defaults. A loop of 4 pieces gives 5 nodes.
            s.IsCurve = true;
            s.NodeCount = loop.count + 1;
            s.Node.resize(s.NodeCount);
            for (int32_t k = 0; k < loop.count; ++k)
                s.Node[k] = {loop.segment[k].x1, loop.segment[k].y1, false, 0};
            s.Node[loop.count] = s.Node[0];
            sbp.push_back(std::move(s));
        }
        result.Sbp = std::move(sbp);
        result.SbpCount = static_cast<int32_t>(result.Sbp.size());
    } catch (...) {
        // Any exception, such as the one OffsetSegments throws, empties result, so to the caller a
        // failure looks the same as nothing remaining at that distance.
        result.SbpCount = 0;
        result.Sbp.clear();
    }
}
