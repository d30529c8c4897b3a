// The one entry through which the stone tools ask for offset contours. Its second way opens the
// offset viewer (OffsetCurveFormViewer.h), a window that shows an item with its contours at a
// distance the user varies; no tool takes that way.
//
// This header and its source are plain C++: the viewer is reached through a pointer that the
// window part installs when the module loads.
#pragma once

#include "bridge/CollectorForm.h"

// With showViewer false exactly MakeOffset(shape, distance, result): SbpCount and Sbp of result are
// replaced by the closed polylines (last node repeating the first) at the signed distance, negative
// inside the item, positive outside; every other field of result stays as the caller set it.
// SbpCount 0 means nothing remains at that distance. With showViewer true result is not touched and
// the viewer opens on the shape.
void OffsetShape(TOneShapeData& result, TOneShapeData shape, double distance, bool showViewer);
// The same into a fresh record, for callers that take the contours as a value.
TOneShapeData OffsetShape(const TOneShapeData& shape, double distance, bool showViewer);

// SbpCount and full copies of every subpath record, each with arrays of its own; the item's other
// fields are left empty.
TOneShapeData CopySubpaths(const TOneShapeData& shape);

// Opens the viewer on a shape; null while the window part is not loaded.
using TOffsetViewerProc = void (*)(const TOneShapeData& shape);
extern TOffsetViewerProc OffsetViewerProc;
