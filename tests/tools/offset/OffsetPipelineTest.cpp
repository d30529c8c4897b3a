// The accelerated pair searches of the offset pipeline against the plain pair loops, which stay
// here as the oracle: the same pieces, in the same order, with the same flags, on varied shapes.
#include "ToolFixtures.h"
#include "tools/offset/OffsetCurveMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

namespace {

using tools::Item;
using tools::Polyline;
using tools::Rect;
using tools::RegularPolygon;
using tools::TXY;

TPointDbl StartOf(const TOneSegment& s) {
    return {s.x1, s.y1};
}
TPointDbl EndOf(const TOneSegment& s) {
    return {s.x2, s.y2};
}
// Exact equality without a tolerance. Pieces count as joined because the same computed point was
// stored in both, so a point recomputed in another way could miss by one bit and break the join.
bool SamePoint(TPointDbl a, TPointDbl b) {
    return a.x == b.x && a.y == b.y;
}

// --- the plain loops ----------------------------------------------------------------------------

TAllSegments PlainSplitAtCrossings(const TAllSegments& segments) {
    // Compares each pair i < j once and notes a crossing on both segments; the second half cuts
    // every segment at its noted points. The order in which points are noted decides ties in the
    // later sort, so it belongs to the expected result.
    const int32_t n = segments.count;
    const auto& s = segments.segment;
    std::vector<std::vector<TPointDbl>> points(n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) {
            // Segments that follow each other share a corner already. Without this the corner
            // itself could be noted as a crossing and produce needless pieces of zero length.
            if (SamePoint(EndOf(s[i]), StartOf(s[j])) || SamePoint(StartOf(s[i]), EndOf(s[j]))) continue;
            // Rejects distant pairs by their boxes before the crossing is computed.
            if (!BoxesOverlap(SegmentBox(s[i]), SegmentBox(s[j]))) continue;
            const TSegmentCrossing c = OffsetCurveMaker::SegmentIntersection(
                s[i].x1, s[i].y1, s[i].x2, s[i].y2, s[j].x1, s[j].y1, s[j].x2, s[j].y2);
            if (c.NearBoth) {
                // Both lists receive the same X and Y, bit for bit. The later stages join pieces
                // by exact equality and rely on this.
                points[i].push_back({c.X, c.Y});
                points[j].push_back({c.X, c.Y});
            }
        }
    TAllSegments out;
    for (int32_t i = 0; i < n; ++i) {
        // An uncut segment is copied whole with its other fields, while the pieces of a cut one
        // start from a fresh record. Both remember the index of their source segment.
        if (points[i].empty()) {
            out.segment.push_back(s[i]);
            out.segment.back().ParentSegmentIndex = i;
            continue;
        }
        // The segment's own ends go in after the crossings. The sort below swaps only on a
        // strictly greater distance, so a crossing as far from the start as an end keeps its place
        // before that end.
        std::vector<TPointDbl> list = points[i];
        list.push_back(StartOf(s[i]));
        list.push_back(EndOf(s[i]));
        // A bubble sort by distance from the segment's start. As many passes as there are points
        // are enough to settle the list, and equal distances keep their order.
        for (size_t pass = 0; pass < list.size(); ++pass)
            for (size_t k = 0; k + 1 < list.size(); ++k)
                if (Distance(s[i].x1, s[i].y1, list[k].x, list[k].y, true) >
                    Distance(s[i].x1, s[i].y1, list[k + 1].x, list[k + 1].y, true))
                    std::swap(list[k], list[k + 1]);
        // Neighbouring points become pieces: two crossings and two ends are four points and give
        // three pieces. Equal points give a piece of zero length, which is kept.
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            TOneSegment piece;
            piece.x1 = list[k].x;
            piece.y1 = list[k].y;
            piece.x2 = list[k + 1].x;
            piece.y2 = list[k + 1].y;
            piece.ParentSegmentIndex = i;
            out.segment.push_back(piece);
        }
    }
    // Applies to uncut copies as well, so a segment that came in disabled leaves this stage
    // enabled.
    for (auto& piece : out.segment) piece.Enabled = true;
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

// The common box of a segment and its offset partner. T takes the larger and B the smaller y. It
// lets the band stage pass over bands a piece cannot reach.
TRectDbl Box4(const TOneSegment& a, const TOneSegment& b) {
    const TRectDbl x = SegmentBox(a), y = SegmentBox(b);
    return {std::min(x.L, y.L), std::max(x.T, y.T), std::max(x.R, y.R), std::min(x.B, y.B)};
}

// The band test as it is stated: the test points' signed distances from the four sides, then the
// crossings of the piece with the four edges.
bool PlainPieceInBand(TPointDbl s, TPointDbl e, TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl d) {
    // The band is the quadrilateral a, b, c, d. The midpoint is tried before the ends, and one
    // point inside is enough.
    const double tol = 0.00001;
    for (const TPointDbl t : {TPointDbl{(s.x + e.x) / 2, (s.y + e.y) / 2}, s, e}) {
        // Signed distances to the lines a-b, b-c, c-d and d-a, taken in one turn round the band,
        // so that a point inside a convex band has the same sign for all four.
        const double v[4] = {
            DistanceToLine(t.x, t.y, a.x, a.y, b.x, b.y), DistanceToLine(t.x, t.y, b.x, b.y, c.x, c.y),
            DistanceToLine(t.x, t.y, c.x, c.y, d.x, d.y), DistanceToLine(t.x, t.y, d.x, d.y, a.x, a.y)};
        // A point within tol of a side's line counts as on the border and not as inside. Accepting
        // all positive or all negative makes the test independent of the band's winding.
        bool clear = true, positive = true, negative = true;
        for (double x : v) {
            clear = clear && std::fabs(x) > tol;
            positive = positive && x > 0;
            negative = negative && x < 0;
        }
        if (clear && (positive || negative)) return true;
    }
    // The last edge is given as a to d, although its side above was measured from d to a. Swapped
    // arguments may round differently, and the comparison goes down to single bits, so the order
    // is part of the statement.
    const TPointDbl edges[4][2] = {{a, b}, {b, c}, {c, d}, {a, d}};
    for (const auto& edge : edges) {
        const TPointDbl p = edge[0], q = edge[1];
        const TSegmentCrossing x =
            OffsetCurveMaker::SegmentIntersection(s.x, s.y, e.x, e.y, p.x, p.y, q.x, q.y);
        // The crossing must lie strictly within the edge's range in x and in y. An edge parallel
        // to an axis has no such range in one of them and so contributes no crossing. The crossing
        // must also be more than tol from both ends of the piece, so that a mere touch does not
        // count.
        if (x.NearBoth && x.X > std::min(p.x, q.x) && x.X < std::max(p.x, q.x) && x.Y > std::min(p.y, q.y) &&
            x.Y < std::max(p.y, q.y) &&
            std::min(Distance(x.X, x.Y, s.x, s.y), Distance(x.X, x.Y, e.x, e.y)) > tol)
            return true;
    }
    return false;
}

// Takes the pieces by value and clears flags in that copy. Nothing is removed, so the count, the
// order and the indices remain comparable with the accelerated stage.
TAllSegments PlainRemoveBandPieces(TAllSegments pieces, const TAllSegments& all, const TAllSegments& ends) {
    for (auto& piece : pieces.segment) {
        if (!piece.Enabled) continue;
        for (int32_t j = 0; j < all.count; ++j) {
            // A piece lies on the border of the band that its own source segment sweeps, so that
            // band is left out.
            if (j == piece.ParentSegmentIndex) continue;
            if (!BoxesOverlap(SegmentBox(piece), Box4(all.segment[j], ends.segment[j]))) continue;
            // The corners go along the source segment and back along its offset: start, end,
            // offset end, offset start. Another order would describe a quadrilateral that crosses
            // itself.
            if (PlainPieceInBand(StartOf(piece), EndOf(piece), StartOf(all.segment[j]), EndOf(all.segment[j]),
                                 EndOf(ends.segment[j]), StartOf(ends.segment[j]))) {
                piece.Enabled = false;
                break;
            }
        }
    }
    return pieces;
}

// Keeps the pieces whose two ends both meet another enabled piece. Disabled pieces are dropped
// first, so that they cannot hold up a neighbour.
TAllSegments PlainPruneOpenEnds(const TAllSegments& pieces) {
    TAllSegments kept;
    for (const auto& p : pieces.segment)
        if (p.Enabled) kept.segment.push_back(p);
    kept.count = static_cast<int32_t>(kept.segment.size());
    auto& s = kept.segment;
    // Removing a piece can leave its neighbour with a loose end, so an open chain is eaten away
    // from its ends until a whole pass changes nothing. Removal only takes support from others, so
    // the survivors do not depend on the order in which pieces are visited.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t p = 0; p < kept.count; ++p) {
            if (!s[p].Enabled) continue;
            bool startMet = false, endMet = false;
            for (int32_t q = 0; q < kept.count; ++q) {
                // A piece may not support itself; otherwise one of zero length would meet its own
                // end and stay.
                if (q == p || !s[q].Enabled) continue;
                // The direction of the other piece does not matter here: its start or its end may
                // be the one that meets.
                startMet = startMet || SamePoint(StartOf(s[p]), StartOf(s[q])) ||
                           SamePoint(StartOf(s[p]), EndOf(s[q]));
                endMet =
                    endMet || SamePoint(EndOf(s[p]), StartOf(s[q])) || SamePoint(EndOf(s[p]), EndOf(s[q]));
            }
            if (!startMet || !endMet) {
                s[p].Enabled = false;
                changed = true;
            }
        }
    }
    TAllSegments out;
    for (const auto& p : s)
        if (p.Enabled) out.segment.push_back(p);
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

TAllSegmentsArr PlainChainLoops(const TAllSegments& pieces) {
    // The input is constant, so pieces already used are marked in this copy of the flags.
    std::vector<char> enabled(pieces.count);
    for (int32_t p = 0; p < pieces.count; ++p) enabled[p] = pieces.segment[p].Enabled;
    TAllSegmentsArr loops;
    for (int32_t i = 0; i < pieces.count; ++i) {
        if (!enabled[i]) continue;
        enabled[i] = 0;
        std::vector<int32_t> chain{i};
        // The chain does not stop when it returns to its start but goes on while an unused piece
        // begins there. Two loops through one point can thus come out as a single chain.
        for (;;) {
            int32_t next = -1;
            // The search ends at the first hit, so among several continuations the lowest index is
            // taken. The accelerated version has to make the same choice.
            for (int32_t j = 0; j < pieces.count && next < 0; ++j)
                if (j != i && enabled[j] &&
                    SamePoint(StartOf(pieces.segment[j]), EndOf(pieces.segment[chain.back()])))
                    next = j;
            if (next < 0) break;
            enabled[next] = 0;
            chain.push_back(next);
        }
        // A chain that does not end where it began is dropped, and its pieces stay used: they are
        // not offered to a later chain.
        if (!SamePoint(StartOf(pieces.segment[chain.front()]), EndOf(pieces.segment[chain.back()]))) continue;
        TAllSegments loop;
        for (int32_t j : chain) loop.segment.push_back(pieces.segment[j]);
        loop.count = static_cast<int32_t>(chain.size());
        loops.push_back(loop);
    }
    return loops;
}

// The contour stages as they are stated: every subpath's segments oriented, cleaned of nearly
// collinear points, cut of spikes and shifted, each mitre computed for its own segment.
TAllSegments PlainSimplifyContour(const TAllSegments& segments) {
    const int32_t n = segments.count;
    std::vector<TOnePoint> p(n);
    // The start points alone describe the ring, since each segment ends where the next one starts.
    for (int32_t k = 0; k < n; ++k) p[k] = {segments.segment[k].x1, segments.segment[k].y1, true, k};
    // The distance is squared: the limit of 0.01 below means 0.1 in coordinates. A wobble of 0.05
    // gives 0.0025 and is dropped.
    auto side2 = [&](int32_t o, int32_t a, int32_t b) {
        return DistanceToLine(p[o].x, p[o].y, p[a].x, p[a].y, p[b].x, p[b].y, true);
    };
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int32_t pos = 0; pos < n; ++pos) {
            if (!p[pos].b) continue;
            // n1 is the next kept point after pos and n2 the next after that; n1 is the candidate
            // for removal. The step limits end both searches when few points are left.
            int32_t n1 = -1, n2 = -1;
            for (int32_t step = 1, k = pos; step <= n - 1 && n1 < 0; ++step)
                if (p[k = NextIndex(k, n)].b) n1 = k;
            if (n1 < 0) continue;
            for (int32_t step = 1, k = n1; step <= n - 2 && n2 < 0; ++step)
                if (p[k = NextIndex(k, n)].b) n2 = k;
            if (n2 < 0) continue;
            // It is not enough that n1 lies near the line from pos to n2. The points dropped
            // earlier in that stretch are tested again, otherwise a shallow arc could be
            // straightened little by little, far beyond the limit.
            bool drop = side2(n1, pos, n2) < 0.01;
            for (int32_t o = NextIndex(pos, n); o != n2 && drop; o = NextIndex(o, n))
                if (o != n1 && side2(o, pos, n2) > 0.01) drop = false;
            // One point at most goes for each pos, and the walk then moves on. Further candidates
            // wait for later positions or the next pass, which makes the order of removal part of
            // the result.
            if (drop) {
                p[n1].b = false;
                dropped = true;
            }
        }
    }
    std::vector<TPointDbl> kept;
    for (const TOnePoint& q : p)
        if (q.b) kept.push_back({q.x, q.y});
    TAllSegments out;
    const int32_t m = static_cast<int32_t>(kept.size());
    // Fewer than three points enclose nothing. The empty ring passes through the later stages and
    // adds no segments.
    if (m < 3) return out;
    for (int32_t k = 0; k < m; ++k) {
        TOneSegment seg;
        seg.x1 = kept[k].x;
        seg.y1 = kept[k].y;
        seg.x2 = kept[(k + 1) % m].x;
        seg.y2 = kept[(k + 1) % m].y;
        seg.Enabled = true;
        out.segment.push_back(seg);
    }
    out.count = m;
    return out;
}

// Works on its own copy, because a cut also changes the segment that follows.
TAllSegments PlainCutSpikes(TAllSegments contour) {
    const int32_t n = contour.count;
    auto& s = contour.segment;
    TAllSegments out;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nx = NextIndex(i, n);
        const TPointDbl a = StartOf(s[i]), b = EndOf(s[i]), c = EndOf(s[nx]);
        // The angle at b between the directions back to a and on to c. Nearly 0 means the outline
        // turns back on itself, while a straight course is near 180 degrees and stays.
        if (std::fabs(AngleBetween(a.x, a.y, b.x, b.y, c.x, c.y)) < 5 * 0.017453292519943295) {
            // The cut is a fifth of the distance back from the tip, but at most half of the
            // shorter side. With a distance of 10 and sides of about 2, the half, about 1, wins
            // over 2.
            const double l = std::min(Distance(a.x, a.y, b.x, b.y), Distance(b.x, b.y, c.x, c.y));
            const double o = std::min(std::fabs(OffsetDistance) / 5, l / 2);
            const double toA = Angle(b.x, b.y, a.x, a.y), toC = Angle(b.x, b.y, c.x, c.y);
            const TPointDbl p1{b.x + o * std::cos(toA), b.y + o * std::sin(toA)};
            const TPointDbl p2{b.x + o * std::cos(toC), b.y + o * std::sin(toC)};
            s[i].x2 = p1.x;
            s[i].y2 = p1.y;
            // The next segment is shortened before the loop reaches it, so its own angle and
            // length are then measured from the cut point.
            s[nx].x1 = p2.x;
            s[nx].y1 = p2.y;
            out.segment.push_back(s[i]);
            // The new piece inherits the flags and other fields of the segment before it and
            // differs in its two points.
            TOneSegment cut = s[i];
            cut.x1 = p1.x;
            cut.y1 = p1.y;
            cut.x2 = p2.x;
            cut.y2 = p2.y;
            out.segment.push_back(cut);
            // At the last vertex the next segment is number 0, which has already been copied to
            // the output. Its copy has to be moved too, or the ring would not close.
            if (i == n - 1) {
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

TAllSegments PlainOffsetSegments(const TAllSegments& contour, double d) {
    const int32_t n = contour.count;
    const auto& s = contour.segment;
    TAllSegments out;
    for (int32_t i = 0; i < n; ++i) {
        // The wrapped neighbours supply the outer points for the mitres at both ends, so the first
        // and the last segment need no special case.
        const int32_t p = PrevIndex(i, n), nx = NextIndex(i, n);
        TOneSegment o;
        o.x1 = s[i].x1;
        o.y1 = s[i].y1;
        o.x2 = s[i].x2;
        o.y2 = s[i].y2;
        const TPointDbl b1 = BisectorPoint(StartOf(s[p]), StartOf(s[i]), EndOf(s[i]), d);
        const TPointDbl b2 = BisectorPoint(StartOf(s[i]), EndOf(s[i]), EndOf(s[nx]), d);
        TPointDbl o1, o2;
        // Both kinds of end are stored for now, the mitre points and the plain shifted points.
        // PlainChooseSegmentEnds picks between them once the links to the neighbours are known.
        OffsetSegmentPoints(StartOf(s[i]), EndOf(s[i]), d, o1, o2);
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
        out.segment.push_back(o);
    }
    out.count = n;
    return out;
}

TAllSegments PlainCollectOffsetSegments(const TOneShapeData& shape, double d) {
    // The spike cut and the choice of ends read this global instead of a parameter, so it must be
    // set before either of them runs.
    OffsetDistance = d;
    TAllSegments all;
    for (int32_t k = 0; k < shape.SbpCount; ++k) {
        const TSbpData& sbp = shape.Sbp[k];
        const int32_t n = sbp.NodeCount;
        // A signed area: with y upwards, a counterclockwise square of side 10 gives -100 and a
        // clockwise one 100. A subpath without IsCurve keeps 0 and is then read backwards.
        double area = 0;
        if (sbp.IsCurve)
            for (int32_t j = 0; j < n; ++j)
                area += (sbp.Node[j].X + sbp.Node[(j + 1) % n].X) * 0.5 *
                        (sbp.Node[j].Y - sbp.Node[(j + 1) % n].Y);
        // Open and empty subpaths contribute nothing. A closed one repeats its first node exactly
        // as its last.
        if (n <= 0 || sbp.Node[0].X != sbp.Node[n - 1].X || sbp.Node[0].Y != sbp.Node[n - 1].Y) continue;
        // Outer contours are read with positive area and holes with negative, so that one sign of
        // the distance moves both in the same sense relative to the material. The square above
        // with -100 is read from its last node if it is an outer contour.
        const bool forward = sbp.IsOutside ? area > 0 : area < 0;
        TAllSegments segments;
        // The last node repeats the first, so n nodes give n - 1 segments.
        for (int32_t j = 0; j < n - 1; ++j) {
            const TNodeData& from = forward ? sbp.Node[j] : sbp.Node[n - 1 - j];
            const TNodeData& to = forward ? sbp.Node[j + 1] : sbp.Node[n - 2 - j];
            TOneSegment seg;
            seg.x1 = from.X;
            seg.y1 = from.Y;
            seg.x2 = to.X;
            seg.y2 = to.Y;
            segments.segment.push_back(seg);
        }
        segments.count = n - 1;
        const TAllSegments contour = PlainOffsetSegments(PlainCutSpikes(PlainSimplifyContour(segments)), d);
        // The links are indices into the common list, not into the contour. If four segments are
        // there already, a contour of four takes 4 to 7, and 7 links on to 4 and 4 back to 7.
        const int32_t first = all.count;
        for (int32_t j = 0; j < contour.count; ++j) {
            TOneSegment seg = contour.segment[j];
            seg.next = j + 1 < contour.count ? first + j + 1 : first;
            seg.prev = j > 0 ? first + j - 1 : first + contour.count - 1;
            all.segment.push_back(seg);
        }
        all.count += contour.count;
    }
    return all;
}

TAllSegments PlainChooseSegmentEnds(const TAllSegments& all) {
    // The sign of the distance, which the two sides are compared with below; it relies on the
    // value the collecting stage left in the global.
    const int sd = OffsetDistance > 0 ? 1 : (OffsetDistance < 0 ? -1 : 0);
    auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    TAllSegments out;
    for (int32_t i = 0; i < all.count; ++i) {
        const TOneSegment &s = all.segment[i], &p = all.segment[s.prev], &nx = all.segment[s.next];
        // Tells on which side of this segment the previous one begins. A sign equal to that of the
        // distance selects the mitre. Otherwise, also for a point exactly on the line, the plain
        // shifted end is taken, and what overshoots there is left for the crossing and band stages
        // to trim.
        const int sa = sign(DistanceToLine(p.x1, p.y1, s.x1, s.y1, s.x2, s.y2));
        const int sb = sign(DistanceToLine(nx.x2, nx.y2, s.x1, s.y1, s.x2, s.y2));
        TOneSegment o;
        o.x1 = sa == sd ? s.bx1 : s.xo1;
        o.y1 = sa == sd ? s.by1 : s.yo1;
        o.x2 = sb == sd ? s.bx2 : s.xo2;
        o.y2 = sb == sd ? s.by2 : s.yo2;
        // Output i belongs to input i. The band stage depends on this when it pairs all.segment[j]
        // with ends.segment[j].
        o.ParentSegmentIndex = i;
        o.Enabled = true;
        out.segment.push_back(o);
    }
    out.count = all.count;
    return out;
}

// --- comparison ---------------------------------------------------------------------------------

bool SameBits(double a, double b) {
    // Stricter than ==: it tells 0.0 from -0.0, and a NaN matches its own bit pattern.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult SameSegments(const TAllSegments& a, const TAllSegments& b) {
    // Both the count field and the vector size are checked first, since the loop below runs by
    // count and indexes both vectors.
    if (a.count != b.count || a.segment.size() != b.segment.size())
        return ::testing::AssertionFailure() << "counts " << a.count << " and " << b.count;
    for (int32_t k = 0; k < a.count; ++k) {
        const TOneSegment &x = a.segment[k], &y = b.segment[k];
        if (!SameBits(x.x1, y.x1) || !SameBits(x.y1, y.y1) || !SameBits(x.x2, y.x2) ||
            !SameBits(x.y2, y.y2) || x.Enabled != y.Enabled || x.ParentSegmentIndex != y.ParentSegmentIndex)
            return ::testing::AssertionFailure() << "segment " << k << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Every field the contour stages fill, bit for bit.
::testing::AssertionResult SameContourSegments(const TAllSegments& a, const TAllSegments& b) {
    if (a.count != b.count || a.segment.size() != b.segment.size())
        return ::testing::AssertionFailure() << "counts " << a.count << " and " << b.count;
    for (int32_t k = 0; k < a.count; ++k) {
        const TOneSegment &x = a.segment[k], &y = b.segment[k];
        const double xs[] = {x.x1, x.y1, x.x2, x.y2, x.xo1, x.yo1, x.xo2, x.yo2, x.bx1, x.by1, x.bx2, x.by2};
        const double ys[] = {y.x1, y.y1, y.x2, y.y2, y.xo1, y.yo1, y.xo2, y.yo2, y.bx1, y.by1, y.bx2, y.by2};
        // The number in the message follows the order of the lists above, from 0: value 4 is xo1
        // and value 8 is bx1.
        for (int v = 0; v < 12; ++v)
            if (!SameBits(xs[v], ys[v]))
                return ::testing::AssertionFailure() << "segment " << k << ", value " << v;
        if (x.HasBisector != y.HasBisector || x.Enabled != y.Enabled || x.next != y.next ||
            x.prev != y.prev || x.ParentSegmentIndex != y.ParentSegmentIndex)
            return ::testing::AssertionFailure() << "segment " << k << ": flags or links differ";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameLoops(const TAllSegmentsArr& a, const TAllSegmentsArr& b) {
    // Loops are compared by position, so the same loops in another order, or started at another
    // piece, count as different.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " loops";
    for (size_t k = 0; k < a.size(); ++k) {
        const auto r = SameSegments(a[k], b[k]);
        if (!r) return ::testing::AssertionFailure() << "loop " << k << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

// --- shapes -------------------------------------------------------------------------------------

std::vector<TXY> Star(double cx, double cy, double r1, double r2, int points) {
    std::vector<TXY> p;
    for (int k = 0; k < 2 * points; ++k) {
        // Half a turn divided by the number of points is the step, so the 2 * points corners go
        // round once, with tips at r1 and notches at r2.
        const double a = 3.141592653589793 * k / points, r = k % 2 ? r2 : r1;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// The angles rise evenly and only the radius is disturbed. As long as noise is smaller than r, the
// outline is ragged but does not cross itself.
std::vector<TXY> Wobbly(std::mt19937& rng, double cx, double cy, double r, int n, double noise) {
    std::uniform_real_distribution<double> u(-noise, noise);
    std::vector<TXY> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * 3.141592653589793 * k / n, rr = r + u(rng);
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

// Corners anywhere in the square, joined in the order drawn, so the outline usually crosses itself
// many times.
std::vector<TXY> RandomPolygon(std::mt19937& rng, int n, double size) {
    std::uniform_real_distribution<double> u(0, size);
    std::vector<TXY> p;
    for (int k = 0; k < n; ++k) p.push_back({u(rng), u(rng)});
    return p;
}

struct TCase {
    std::string Name;
    TOneShapeData Shape;
};

std::vector<TCase> VariedShapes() {
    // One generator with a fixed seed feeds the random shapes in turn. Inserting a random shape
    // between them changes the ones that follow.
    std::mt19937 rng(7);
    std::vector<TCase> cases;
    cases.push_back({"square", Item({Rect(0, 0, 10, 10)})});
    cases.push_back({"square with hole", Item({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, false)})});
    // The wall between the holes runs from x = 14 to x = 16. At a distance of -1 both of its sides
    // arrive at x = 15, so coinciding segments are covered too.
    cases.push_back({"two holes and an island", Item({Rect(0, 0, 30, 20), Rect(2, 2, 14, 18, false),
                                                      Rect(16, 2, 28, 18, false), Rect(5, 5, 11, 15)})});
    cases.push_back({"star", Item({Polyline(Star(0, 0, 10, 4, 7), true)})});
    cases.push_back({"star with star hole", Item({Polyline(Star(0, 0, 20, 12, 9), true),
                                                  Polyline(Star(0, 0, 8, 4, 5), true, false)})});
    // Both tips are sharper than five degrees, so the spike cut works twice on one contour. The
    // second needle leans a little, which gives its sides different directions from the vertical.
    cases.push_back({"needles", Item({Polyline({{0, 0},
                                                {10, 0},
                                                {10, 10},
                                                {7.2, 10},
                                                {7, 25},
                                                {6.8, 10},
                                                {3.2, 10},
                                                {3, 22},
                                                {2.9, 10},
                                                {0, 10}},
                                               true)})});
    // The tip is the first node, which puts the cut at the wrap from the last segment to segment
    // 0.
    cases.push_back(
        {"needle at the closing vertex",
         Item({Polyline({{5, 20}, {4.92, 18}, {0, 18}, {0, 0}, {10, 0}, {10, 18}, {5.08, 18}}, true)})});
    // Teeth and slots are both 2 wide: at t = 9 the slot reaches from x = 35 to x = 37, and the
    // tooth beside it goes on to 39. A distance of 1 either way brings their sides exactly
    // together.
    cases.push_back({"comb", [] {
                         std::vector<TXY> p{{0, 0}, {41, 0}, {41, 10}};
                         for (int t = 10; t >= 0; --t) {
                             p.push_back({t * 4.0 + 1, 10});
                             p.push_back({t * 4.0 + 1, 3});
                             if (t > 0) {
                                 p.push_back({t * 4.0 - 1, 3});
                                 p.push_back({t * 4.0 - 1, 10});
                             }
                         }
                         p.push_back({0, 10});
                         return Item({Polyline(p, true)});
                     }()});
    cases.push_back({"wobbly circle", Item({Polyline(Wobbly(rng, 0, 0, 20, 300, 0.6), true)})});
    cases.push_back({"wobbly ring", Item({Polyline(Wobbly(rng, 0, 0, 20, 200, 1.0), true),
                                          Polyline(Wobbly(rng, 0, 0, 12, 150, 1.0), true, false)})});
    // The sides are about 0.26 long and nearly in line, so the cleaning stage has many points to
    // drop.
    cases.push_back({"fine circle", Item({RegularPolygon(5, 5, 30, 720)})});
    // Outlines of 12, 18, 24 and 30 corners.
    for (int k = 0; k < 4; ++k)
        cases.push_back({"self-crossing " + std::to_string(k),
                         Item({Polyline(RandomPolygon(rng, 12 + 6 * k, 20), true)})});
    // Gears: teeth 1 mm high on segments about 1 mm long, every corner sharp, half of them inner.
    for (int n : {100, 1000}) {
        std::vector<TXY> p;
        // The circumference is n, which makes the spacing about 1: a radius of about 15.9 for 100
        // corners.
        const double r = n / (2 * 3.141592653589793);
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.141592653589793 * k / n, rr = r + (k % 2);
            p.push_back({rr * std::cos(a), rr * std::sin(a)});
        }
        cases.push_back({"gear of " + std::to_string(n), Item({Polyline(p, true)})});
    }
    return cases;
}

// --- the comparisons ----------------------------------------------------------------------------

TEST(OffsetPipeline, AcceleratedStagesMatchThePairLoops) {
    // Each stage gets the accelerated result of the one before, and the plain loop gets the same
    // input. A mismatch therefore belongs to the stage named in the failing line and was not
    // inherited.
    for (const TCase& c : VariedShapes())
        for (double d : {-3.0, -1.0, -0.25, 0.4, 1.0, 4.0}) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(d));
            const TAllSegments all = CollectOffsetSegments(c.Shape, d);
            // Without segments the comparisons below would hold trivially.
            ASSERT_GT(all.count, 0);
            const TAllSegments ends = ChooseSegmentEnds(all);
            const TAllSegments split = SplitAtCrossings(ends);
            ASSERT_TRUE(SameSegments(split, PlainSplitAtCrossings(ends)));
            const TAllSegments band = RemoveBandPieces(split, all, ends);
            ASSERT_TRUE(SameSegments(band, PlainRemoveBandPieces(split, all, ends)));
            const TAllSegments pruned = PruneOpenEnds(band);
            ASSERT_TRUE(SameSegments(pruned, PlainPruneOpenEnds(band)));
            ASSERT_TRUE(SameLoops(ChainLoops(pruned), PlainChainLoops(pruned)));
        }
}

// Pieces on a small lattice meet, cross, repeat and have zero length, so the exact-equality joins and
// the box searches meet every tie.
TAllSegments LatticePieces(std::mt19937& rng, int n, int size) {
    std::uniform_int_distribution<int> u(0, size);
    // Used twice: about one piece in ten starts away from the previous end, and about one in ten
    // is disabled.
    std::bernoulli_distribution off(0.1);
    TAllSegments pieces;
    for (int k = 0; k < n; ++k) {
        TOneSegment s;
        s.x1 = u(rng);
        s.y1 = u(rng);
        // Most pieces start where the last one ended, which gives chains to follow. The
        // coordinates are copied, so these joins are exact.
        if (k > 0 && !off(rng)) {
            s.x1 = pieces.segment.back().x2;
            s.y1 = pieces.segment.back().y2;
        }
        s.x2 = u(rng);
        s.y2 = u(rng);
        s.Enabled = !off(rng);
        s.ParentSegmentIndex = k;
        pieces.segment.push_back(s);
    }
    pieces.count = n;
    return pieces;
}

TEST(OffsetPipeline, JoinsMatchThePairLoopsOnLatticePieces) {
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Rounds grow from 10 to 187 pieces on lattices 3 to 9 units wide. Many pieces on few
        // points make shared ends and crossings frequent.
        const TAllSegments pieces = LatticePieces(rng, 10 + round * 3, 3 + round % 7);
        // Here the stages get the raw pieces, including disabled ones and loose ends that the
        // pipeline would have cleared away earlier. ChainLoops is tried on pruned pieces as well,
        // which is its usual input.
        ASSERT_TRUE(SameSegments(SplitAtCrossings(pieces), PlainSplitAtCrossings(pieces)));
        ASSERT_TRUE(SameSegments(PruneOpenEnds(pieces), PlainPruneOpenEnds(pieces)));
        ASSERT_TRUE(SameLoops(ChainLoops(pieces), PlainChainLoops(pieces)));
        const TAllSegments pruned = PruneOpenEnds(pieces);
        ASSERT_TRUE(SameLoops(ChainLoops(pruned), PlainChainLoops(pruned)));
    }
}

TEST(OffsetPipeline, ChainLoopsFollowsTheLowestIndex) {
    // A figure eight through (0, 0): from there the chain takes the lower-numbered way first.
    const TXY p[][2] = {{{0, 0}, {1, 1}},    {{1, 1}, {2, 0}},  {{0, 0}, {-1, -1}}, {{2, 0}, {0, 0}},
                        {{-1, -1}, {-2, 0}}, {{-2, 0}, {0, 0}}, {{5, 5}, {6, 6}}};
    TAllSegments pieces;
    for (const auto& e : p) {
        TOneSegment s;
        std::tie(s.x1, s.y1) = e[0];
        std::tie(s.x2, s.y2) = e[1];
        s.Enabled = true;
        pieces.segment.push_back(s);
    }
    pieces.count = 7;
    // From piece 0 the chain runs 0, 1, 3 and is back at (0, 0). Piece 2 starts there and is
    // unused, so it goes on with 2, 4, 5. One loop of six results instead of two of three.
    const TAllSegmentsArr loops = ChainLoops(pieces);
    ASSERT_EQ(loops.size(), 1u); // the open piece 6 is dropped
    ASSERT_EQ(loops[0].count, 6);
    const double order[] = {1, 2, 0, -1, -2, 0}; // x of each piece's end, in chain order
    for (int k = 0; k < 6; ++k) EXPECT_EQ(loops[0].segment[k].x2, order[k]) << k;
    ASSERT_TRUE(SameLoops(loops, PlainChainLoops(pieces)));
}

TEST(OffsetPipeline, ContourStagesMatchTheirStatement) {
    for (const TCase& c : VariedShapes())
        for (double d : {-3.0, -1.0, -0.25, 0.4, 1.0, 4.0}) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(d));
            const TAllSegments all = CollectOffsetSegments(c.Shape, d);
            // The plain collector sets OffsetDistance to d, so the value is in place for both
            // versions of the end choice in the next line.
            ASSERT_TRUE(SameContourSegments(all, PlainCollectOffsetSegments(c.Shape, d)));
            ASSERT_TRUE(SameContourSegments(ChooseSegmentEnds(all), PlainChooseSegmentEnds(all)));
        }
}

// Needles of every sharpness near the spike angle, in every direction, with rays from long to
// nearly nothing beside their coordinates: cut where the angle rule cuts, to the bit.
TEST(OffsetPipeline, SpikesAreCutWhereTheAngleRuleCutsThem) {
    const double degree = 0.017453292519943295;
    // The values at five degrees times 1 plus or minus 1e-15 lie a few roundings to either side of
    // the limit, and 0 and a half turn are the extremes.
    std::vector<double> angles = {0,
                                  1e-12,
                                  1 * degree,
                                  5 * degree,
                                  5 * degree * (1 - 1e-15),
                                  5 * degree * (1 + 1e-15),
                                  10 * degree,
                                  90 * degree,
                                  179.9 * degree,
                                  3.141592653589793};
    for (double a = 3; a <= 7; a += 0.1) angles.push_back(a * degree);
    // Far from the origin a ray of 1e-10 is two units in the last place of its tip's coordinates.
    const TPointDbl tips[] = {{0, 0}, {1000, -2000}, {3e5, -2e5}};
    const double lengths[] = {1, 1e-3, 1e-8, 0};
    int cut = 0;
    for (double angle : angles)
        for (double direction : {0.0, 1.5707963267948966, 2.5, -2.2, 0.157, 0.942, 1.413, -0.628})
            for (const TPointDbl b : tips)
                for (double l1 : lengths)
                    for (double l2 : {1.0, 1e-10}) {
                        // The rays are added to the tip's coordinates and rounded there, so for
                        // short rays far from the origin the real angle may differ much from the
                        // nominal one. The plain version, and not the nominal angle, is therefore
                        // the measure.
                        const TPointDbl a{b.x + l1 * std::cos(direction), b.y + l1 * std::sin(direction)};
                        const TPointDbl c{b.x + l2 * std::cos(direction + angle),
                                          b.y + l2 * std::sin(direction + angle)};
                        // The fourth point lies 7 behind the tip, opposite the middle of the
                        // wedge, and closes the ring without coming near the rays.
                        const TPointDbl far{b.x - 7 * std::cos(direction + angle / 2),
                                            b.y - 7 * std::sin(direction + angle / 2)};
                        TAllSegments ring;
                        for (const auto& [from, to] :
                             {std::pair{far, a}, std::pair{a, b}, std::pair{b, c}, std::pair{c, far}}) {
                            TOneSegment seg;
                            seg.x1 = from.x;
                            seg.y1 = from.y;
                            seg.x2 = to.x;
                            seg.y2 = to.y;
                            seg.Enabled = true;
                            ring.segment.push_back(seg);
                        }
                        ring.count = 4;
                        // The cut distance is then at most 0.1, or half of the shorter ray where
                        // that is less.
                        OffsetDistance = -0.5;
                        const TAllSegments got = CutSpikes(ring);
                        ASSERT_TRUE(SameContourSegments(got, PlainCutSpikes(ring)))
                            << "angle " << angle << ", direction " << direction << ", tip " << b.x
                            << ", rays " << l1 << " and " << l2;
                        // A cut adds one segment to the four of the ring, so the surplus counts
                        // the cuts. The final check makes sure that cutting really took place.
                        cut += got.count - 4;
                    }
    EXPECT_GT(cut, 100);
}

// Pieces whose points lie at the tolerance from a side of the band, within a few roundings, and
// pieces that end near the band's edges and corners: in the band exactly where the stated test
// puts them.
TEST(OffsetPipeline, BandTestMatchesItsStatementAtTheTolerance) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    const double tol = 0.00001;
    int in = 0, out = 0;
    for (int band = 0; band < 300; ++band) {
        // Three sizes of band in turn. Odd-numbered bands are also moved by up to 10000 in x and
        // y, where coordinates round more coarsely.
        const double scale = band % 3 == 0 ? 1e-3 : (band % 3 == 1 ? 1 : 500);
        const TPointDbl offset{u(rng) * 1e4 * (band % 2), u(rng) * 1e4 * (band % 2)};
        auto point = [&] { return TPointDbl{offset.x + u(rng) * scale, offset.y + u(rng) * scale}; };
        // Every seventh band is a triangle, with c and d the same point. Its side of zero length
        // has no direction and is passed over in the loop below.
        const TPointDbl a = point(), b = point(), c = point(), d = band % 7 == 0 ? c : point();
        const TPointDbl corners[4] = {a, b, c, d};
        for (int side = 0; side < 4; ++side) {
            const TPointDbl p = corners[side], q = corners[(side + 1) % 4];
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            if (length == 0) continue;
            const TPointDbl normal{-(q.y - p.y) / length, (q.x - p.x) / length};
            // The corners are random, so the inner side of an edge is not known in advance; the
            // point is placed on both.
            for (double away : {-tol, tol})
                for (int ulps = -6; ulps <= 6; ++ulps) {
                    // Moves the distance by up to six roundings about the tolerance and puts the
                    // foot of the point between a tenth and nine tenths of the side, away from the
                    // corners.
                    const double at = away * (1 + ulps * 0x1p-52), along = 0.5 + u(rng) * 0.4;
                    const TPointDbl t{p.x + along * (q.x - p.x) + at * normal.x,
                                      p.y + along * (q.y - p.y) + at * normal.y};
                    // The point as either end and as the midpoint of a short piece around it.
                    const TPointDbl far = point();
                    // The third piece is b and its mirror image through t, which puts the midpoint
                    // at t up to rounding.
                    const TPointDbl pieces[3][2] = {{t, far}, {far, t}, {{2 * t.x - b.x, 2 * t.y - b.y}, b}};
                    for (const auto& piece : pieces) {
                        const bool plain = PlainPieceInBand(piece[0], piece[1], a, b, c, d);
                        ASSERT_EQ(PieceInBand(piece[0], piece[1], a, b, c, d), plain)
                            << "band " << band << ", side " << side << ", " << ulps << " ulps";
                        (plain ? in : out) += 1;
                    }
                }
        }
    }
    // Both answers must occur often, or agreement between the two versions would prove little.
    EXPECT_GT(in, 1000);
    EXPECT_GT(out, 1000);
}

// Zero-length pieces on a swept line beside one side of the band, which may lie at any angle and
// length: the distance compared with the tolerance down to the last bit.
TEST(OffsetPipeline, BandSidesDecideToTheLastBit) {
    const double tol = 0.00001;
    int in = 0, out = 0;
    std::vector<double> lengths = {3.0, 7.0, 0.3, 0.007, 12345.678};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> spread(0.001, 10000);
    // Further lengths at random, because whether a division rounds up or down depends on the
    // length.
    for (int k = 0; k < 60; ++k) lengths.push_back(spread(rng));
    for (double length : lengths)
        for (double turn : {0.0, 0.3, 1.1, 2.9, -0.7}) {
            const double c = std::cos(turn), sn = std::sin(turn);
            // Turns a point about the origin, so that one upright band serves for all the angles.
            auto at = [&](double x, double y) { return TPointDbl{x * c - y * sn, x * sn + y * c}; };
            // A band of `length` by 1000 on the positive side of a -> b.
            const TPointDbl a = at(0, 0), b = at(length, 0), cc = at(length, 1000), d = at(0, 1000);
            for (int ulps = -200; ulps <= 200; ++ulps) {
                const TPointDbl t = at(length / 2, tol * (1 + ulps * 0x1p-52));
                // Start and end are the same point, and so is the midpoint, so all three test
                // points ask about the same distance.
                const bool plain = PlainPieceInBand(t, t, a, b, cc, d);
                ASSERT_EQ(PieceInBand(t, t, a, b, cc, d), plain)
                    << length << " at " << turn << ", " << ulps << " ulps";
                (plain ? in : out) += 1;
            }
        }
    EXPECT_GT(in, 100);
    EXPECT_GT(out, 100);
}

// Short sides (a few times the tolerance) at any angle, and points walked across the tolerance one
// unit in the last place of x at a time: their signed distances come out within a rounding of the
// tolerance, where only the division decides.
TEST(OffsetPipeline, ShortBandSidesDecideToTheLastBit) {
    const double tol = 0.00001;
    std::mt19937 rng(3);
    // Half of the shortest side, 1.25e-5, is still more than the tolerance. A point above the
    // middle of the side thus stays clear of the two long neighbours, and the short side is the
    // one in question.
    std::uniform_real_distribution<double> length(2.5e-5, 6e-5), turn(-3.1, 3.1);
    int in = 0, out = 0;
    for (int band = 0; band < 400; ++band) {
        const double l = length(rng), t = turn(rng);
        const TPointDbl a{0, 0}, b{l * std::cos(t), l * std::sin(t)};
        const TPointDbl normal{-b.y / l, b.x / l};
        // The far side is 1000 away, so it plays no part near the tolerance.
        const TPointDbl c{b.x + 1000 * normal.x, b.y + 1000 * normal.y}, d{1000 * normal.x, 1000 * normal.y};
        TPointDbl p{b.x / 2 + tol * normal.x, b.y / 2 + tol * normal.y};
        // Goes back 40 representable values of x and then forward through 80, so the walk passes
        // the nominal point about halfway.
        for (int step = 0; step < 40; ++step) p.x = std::nextafter(p.x, -1e300);
        for (int step = 0; step < 80; ++step, p.x = std::nextafter(p.x, 1e300)) {
            const bool plain = PlainPieceInBand(p, p, a, b, c, d);
            ASSERT_EQ(PieceInBand(p, p, a, b, c, d), plain) << "band " << band << ", step " << step;
            (plain ? in : out) += 1;
        }
    }
    EXPECT_GT(in, 1000);
    EXPECT_GT(out, 1000);
}

// A long piece whose line, extended by the slack of its parameter (1e-7 of its length), crosses an
// edge of the band beyond its end: that crossing counts, with the edge wholly outside the piece's box.
TEST(OffsetPipeline, CrossingsWithinTheParametersSlackCount) {
    struct TCrossCase {
        TPointDbl S, E, A, B, C, D;
    };
    // In the first case the slack is 1e-7 times 200, or 2e-5. The edge from (-1.9e-5, -1) to
    // (-1.1e-5, 1) meets y = 0 at x = -1.5e-5: within the slack, yet more than 1e-5 from the
    // piece's end. The edges lean slightly because the crossing must lie strictly inside their
    // range in both x and y. The others reverse the piece, stand it upright and use its far end.
    const TCrossCase cases[] = {
        {{0, 0}, {200, 0}, {-1.9e-5, -1}, {-1.1e-5, 1}, {-50, 1}, {-50, -1}},
        {{200, 0}, {0, 0}, {-1.9e-5, -1}, {-1.1e-5, 1}, {-50, 1}, {-50, -1}},
        {{0, 0}, {0, 200}, {-1, -1.9e-5}, {1, -1.1e-5}, {1, -50}, {-1, -50}},
        {{7, 5}, {207, 5}, {207 + 1.1e-5, 4}, {207 + 1.9e-5, 6}, {260, 6}, {260, 4}},
    };
    for (const TCrossCase& k : cases) {
        // Confirms first that the plain test does count the case; otherwise the expectation below
        // would be pointless.
        ASSERT_TRUE(PlainPieceInBand(k.S, k.E, k.A, k.B, k.C, k.D));
        EXPECT_TRUE(PieceInBand(k.S, k.E, k.A, k.B, k.C, k.D)) << k.S.x << ", " << k.S.y;
    }
}

TEST(OffsetPipeline, MakeOffsetMatchesThePlainPipeline) {
    for (const TCase& c : VariedShapes())
        for (double d : {-2.0, -0.5, 0.5, 2.0}) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(d));
            const TAllSegments all = PlainCollectOffsetSegments(c.Shape, d);
            const TAllSegments ends = PlainChooseSegmentEnds(all);
            // The stages run from the inside out: split, band, prune, chain. The band stage needs
            // the source segments as well as the chosen ends.
            const TAllSegmentsArr loops = PlainChainLoops(
                PlainPruneOpenEnds(PlainRemoveBandPieces(PlainSplitAtCrossings(ends), all, ends)));
            std::vector<std::vector<TXY>> expected;
            for (const TAllSegments& loop : loops)
                if (PointInShapeRecord(c.Shape, loop.segment[0].x1, loop.segment[0].y1) == (d < 0)) {
                    expected.emplace_back();
                    // The start points are enough, as each piece ends where the next begins. The
                    // first point is then repeated to close the loop as MakeOffset does.
                    for (const auto& s : loop.segment) expected.back().push_back({s.x1, s.y1});
                    expected.back().push_back(expected.back().front());
                }
            TOneShapeData result;
            MakeOffset(c.Shape, d, result);
            // Stops on a different number of loops, since the loop below indexes the result by the
            // expected count.
            ASSERT_EQ(result.SbpCount, static_cast<int32_t>(expected.size()));
            for (size_t k = 0; k < expected.size(); ++k)
                EXPECT_EQ(tools::Nodes(result.Sbp[k]), expected[k]) << k;
        }
}

} // namespace
