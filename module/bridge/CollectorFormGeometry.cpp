// Questions the stone tools ask of the flattened selection, and private copies of its polylines.
#include "bridge/CollectorForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = Pi / 2;
// Below this the segments of SegmentIntersection count as parallel.
constexpr double SegmentTolerance = 0.0001;
// Starting distance of the nearest-point search; it is still there on return when the subpath has
// no edge of positive length.
constexpr double NothingFound = 2147483647.0;

// Count and array are stored separately, so loops take the smaller: count 5 beside 3 entries gives
// 3, and a negative count gives 0.
inline size_t Used(int32_t count, size_t size) {
    return count <= 0 ? 0 : std::min<size_t>(count, size);
}

TSbpData CopyNodes(const TSbpData& source) {
    TSbpData copy;
    copy.NodeCount = source.NodeCount;
    copy.Node = source.Node;
    return copy;
}

TOneShapeData CopyItemNodes(const TOneShapeData& source) {
    TOneShapeData copy;
    copy.SbpCount = source.SbpCount;
    // Sized by the count, not by the source array, so each index below SbpCount exists in the
    // copy; entries the source lacks stay default.
    copy.Sbp.resize(source.SbpCount > 0 ? size_t(source.SbpCount) : 0);
    for (size_t j = 0, n = Used(source.SbpCount, source.Sbp.size()); j < n; ++j)
        copy.Sbp[j] = CopyNodes(source.Sbp[j]);
    return copy;
}

} // namespace

// Even-odd test against one flattened subpath. The indexes are not checked, and FlattenShapes must
// have filled Node and BoundBox first.
bool PointInSubpath(int32_t shapeIndex, int32_t subpathIndex, double x, double y) {
    const TSbpData& sbp = ShapeData.Shape[shapeIndex].Sbp[subpathIndex];
    const TBoundRect& box = sbp.BoundBox;
    // Cheap rejection before the edges are walked; written as a negation, it also turns away NaN
    // coordinates.
    if (!(box.Left <= x && x <= box.Right && box.Bottom <= y && y <= box.Top)) return false;
    // The smallest closed polygon is a triangle with its first node repeated, four nodes. The size
    // check protects the index NodeCount - 1 below.
    if (sbp.NodeCount <= 3 || sbp.Node.size() < size_t(sbp.NodeCount)) return false;
    const TNodeData& first = sbp.Node[0];
    const TNodeData& last = sbp.Node[sbp.NodeCount - 1];
    // Exact comparison works because the reader copies the first node of a closed path onto its
    // end, and both copies go through the same conversion.
    if (first.X != last.X || first.Y != last.Y) return false;
    return CrossingCount(sbp.Node, sbp.NodeCount, x, y) % 2 != 0;
}

// Each containing subpath flips the answer, so a point in a hole flips twice and counts as
// outside. Bounding rectangles, which have IsCurve false, take no part.
bool PointInShape(int32_t shapeIndex, double x, double y) {
    const TOneShapeData& item = ShapeData.Shape[shapeIndex];
    bool inside = false;
    for (int32_t j = 0, n = int32_t(Used(item.SbpCount, item.Sbp.size())); j < n; ++j)
        if (item.Sbp[j].IsCurve && PointInSubpath(shapeIndex, j, x, y)) inside = !inside;
    return inside;
}

// Each edge offers its start, its end or the foot of the perpendicular, whichever is closest. The
// fourth result value is the distance walked along the polyline to that point; on a tie the
// earlier edge wins.
TNearestPoint NearestPointOnSubpath(int32_t shapeIndex, int32_t subpathIndex, double x, double y) {
    TNearestPoint result;
    result.Distance = NothingFound;
    const TSbpData& sbp = ShapeData.Shape[shapeIndex].Sbp[subpathIndex];
    const size_t n = Used(sbp.NodeCount, sbp.Node.size());
    double walked = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const TNodeData& a = sbp.Node[i];
        const TNodeData& b = sbp.Node[i + 1];
        const double len = Distance(a.X, a.Y, b.X, b.Y);
        // A zero-length edge has no direction, so the angle tests below would mean nothing.
        if (len <= 0) {
            walked = walked + len;
            continue;
        }
        // An obtuse angle at the start puts the foot before the edge: for (0,0)-(10,0) and point
        // (-3,4) it is about 127 degrees, so the start is nearest, at distance 5.
        if (std::fabs(AngleBetween(x, y, a.X, a.Y, b.X, b.Y)) > HalfPi) {
            // beyond the edge's start
            const double d = Distance(x, y, a.X, a.Y);
            if (d < result.Distance) result = {a.X, a.Y, d, walked};
            walked = walked + len;
        } else if (std::fabs(AngleBetween(x, y, b.X, b.Y, a.X, a.Y)) > HalfPi) {
            // beyond the edge's end
            walked = walked + len;
            const double d = Distance(x, y, b.X, b.Y);
            if (d < result.Distance) result = {b.X, b.Y, d, walked};
        } else {
            const double d = std::fabs(DistanceToLine(x, y, a.X, a.Y, b.X, b.Y));
            if (d < result.Distance) {
                const double normal = Angle(a.X, a.Y, b.X, b.Y) + HalfPi;
                // The second segment is only 1 mm long, which is enough because the crossing is
                // computed for the unbounded lines.
                const TSegmentCrossing c =
                    SegmentIntersection(a.X, a.Y, b.X, b.Y, x, y, x + std::cos(normal), y + std::sin(normal));
                if (!c.Parallel) result = {c.X, c.Y, d, walked + Distance(a.X, a.Y, c.X, c.Y)};
            }
            walked = walked + len;
        }
    }
    return result;
}

double Distance(double x1, double y1, double x2, double y2, bool squared) {
    const double d = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    return squared ? d : std::sqrt(d);
}

// Direction from the first point to the second, in radians: (0,0) to (-1,-1) gives atan(1) - pi,
// or -135 degrees. Coincident points give -pi/2.
double Angle(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? HalfPi : -HalfPi;
    if (dy == 0) return dx > 0 ? 0 : Pi;
    if (dy > 0) return dx > 0 ? std::atan(dy / dx) : Pi - std::atan(std::fabs(dy / dx));
    return dx > 0 ? -std::atan(std::fabs(dy / dx)) : std::atan(std::fabs(dy / dx)) - Pi;
}

// Signed angle at v from the ray to p to the ray to q. With p at 170 degrees and q at -170, the
// raw difference -340 comes back as 20.
double AngleBetween(double px, double py, double vx, double vy, double qx, double qy) {
    const double d = Angle(vx, vy, qx, qy) - Angle(vx, vy, px, py);
    const double r = Distance(vx, vy, qx, qy);
    // Turning the ray of length r by d and measuring it again brings d into (-pi, pi].
    return Angle(vx, vy, vx + r * std::cos(d), vy + r * std::sin(d));
}

// The plain result is signed by side: for the line (0,0)-(10,0) and point (3,4) it is -40 / 10 =
// -4, so callers wanting a length take the absolute value.
double DistanceToLine(double px, double py, double x1, double y1, double x2, double y2, bool squared) {
    if (x1 == x2 && y1 == y2) return Distance(x1, y1, px, py, squared);
    const double n = (y2 - y1) * px + (x1 - x2) * py + (x2 * y1 - x1 * y2);
    const double s = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    return squared ? n * n / s : n / std::sqrt(s);
}

TSegmentCrossing SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                     double x4, double y4) {
    return SegmentIntersectionWithin<SegmentTolerance>(x1, y1, x2, y2, x3, y3, x4, y4);
}

TOneShapeData CopyShapeNodes(const TOneShapeData& source) {
    return CopyItemNodes(source);
}

TShapeData CopyShapeDataNodes(const TShapeData& source) {
    TShapeData copy;
    copy.count = source.count;
    copy.Shape.resize(source.count > 0 ? size_t(source.count) : 0);
    for (size_t i = 0, n = Used(source.count, source.Shape.size()); i < n; ++i) {
        const TOneShapeData& item = source.Shape[i];
        copy.Shape[i] = CopyItemNodes(item);
        // CopyItemNodes leaves the colour out; it is added here only for items that have subpaths.
        if (item.SbpCount > 0) copy.Shape[i].Color = item.Color;
    }
    return copy;
}
