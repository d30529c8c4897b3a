// Selections built in code: document paths as the collector reads them (Bezier points in mm),
// flattened into ShapeData as the fill and along-curve entries do.
#pragma once

#include "ToolFixtures.h"

#include <vector>

namespace tools {

// A path of the given points; a closed one repeats its first point at the end.
TSbpData BezierPath(std::vector<TBezierNodeData> points, bool closed);
// A closed square path from its corners, counter-clockwise from the lower left.
TSbpData SquarePath(double left, double bottom, double right, double top);
// A closed circle of four smooth points.
TSbpData CirclePath(double cx, double cy, double r);
// An item of the given paths (a compound path when there are several).
TOneShapeData PathItem(std::vector<TSbpData> paths);
// ShapeData := the items, flattened with (5, 0.001).
void SelectItems(std::vector<TOneShapeData> items);

// All stones of an entry as (x, y), enabled or not.
std::vector<TXY> StoneCentres(const TAllStonesToDraw& entry);
// Every enabled stone of a run's result.
std::vector<TOneStoneToDraw> EnabledStones(const TListOfStonesToDraw& list);

} // namespace tools
