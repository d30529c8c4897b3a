// Shapes and catalogs built in code for the tests of the design tools.
#pragma once

#include "bridge/CollectorForm.h"
#include "tools/design-state/GL2Vars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

namespace tools {

using TXY = std::pair<double, double>;

// A subpath given directly as its polyline (IsCurve true), with its box, as the flattening leaves it.
// A closed one repeats its first node at the end.
TSbpData Polyline(const std::vector<TXY>& nodes, bool closed, bool outside = true);
// A closed rectangle, counter-clockwise from its lower left corner.
TSbpData Rect(double left, double bottom, double right, double top, bool outside = true);
TOneShapeData Item(std::vector<TSbpData> subpaths);
// A regular polygon of n corners around (cx, cy), counter-clockwise.
TSbpData RegularPolygon(double cx, double cy, double r, int n, bool outside = true);

// Path points for the flattening: a corner with both handles on its anchor, and a smooth point.
TBezierNodeData Corner(double x, double y);
TBezierNodeData Smooth(double x, double y, double lx, double ly, double rx, double ry);
// One item of one path, flattened by FlattenShapes(5, 0.001) as the along-curve tool does.
TOneShapeData FlattenedPath(std::vector<TBezierNodeData> points, bool closed);

// StoneFilter as the main window fills it, without the catalog: (ID, diameter, colour), smallest first.
void ChooseFilter(const std::vector<std::tuple<int32_t, double, int32_t>>& stones);

// The polyline of a result subpath as points.
std::vector<TXY> Nodes(const TSbpData& subpath);

// StonesLib with series 1 "Main" and nothing else; its release.
void MakeTestCatalog();
void FreeTestCatalog();
// A stone of diameter d and colour added to StonesLib, with a size and a colour of its own, all
// three under ID `id` (the stone under 100 + id) in the given series; returns the stone ID. Sorts
// the catalog.
int32_t AddCatalogStone(int32_t id, double d, int32_t color, double price = 0, int32_t seriesID = 1);
// StoneFilter with the given stones (smallest first), as the main window fills it.
void ChooseFilterStones(const std::vector<int32_t>& stoneIDs, uint8_t order = 0);

// Each case gets a catalog of its own in StonesLib, the design state fresh, and a fixed seed.
class ToolTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds a stone of diameter d and colour to the catalog; returns its stone ID.
    int32_t AddStone(double d, int32_t color);
    // StoneFilter with the given stones (smallest first), as the main window fills it.
    void ChooseStones(const std::vector<int32_t>& stoneIDs, uint8_t order = 0);

private:
    int32_t FNextID = 1;
};

} // namespace tools
