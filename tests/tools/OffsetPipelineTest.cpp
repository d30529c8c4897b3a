// The accelerated pair searches of the offset pipeline against the plain pair loops, which stay
// here as the oracle: the same pieces, in the same order, with the same flags, on varied shapes.
#include "ToolFixtures.h"
#include "tools/OffsetCurveMaker.h"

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

// Restates the stages of the offset pipeline as direct loops and compares them with the real
// functions on the same input. Data runs from a shape through collecting (simplify, cut spikes,
// shift), choosing segment ends, splitting at crossings, removing band pieces and pruning open
// ends to chaining loops. The stages are tied together by indices: a piece's ParentSegmentIndex
// points into the collected list, whose next and prev links form one ring per subpath. They also
// share the global OffsetDistance, which PlainCollectOffsetSegments sets and the spike cut and the
// choice of ends read, so collecting has to come first.
TPointDbl StartOf(const TOneSegment& s) {
    return {s.x1, s.y1};
}
TPointDbl EndOf(const TOneSegment& s) {
    return {s.x2, s.y2};
}
// Exact equality without a tolerance. Joins can rely on it because neighbouring pieces get copies
// of the same crossing or corner coordinates, not values worked out twice. Unlike SameBits, it
// takes 0.0 and -0.0 as equal.
bool SamePoint(TPointDbl a, TPointDbl b) {
    return a.x == b.x && a.y == b.y;
}

// --- the plain loops ----------------------------------------------------------------------------

TAllSegments PlainSplitAtCrossings(const TAllSegments& segments) {
    const int32_t n = segments.count;
    const auto& s = segments.segment;
    // Crossings found on segment i, in the order of the pairs. A pair is visited once and the same
    // point goes to both partners, so the pieces cut from them later meet exactly.
    std::vector<std::vector<TPointDbl>> points(n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) {
            // Segments that follow one another end to start share a corner, which must not count
            // as a crossing. Two segments that share only their starts or only their ends are
            // still tested.
            if (SamePoint(EndOf(s[i]), StartOf(s[j])) || SamePoint(StartOf(s[i]), EndOf(s[j]))) continue;
            if (!BoxesOverlap(SegmentBox(s[i]), SegmentBox(s[j]))) continue;
            const TSegmentCrossing c = OffsetCurveMaker::SegmentIntersection(
                s[i].x1, s[i].y1, s[i].x2, s[i].y2, s[j].x1, s[j].y1, s[j].x2, s[j].y2);
            if (c.NearBoth) {
                points[i].push_back({c.X, c.Y});
                points[j].push_back({c.X, c.Y});
            }
        }
    TAllSegments out;
    for (int32_t i = 0; i < n; ++i) {
        // A segment without crossings is copied whole, with its other fields, and just its parent
        // index is replaced. Pieces of a cut segment get their end points, parent and flag only.
        if (points[i].empty()) {
            out.segment.push_back(s[i]);
            out.segment.back().ParentSegmentIndex = i;
            continue;
        }
        std::vector<TPointDbl> list = points[i];
        list.push_back(StartOf(s[i]));
        list.push_back(EndOf(s[i]));
        // A bubble sort by distance from the segment's start. With crossings at 7 and 3 on a
        // segment from 0 to 10 the list 7, 3, 0, 10 becomes 0, 3, 7, 10 and yields three pieces.
        // The comparison is strict, so ties keep their order: a crossing exactly at the start
        // stays ahead of it and makes a piece of zero length, which the real stage must produce as
        // well.
        for (size_t pass = 0; pass < list.size(); ++pass)
            for (size_t k = 0; k + 1 < list.size(); ++k)
                if (Distance(s[i].x1, s[i].y1, list[k].x, list[k].y, true) >
                    Distance(s[i].x1, s[i].y1, list[k + 1].x, list[k + 1].y, true))
                    std::swap(list[k], list[k + 1]);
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
    // Pieces leave this stage enabled whatever the input said; the loops above do not look at the
    // flag either, so disabled input segments still cut others.
    for (auto& piece : out.segment) piece.Enabled = true;
    out.count = static_cast<int32_t>(out.segment.size());
    return out;
}

// The box around both segments. T takes the larger y and B the smaller, so y grows upwards here,
// and swapping the two would break the overlap tests.
TRectDbl Box4(const TOneSegment& a, const TOneSegment& b) {
    const TRectDbl x = SegmentBox(a), y = SegmentBox(b);
    return {std::min(x.L, y.L), std::max(x.T, y.T), std::max(x.R, y.R), std::min(x.B, y.B)};
}

// Works on its own copy and only clears flags. Count, order and parent indices stay as they were,
// so the result can be compared piece by piece with the real stage.
TAllSegments PlainRemoveBandPieces(TAllSegments pieces, const TAllSegments& all, const TAllSegments& ends) {
    for (auto& piece : pieces.segment) {
        if (!piece.Enabled) continue;
        for (int32_t j = 0; j < all.count; ++j) {
            // A piece lies on the edge of the band swept by its own parent, so that band must not
            // remove it. The index j serves both lists, which holds because the ends are made one
            // for one from the collected segments.
            if (j == piece.ParentSegmentIndex) continue;
            if (!BoxesOverlap(SegmentBox(piece), Box4(all.segment[j], ends.segment[j]))) continue;
            // The four corners go round the band: along the contour segment, then back along its
            // shifted counterpart, whose end therefore comes before its start.
            if (PieceInBand(StartOf(piece), EndOf(piece), StartOf(all.segment[j]), EndOf(all.segment[j]),
                            EndOf(ends.segment[j]), StartOf(ends.segment[j]))) {
                piece.Enabled = false;
                // One band is enough to remove a piece, so the rest need not be tried.
                break;
            }
        }
    }
    return pieces;
}

TAllSegments PlainPruneOpenEnds(const TAllSegments& pieces) {
    TAllSegments kept;
    for (const auto& p : pieces.segment)
        if (p.Enabled) kept.segment.push_back(p);
    kept.count = static_cast<int32_t>(kept.segment.size());
    auto& s = kept.segment;
    // Dropping a piece can leave its neighbour open, so rounds repeat until one changes nothing.
    // If the middle piece of an open run of three has index 0, round one drops the two outer
    // pieces and round two the middle one. A removal never gives another piece a partner, so the
    // surviving set does not depend on the order of removal.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t p = 0; p < kept.count; ++p) {
            if (!s[p].Enabled) continue;
            bool startMet = false, endMet = false;
            for (int32_t q = 0; q < kept.count; ++q) {
                // A piece may not be its own partner; otherwise a piece of zero length, whose two
                // ends coincide, would keep itself alive.
                if (q == p || !s[q].Enabled) continue;
                // Either end of the other piece will do, because direction plays no part in
                // pruning. Chaining is stricter and joins end to start only.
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
    // The input is const, so use is tracked in a separate array; pieces that come in disabled are
    // never taken.
    std::vector<char> enabled(pieces.count);
    for (int32_t p = 0; p < pieces.count; ++p) enabled[p] = pieces.segment[p].Enabled;
    TAllSegmentsArr loops;
    for (int32_t i = 0; i < pieces.count; ++i) {
        if (!enabled[i]) continue;
        enabled[i] = 0;
        std::vector<int32_t> chain{i};
        // The chain goes on as long as an unused piece begins where it ends. It does not stop on
        // returning to its starting point, so two loops touching there can become one.
        for (;;) {
            int32_t next = -1;
            // The scan starts from 0 and stops at the first match, so the lowest index wins where
            // several pieces begin at one point. The real stage has to break ties the same way to
            // give the same loops.
            for (int32_t j = 0; j < pieces.count && next < 0; ++j)
                if (j != i && enabled[j] &&
                    SamePoint(StartOf(pieces.segment[j]), EndOf(pieces.segment[chain.back()])))
                    next = j;
            if (next < 0) break;
            enabled[next] = 0;
            chain.push_back(next);
        }
        // A chain that does not come back to its start is dropped, and its pieces stay marked as
        // used, so no later chain picks them up. A single piece of zero length counts as closed.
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
    // The contour is closed, so the starts of the segments are all of its points. The flag b marks
    // those still kept.
    for (int32_t k = 0; k < n; ++k) p[k] = {segments.segment[k].x1, segments.segment[k].y1, true, k};
    auto side2 = [&](int32_t o, int32_t a, int32_t b) {
        return DistanceToLine(p[o].x, p[o].y, p[a].x, p[a].y, p[b].x, p[b].y, true);
    };
    // Dropping a point changes the neighbours of others, which may then lie on a straight line, so
    // the walk repeats until a whole round drops nothing.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int32_t pos = 0; pos < n; ++pos) {
            if (!p[pos].b) continue;
            // The next two kept points after pos. The step limit keeps n1 from wrapping round to
            // pos itself; if either is not found, too few points are left to judge.
            int32_t n1 = -1, n2 = -1;
            for (int32_t step = 1, k = pos; step <= n - 1 && n1 < 0; ++step)
                if (p[k = NextIndex(k, n)].b) n1 = k;
            if (n1 < 0) continue;
            for (int32_t step = 1, k = n1; step <= n - 2 && n2 < 0; ++step)
                if (p[k = NextIndex(k, n)].b) n2 = k;
            if (n2 < 0) continue;
            bool drop = side2(n1, pos, n2) < 0.01;
            // Points dropped earlier between pos and n2 are measured again against the new line.
            // Without this a gentle arc could be flattened point by point, as one small step after
            // another would pass the test on n1 alone.
            for (int32_t o = NextIndex(pos, n); o != n2 && drop; o = NextIndex(o, n))
                if (o != n1 && side2(o, pos, n2) > 0.01) drop = false;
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
    // Fewer than three points enclose nothing. The empty contour then passes through the next two
    // stages without a turn of their loops.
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

TAllSegments PlainCutSpikes(TAllSegments contour) {
    const int32_t n = contour.count;
    auto& s = contour.segment;
    TAllSegments out;
    // The next segment is altered in place, so the following turn sees the start that this cut has
    // moved. The order of the walk is therefore part of the result.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nx = NextIndex(i, n);
        const TPointDbl a = StartOf(s[i]), b = EndOf(s[i]), c = EndOf(s[nx]);
        // The limit is 5 degrees in radians, about 0.087. At such a corner the contour almost
        // turns back on itself, and its mitre point would lie very far out.
        if (std::fabs(AngleBetween(a.x, a.y, b.x, b.y, c.x, c.y)) < 5 * 0.017453292519943295) {
            const double l = std::min(Distance(a.x, a.y, b.x, b.y), Distance(b.x, b.y, c.x, c.y));
            // The cut is a fifth of the offset distance, but at most half of the shorter side, so
            // that cuts at both ends of a segment cannot pass each other. At a distance of 1 and a
            // shorter side of 2 it is min(0.2, 1) = 0.2; with a side of 0.3 it is 0.15.
            const double o = std::min(std::fabs(OffsetDistance) / 5, l / 2);
            const double toA = Angle(b.x, b.y, a.x, a.y), toC = Angle(b.x, b.y, c.x, c.y);
            const TPointDbl p1{b.x + o * std::cos(toA), b.y + o * std::sin(toA)};
            const TPointDbl p2{b.x + o * std::cos(toC), b.y + o * std::sin(toC)};
            s[i].x2 = p1.x;
            s[i].y2 = p1.y;
            s[nx].x1 = p2.x;
            s[nx].y1 = p2.y;
            out.segment.push_back(s[i]);
            // The copy gets new end points and becomes the short edge that bridges the tip, from
            // the shortened side to the start of the next one.
            TOneSegment cut = s[i];
            cut.x1 = p1.x;
            cut.y1 = p1.y;
            cut.x2 = p2.x;
            cut.y2 = p2.y;
            out.segment.push_back(cut);
            // At the last corner the next segment is number 0, which is already in the output.
            // Moving its start in the contour alone would not reach that copy, so the copy is
            // moved too.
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
        const int32_t p = PrevIndex(i, n), nx = NextIndex(i, n);
        TOneSegment o;
        o.x1 = s[i].x1;
        o.y1 = s[i].y1;
        o.x2 = s[i].x2;
        o.y2 = s[i].y2;
        // Both possible ends are stored, the mitre points here and the plainly shifted ones below,
        // as the choice between them comes later. On a closed contour the end mitre of one segment
        // is worked out from the same three points as the start mitre of the next.
        const TPointDbl b1 = BisectorPoint(StartOf(s[p]), StartOf(s[i]), EndOf(s[i]), d);
        const TPointDbl b2 = BisectorPoint(StartOf(s[i]), EndOf(s[i]), EndOf(s[nx]), d);
        TPointDbl o1, o2;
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
    // Has to be set before the spike cut below, which sizes its cut from it; the choice of segment
    // ends later takes its sign.
    OffsetDistance = d;
    TAllSegments all;
    for (int32_t k = 0; k < shape.SbpCount; ++k) {
        const TSbpData& sbp = shape.Sbp[k];
        const int32_t n = sbp.NodeCount;
        // Twice-counted strips are avoided by averaging x per edge, so this is the signed area,
        // positive for a clockwise path with y upwards. For the square (0, 0), (10, 0), (10, 10),
        // (0, 10) only the edge at x = 10 counts: 10 x (0 - 10) = -100.
        double area = 0;
        if (sbp.IsCurve)
            for (int32_t j = 0; j < n; ++j)
                area += (sbp.Node[j].X + sbp.Node[(j + 1) % n].X) * 0.5 *
                        (sbp.Node[j].Y - sbp.Node[(j + 1) % n].Y);
        // Only closed subpaths, whose last node repeats the first, are offset. The test for an
        // empty one comes first because it protects the access to Node[0].
        if (n <= 0 || sbp.Node[0].X != sbp.Node[n - 1].X || sbp.Node[0].Y != sbp.Node[n - 1].Y) continue;
        // Outer subpaths are walked clockwise and holes the other way round, so one sign of the
        // distance means the same for both. An area of 0, which a subpath without IsCurve keeps,
        // leads to the backward walk.
        const bool forward = sbp.IsOutside ? area > 0 : area < 0;
        TAllSegments segments;
        // The closing node is a repeat, so n nodes give n - 1 segments. Walking backwards with n =
        // 5, the first segment runs from node 4 to node 3 and the last from node 1 to node 0.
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
        // The position in the joined list where this subpath begins. The links are absolute but
        // stay within the subpath: with first = 4 and four segments, segment 7 is followed by 4,
        // and 4 is preceded by 7.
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
    const int sd = OffsetDistance > 0 ? 1 : (OffsetDistance < 0 ? -1 : 0);
    auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    TAllSegments out;
    for (int32_t i = 0; i < all.count; ++i) {
        const TOneSegment &s = all.segment[i], &p = all.segment[s.prev], &nx = all.segment[s.next];
        // The side on which the previous segment begins, seen from this one. If its sign equals
        // that of the offset, the mitre point becomes the start, otherwise the shifted point. A
        // neighbour in line gives 0, which never equals the sign of a non-zero distance, so it
        // takes the shifted point. The other end is decided separately in the same way.
        const int sa = sign(DistanceToLine(p.x1, p.y1, s.x1, s.y1, s.x2, s.y2));
        const int sb = sign(DistanceToLine(nx.x2, nx.y2, s.x1, s.y1, s.x2, s.y2));
        TOneSegment o;
        o.x1 = sa == sd ? s.bx1 : s.xo1;
        o.y1 = sa == sd ? s.by1 : s.yo1;
        o.x2 = sb == sd ? s.bx2 : s.xo2;
        o.y2 = sb == sd ? s.by2 : s.yo2;
        // Segment i of the result belongs to collected segment i. Removing band pieces depends on
        // this match.
        o.ParentSegmentIndex = i;
        o.Enabled = true;
        out.segment.push_back(o);
    }
    out.count = all.count;
    return out;
}

// --- comparison ---------------------------------------------------------------------------------

bool SameBits(double a, double b) {
    // Stricter than ==: 0.0 and -0.0 differ, while NaNs with the same bits agree. Thus even a
    // change in the order of arithmetic that alters the last bit is noticed.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult SameSegments(const TAllSegments& a, const TAllSegments& b) {
    // The count is kept by hand beside the vector, so the two are checked separately; this also
    // keeps the indexing below within both lists.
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
        // The segment itself, its shifted ends and its mitre points, in the same order in both
        // arrays, so the value number in the message tells which field differs.
        const double xs[] = {x.x1, x.y1, x.x2, x.y2, x.xo1, x.yo1, x.xo2, x.yo2, x.bx1, x.by1, x.bx2, x.by2};
        const double ys[] = {y.x1, y.y1, y.x2, y.y2, y.xo1, y.yo1, y.xo2, y.yo2, y.bx1, y.by1, y.bx2, y.by2};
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
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " loops";
    // Loops are compared by position, so the same loops found in another order count as a
    // difference.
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
        // Corners alternate between the two radii, starting with r1 at angle 0. Seven points make
        // 14 corners, pi / 7 apart.
        const double a = 3.141592653589793 * k / points, r = k % 2 ? r2 : r1;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<TXY> Wobbly(std::mt19937& rng, double cx, double cy, double r, int n, double noise) {
    std::uniform_real_distribution<double> u(-noise, noise);
    std::vector<TXY> p;
    for (int k = 0; k < n; ++k) {
        // Only the radius is disturbed while the angle keeps growing, so the outline does not
        // cross itself as long as the noise is smaller than r.
        const double a = 2 * 3.141592653589793 * k / n, rr = r + u(rng);
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

std::vector<TXY> RandomPolygon(std::mt19937& rng, int n, double size) {
    std::uniform_real_distribution<double> u(0, size);
    std::vector<TXY> p;
    // Braces evaluate their items from left to right, so x is drawn before y and a seed gives the
    // same corners whichever compiler is used with the same library.
    for (int k = 0; k < n; ++k) p.push_back({u(rng), u(rng)});
    return p;
}

struct TCase {
    std::string Name;
    TOneShapeData Shape;
};

std::vector<TCase> VariedShapes() {
    // The fixed seed makes runs repeatable. The generator is shared by the random cases below, so
    // adding, removing or moving one that draws from it changes the shapes that come after.
    std::mt19937 rng(7);
    std::vector<TCase> cases;
    cases.push_back({"square", Item({Rect(0, 0, 10, 10)})});
    cases.push_back({"square with hole", Item({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, false)})});
    // The island lies inside the first hole, which spans x from 2 to 14 and y from 2 to 18, so
    // outer and inner contours nest three deep.
    cases.push_back({"two holes and an island", Item({Rect(0, 0, 30, 20), Rect(2, 2, 14, 18, false),
                                                      Rect(16, 2, 28, 18, false), Rect(5, 5, 11, 15)})});
    cases.push_back({"star", Item({Polyline(Star(0, 0, 10, 4, 7), true)})});
    cases.push_back({"star with star hole", Item({Polyline(Star(0, 0, 20, 12, 9), true),
                                                  Polyline(Star(0, 0, 8, 4, 5), true, false)})});
    // Both tips are sharper than the 5 degrees of the spike cut: the one at (7, 25) is 0.4 wide
    // and 15 high, about 1.5 degrees.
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
    // The tip at (5, 20) is the first corner and measures about 4.6 degrees, just under the limit.
    // The last segment of the contour ends there, so this case reaches the branch that moves the
    // start of the first output segment.
    cases.push_back(
        {"needle at the closing vertex",
         Item({Polyline({{5, 20}, {4.92, 18}, {0, 18}, {0, 0}, {10, 0}, {10, 18}, {5.08, 18}}, true)})});
    cases.push_back({"comb", [] {
                         // The first turn of the loop repeats (41, 10) and then runs back down the
                         // same edge to (41, 3), so the shape also brings in a segment of zero
                         // length and a fold without width.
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
    // With 720 corners on a radius of 30, a corner lies only about 0.001 off the line through its
    // neighbours, so the simplification has much to drop here.
    cases.push_back({"fine circle", Item({RegularPolygon(5, 5, 30, 720)})});
    for (int k = 0; k < 4; ++k)
        cases.push_back({"self-crossing " + std::to_string(k),
                         Item({Polyline(RandomPolygon(rng, 12 + 6 * k, 20), true)})});
    // Gears: teeth 1 mm high on segments about 1 mm long, every corner sharp, half of them inner.
    for (int n : {100, 1000}) {
        std::vector<TXY> p;
        // The circumference is n, which puts neighbouring corners about 1 mm apart along the
        // circle; for 100 corners the radius is about 15.9.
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
    for (const TCase& c : VariedShapes())
        for (double d : {-3.0, -1.0, -0.25, 0.4, 1.0, 4.0}) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(d));
            // Real and plain stage get the same input, namely the output of the real stage before.
            // A difference is thus reported at the stage where it arises and not carried along.
            const TAllSegments all = CollectOffsetSegments(c.Shape, d);
            // Empty lists would make all the comparisons below succeed without testing anything.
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
    std::bernoulli_distribution off(0.1);
    TAllSegments pieces;
    for (int k = 0; k < n; ++k) {
        TOneSegment s;
        // Whole numbers are exact in a double, so equal lattice points compare equal without
        // rounding, and a small lattice makes many of them coincide.
        s.x1 = u(rng);
        s.y1 = u(rng);
        // About nine in ten pieces begin where the one before ended, which yields long chains with
        // branches; the others start afresh and leave open ends.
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
        // The rounds grow from 10 to 187 pieces while the side of the lattice cycles from 3 to 9,
        // so crowded and sparse arrangements both occur.
        const TAllSegments pieces = LatticePieces(rng, 10 + round * 3, 3 + round % 7);
        ASSERT_TRUE(SameSegments(SplitAtCrossings(pieces), PlainSplitAtCrossings(pieces)));
        ASSERT_TRUE(SameSegments(PruneOpenEnds(pieces), PlainPruneOpenEnds(pieces)));
        ASSERT_TRUE(SameLoops(ChainLoops(pieces), PlainChainLoops(pieces)));
        // Chaining is tried on the raw pieces above, with their open ends and disabled entries,
        // and here on pruned ones, which is what it gets within the pipeline.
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
    // The chain takes 0, 1 and 3 back to (0, 0). Piece 0 is used by then, so piece 2 is the lowest
    // that begins there, and 4 and 5 lead back again: one loop of six instead of two of three.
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
            // The plain collection also sets OffsetDistance to this d, so the plain choice of ends
            // on the next line works with the matching sign.
            ASSERT_TRUE(SameContourSegments(all, PlainCollectOffsetSegments(c.Shape, d)));
            ASSERT_TRUE(SameContourSegments(ChooseSegmentEnds(all), PlainChooseSegmentEnds(all)));
        }
}

TEST(OffsetPipeline, MakeOffsetMatchesThePlainPipeline) {
    for (const TCase& c : VariedShapes())
        for (double d : {-2.0, -0.5, 0.5, 2.0}) {
            SCOPED_TRACE(c.Name + " at " + std::to_string(d));
            const TAllSegments all = PlainCollectOffsetSegments(c.Shape, d);
            const TAllSegments ends = PlainChooseSegmentEnds(all);
            const TAllSegmentsArr loops = PlainChainLoops(
                PlainPruneOpenEnds(PlainRemoveBandPieces(PlainSplitAtCrossings(ends), all, ends)));
            std::vector<std::vector<TXY>> expected;
            // The first point decides for the whole loop: a negative distance keeps loops that
            // begin inside the original shape, a positive one those that begin outside.
            for (const TAllSegments& loop : loops)
                if (PointInShapeRecord(c.Shape, loop.segment[0].x1, loop.segment[0].y1) == (d < 0)) {
                    expected.emplace_back();
                    for (const auto& s : loop.segment) expected.back().push_back({s.x1, s.y1});
                    // Repeats the first point at the end, the form in which a closed subpath holds
                    // its nodes.
                    expected.back().push_back(expected.back().front());
                }
            TOneShapeData result;
            MakeOffset(c.Shape, d, result);
            // Checked with ASSERT because the loop below indexes the result by the expected number
            // of subpaths.
            ASSERT_EQ(result.SbpCount, static_cast<int32_t>(expected.size()));
            for (size_t k = 0; k < expected.size(); ++k)
                EXPECT_EQ(tools::Nodes(result.Sbp[k]), expected[k]) << k;
        }
}

} // namespace
