// Offset contours: the closed polylines that run at a fixed signed distance from the closed
// polylines of one item, inside it for a negative distance and outside it for a positive one.
//
// The method works on straight segments: each contour is oriented (outer contours clockwise, holes
// counter-clockwise), cleaned of nearly collinear points and of needle spikes, and every segment is
// shifted to its left by the distance, joined to its neighbours by a mitre on the outer side of a
// corner and left to overlap on the inner side. The shifted segments are then split where they
// cross, pieces lying in the band between a segment and its own shifted copy are thrown away, pieces
// with a loose end removed, and the rest chained into closed loops; a loop is kept when it lies on
// the requested side of the item. Pure geometry on the shape records: no document, no window.
#pragma once

#include "bridge/CollectorForm.h"

#include <cstdint>
#include <vector>

// One directed segment of a contour under construction.
struct TOneSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;     // start and end
    double xo1 = 0, yo1 = 0, xo2 = 0, yo2 = 0; // start and end shifted sideways by the distance
    bool HasBisector = false;                  // bx1 .. by2 are computed
    double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0; // mitre points at the start and at the end
    double bc1_2 = 0, bc2_2 = 0;
    bool bIntersects = false;
    double bix = 0, biy = 0, bid = 0;
    bool Enabled = false;
    // Neighbours in the ring of the same contour, as indices into the list of all segments.
    int32_t next = 0, prev = 0;
    // The shifted segment (index into the list of all of them) a piece was cut from.
    int32_t ParentSegmentIndex = 0;
};
using TOneSegmentArr = std::vector<TOneSegment>;

struct TAllSegments {
    int32_t count = 0; // entries in use
    TOneSegmentArr segment;
};
using TAllSegmentsArr = std::vector<TAllSegments>;

struct TOnePoint {
    double x = 0, y = 0;
    bool b = false;    // still in use
    int32_t index = 0; // the segment or source point it belongs to
};
using TOnePoints = std::vector<TOnePoint>;

struct TAllPoints {
    int32_t count = 0;
    TOnePoints Point;
};

// A box: L smallest x, R largest x, B smallest y, T largest y.
struct TRectDbl {
    double L = 0, T = 0, R = 0, B = 0;
};

struct TPointDbl {
    double x = 0, y = 0;
};

// The distance of the MakeOffset call that is running; the spike cut and the choice of segment
// ends read it.
extern double OffsetDistance;

// The crossing test of this file is finer than the shape model's: near-parallel segments of a
// tight offset still cross here. The other helpers behave exactly as the shape model's.
namespace OffsetCurveMaker {
constexpr double CrossingTolerance = 0.00001;
using ::Angle;
using ::AngleBetween;
using ::Distance;
using ::DistanceToLine;
TSegmentCrossing SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                     double x4, double y4);
} // namespace OffsetCurveMaker

// Replaces SbpCount and Sbp of result by the offset loops of shape's closed polylines at the signed
// distance; the result's other fields stay as the caller had them. Distance 0, an item without
// closed polylines, or an offset that leaves nothing on the requested side give no subpath; so does
// any failure on the way.
void MakeOffset(TOneShapeData shape, double distance, TOneShapeData& result);

// The stages of MakeOffset, in the order it runs them.
int32_t NextIndex(int32_t i, int32_t n);
int32_t PrevIndex(int32_t i, int32_t n);
// Every closed subpath's segments, oriented, simplified, cut of spikes and shifted by d, linked into
// one ring per contour. Sets OffsetDistance.
TAllSegments CollectOffsetSegments(const TOneShapeData& shape, double d);
TAllSegments SimplifyContour(TAllSegments segments);
TAllSegments CutSpikes(TAllSegments contour);
TPointDbl BisectorPoint(TPointDbl a, TPointDbl b, TPointDbl c, double d);
void OffsetSegmentPoints(TPointDbl a, TPointDbl b, double d, TPointDbl& a2, TPointDbl& b2);
TAllSegments OffsetSegments(TAllSegments contour, double d);
TAllSegments ChooseSegmentEnds(TAllSegments all);
bool BoxesOverlap(const TRectDbl& box1, const TRectDbl& box2);
TRectDbl SegmentBox(const TOneSegment& segment);
TAllSegments SplitAtCrossings(TAllSegments segments);
// The band is the quadrilateral a, b, c, d: the unshifted segment a -> b and its chosen shifted
// segment d -> c.
bool PieceInBand(TPointDbl s, TPointDbl e, TPointDbl a, TPointDbl b, TPointDbl c, TPointDbl d);
TAllSegments RemoveBandPieces(TAllSegments pieces, const TAllSegments& all, const TAllSegments& ends);
TAllSegments PruneOpenEnds(TAllSegments pieces);
TAllSegmentsArr ChainLoops(TAllSegments pieces);
bool PointInSubpathRecord(const TSbpData& subpath, double x, double y);
bool PointInShapeRecord(const TOneShapeData& item, double x, double y);
