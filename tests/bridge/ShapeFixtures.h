// Small shapes built in code for the tests of the shape model.
#pragma once

#include "bridge/CollectorForm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for the records compared in the tests.
void PrintTo(const TNodeData& node, std::ostream* os);
void PrintTo(const TBoundRect& box, std::ostream* os);

namespace shapes {

// A path point with both handles on its anchor.
TBezierNodeData Corner(double x, double y);
// A path point with its left and right direction points.
TBezierNodeData Smooth(double x, double y, double lx, double ly, double rx, double ry);
// A subpath read from a path: IsCurve true; a closed one repeats its first point at the end.
TSbpData PathSubpath(std::vector<TBezierNodeData> points, bool closed);
// A closed path through the corners given.
TSbpData Polygon(std::initializer_list<std::pair<double, double>> corners);
// A subpath given directly as its polyline, with its box, as the flattening leaves it.
TSbpData Polyline(std::initializer_list<std::pair<double, double>> nodes);
TOneShapeData Item(std::vector<TSbpData> subpaths);
// Replaces the selection with the items given.
void Select(std::vector<TOneShapeData> items);

// Every case starts and ends with the shape model unloaded: empty selection, no buffer.
class ShapeModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace shapes
