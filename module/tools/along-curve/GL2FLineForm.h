// The along-curve tool: rows of the chosen stones laid along flattened subpaths.
//
// LayStonesAlongPath is the one routine that places a row of stones on a line; the along-curve
// tool, the island and master-shape fills and the connect-stones tool call it. It splits the
// subpath into runs at its sharp corners so that a stone sits on every corner, orders the stone
// sizes within each run, stretches or shifts each run to start and end where the designer asked,
// and gives every stone its angle. Plain geometry on the shape records and StonesToDraw.
#pragma once

#include "bridge/CollectorForm.h"
#include "tools/design-state/GL2Vars.h"

#include <cstdint>
#include <functional>
#include <vector>

// Working records of one LayStonesAlongPath call.

// A copy of a polyline node.
struct TSegmentNode {
    double PositionX = 0, PositionY = 0;
    bool Key = false;        // the node is an anchor
    int32_t ParentIndex = 0; // the anchor's Bezier index
};

struct TSegment {
    double Length = 0;
    TSegmentNode StartNode, EndNode;
};

// Segments are numbered from 1: Item[k] runs from node k - 1 to node k; Item[0] holds none.
struct TSegments {
    int32_t Count = 0;
    std::vector<TSegment> Item;
};

struct TSubPath {
    TSegments Segments;
    double Length = 0; // the sum of the segment lengths
    bool Closed = false;
};

// A point where a run of stones begins or ends; offset is the length along the subpath (mm).
struct TControlPoint {
    double x = 0, y = 0, offset = 0;
};

struct TControlPoints {
    int32_t count = 0;
    std::vector<TControlPoint> point;
};

// Lays StoneFilter's stones along subpath subpathIndex of a flattened shape, spacing mm between
// stone edges (0.1 at the least), over segments firstSegment .. lastSegment (below 1: the first,
// respectively the last, segment). sharpNodes starts a run at every sharp corner; startAtFirst and
// finishAtLast put stones on the ends of each run; alongCurve turns the stones along the path.
// Works in StonesToDraw and returns a copy of it, its Path the chosen subpath's polyline. The
// laid stones' sizes and colours come from StonesLib by stone ID. Needs StoneFilter.Count >= 1.
TAllStonesToDraw LayStonesAlongPath(const TOneShapeData& shape, int32_t subpathIndex, double spacing,
                                    bool sharpNodes, bool startAtFirst, bool finishAtLast, bool alongCurve,
                                    int32_t firstSegment, int32_t lastSegment);

// --- the along-curve tool --------------------------------------------------------------------

// The parameters of the last AlongCurve call, for the worker that runs in the window, with the
// copy of StoneFilter.Tangent taken at entry.
struct TAlongCurveParameters {
    double dx = 0;  // gap between neighbouring stones along a row (mm)
    double gap = 0; // distance of the first contour from the path (mm)
    double dy = 0;  // gap between contours (mm)
    bool startAtFirst = false, finishAtLast = false, sharpNodes = false;
    bool stonesOnLine = false; // rows on the paths themselves, else on contours
    int32_t direction = 0;     // 0 inside, 1 outside, 2 both directions
    int32_t steps = 0;         // contours per side
    int32_t corner = 0;        // "Miter", the only corner kind
    bool orderInside = false;  // one stone size per contour, changing from contour to contour
    bool tangent = false;
};
extern TAlongCurveParameters AlongCurveParameters;
// The distance from the path of the contour the worker is laying (mm).
extern double AlongCurveDistance;

// The Apply buttons of the along-curve page: reads the selection and lays the rows in the progress
// window TGL2FLineFm (GL2FLineFormWindow.h). Needs StoneFilter.Count >= 1.
void AlongCurve(double dx, double gap, double dy, bool startAtFirst, bool finishAtLast, bool sharpNodes,
                bool stonesOnLine, int32_t direction, int32_t steps, int32_t corner, bool orderInside);

// Two selected anchor points of the one collected item, in one subpath: the row runs between them.
struct TSelectedAnchors {
    bool Found = false;
    int32_t Subpath = 0;
    int32_t First = 0, Second = 0; // node indices in the subpath's polyline
};
TSelectedAnchors FindSelectedAnchors();

// Called by the worker after each item with the progress in percent; may be empty.
using TLineProgress = std::function<void(int32_t percent)>;
// The worker of the window: lays the rows of every item of the flattened ShapeData into StonesList
// and hands it to the preview as "AlongCurve". Failures skip what they say (an item's rest, a
// contour pass, the rest of the run); StoneFilter is left narrowed after a run with orderInside.
void AlongCurveWorker(const TLineProgress& progress = {});

void GL2FLineFormInitialization();
void GL2FLineFormFinalization();
