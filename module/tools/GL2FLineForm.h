// The along-curve tool: rows of the chosen stones laid along flattened subpaths.
//
// LayStonesAlongPath is the one routine that places a row of stones on a line; the along-curve
// tool, the island and master-shape fills and the connect-stones tool call it. It splits the
// subpath into runs at its sharp corners so that a stone sits on every corner, orders the stone
// sizes within each run, stretches or shifts each run to start and end where the designer asked,
// and gives every stone its angle. Plain geometry on the shape records and StonesToDraw.
#pragma once

#include "bridge/CollectorForm.h"
#include "tools/GL2Vars.h"

#include <cstdint>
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
