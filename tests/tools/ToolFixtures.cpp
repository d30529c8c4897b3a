/*
 * Builds shapes and a small stone catalog in memory and puts them where the design tools look: the
 * globals ShapeData, StoneFilter and StonesLib. Shapes are made either as finished polylines or as
 * Bezier points sent through FlattenShapes. ToolTest makes the units' state and the catalog before
 * a case and releases them after it. Filling the filter by stone ID looks the stones up in
 * StonesLib, so they must be added there first.
 */
#include "ToolFixtures.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "common/TestRoot.h"
#include "rtl/System.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tools {

TSbpData Polyline(const std::vector<TXY>& nodes, bool closed, bool outside) {
    TSbpData s;
    s.IsCurve = true;
    s.Closed = closed;
    s.IsOutside = outside;
    s.BoundBox = EmptyBoundRect();
    for (const auto& [x, y] : nodes) {
        // The index is the node count before this push, so a rectangle's corners get 0 to 3.
        s.Node.push_back({x, y, true, static_cast<int32_t>(s.Node.size())});
        UnionBoundRect(s.BoundBox, x, y);
    }
    // The closing node carries index 0 like the node it repeats, so a closed rectangle has
    // NodeCount 5. It lies in the box already, and an empty list gets none.
    if (closed && !nodes.empty()) s.Node.push_back({nodes[0].first, nodes[0].second, true, 0});
    s.NodeCount = static_cast<int32_t>(s.Node.size());
    return s;
}

TSbpData Rect(double left, double bottom, double right, double top, bool outside) {
    return Polyline({{left, bottom}, {right, bottom}, {right, top}, {left, top}}, true, outside);
}

// The first corner lies at (cx + r, cy); with n = 4 the others follow at 90, 180 and 270 degrees.
TSbpData RegularPolygon(double cx, double cy, double r, int n, bool outside) {
    std::vector<TXY> nodes;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * 3.141592653589793 * k / n;
        nodes.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polyline(nodes, true, outside);
}

TOneShapeData Item(std::vector<TSbpData> subpaths) {
    TOneShapeData item;
    item.Sbp = std::move(subpaths);
    item.SbpCount = static_cast<int32_t>(item.Sbp.size());
    item.Enabled = true;
    item.BoundBox = EmptyBoundRect();
    for (const TSbpData& s : item.Sbp) UnionBoundRect(item.BoundBox, s.BoundBox);
    return item;
}

TBezierNodeData Corner(double x, double y) {
    return {x, y, x, y, x, y, 0, 0};
}

TBezierNodeData Smooth(double x, double y, double lx, double ly, double rx, double ry) {
    return {x, y, lx, ly, rx, ry, 0, 0};
}

TOneShapeData FlattenedPath(std::vector<TBezierNodeData> points, bool closed) {
    TSbpData s;
    s.IsCurve = true;
    s.Closed = closed;
    // Repeats the first point so that the last segment leads back to it: four corners give
    // BezierCount 5.
    if (closed) points.push_back(points.front());
    s.Bezier = std::move(points);
    s.BezierCount = static_cast<int32_t>(s.Bezier.size());
    CollectorFormInitialization(); // a fresh ShapeData, as the module's load makes it
    ShapeData.Shape.push_back(Item({s}));
    ShapeData.count = 1;
    FlattenShapes(5, 0.001);
    // Copied out before the reset below, which makes the global ShapeData fresh again.
    TOneShapeData item = ShapeData.Shape[0];
    CollectorFormInitialization();
    return item;
}

// Keeps the given order without sorting, so the caller must list the stones smallest first. The
// filter's other fields go back to their defaults.
void ChooseFilter(const std::vector<std::tuple<int32_t, double, int32_t>>& stones) {
    StoneFilter = TFilterStones();
    for (const auto& [id, d, color] : stones) StoneFilter.Stone.push_back({id, d, d / 2, color});
    StoneFilter.Count = static_cast<int32_t>(StoneFilter.Stone.size());
}

// Reads NodeCount nodes, so a closed subpath yields its first point again at the end.
std::vector<TXY> Nodes(const TSbpData& subpath) {
    std::vector<TXY> out;
    for (int32_t k = 0; k < subpath.NodeCount; ++k) out.push_back({subpath.Node[k].X, subpath.Node[k].Y});
    return out;
}

void MakeTestCatalog() {
    // The catalog sorts only while the factory catalog library is there; any file will do.
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/lib/GL64.dll", "");
    StonesLib = new TGlintorLib();
    TOneSeries series;
    series.ID = 1;
    series.Name = rtl::ShortString("Main");
    StonesLib->AddSeries(series);
}

void FreeTestCatalog() {
    delete StonesLib;
    StonesLib = nullptr;
}

void ToolTest::SetUp() {
    // The units whose state the tools use, made as the module's load makes them.
    IllustratorTLBInitialization();
    CollectorFormInitialization();
    GL2VarsInitialization();
    MakeTestCatalog();
    // The same seed before each case keeps random draws repeatable.
    rtl::RandSeed = 20240607;
}

void ToolTest::TearDown() {
    FreeTestCatalog();
    GL2VarsFinalization();
    CollectorFormFinalization();
    IllustratorTLBFinalization();
}

int32_t AddCatalogStone(int32_t id, double d, int32_t color, double price, int32_t seriesID) {
    TOneSize size;
    size.ID = id;
    size.SeriesID = seriesID;
    size.D = d;
    size.Name = rtl::ShortString("SS" + std::to_string(id));
    StonesLib->AddSize(size);
    TOneColor c;
    c.ID = id;
    c.SeriesID = seriesID;
    c.Color = color;
    c.Name = rtl::ShortString("Colour " + std::to_string(id));
    StonesLib->AddColor(c);
    TOneStone stone;
    // Stone IDs lie 100 above those of their size and colour: id 1 gives size "SS1", colour
    // "Colour 1" and stone 101.
    stone.ID = 100 + id;
    stone.SeriesID = seriesID;
    stone.SizesID = id;
    stone.ColorsID = id;
    stone.Price = price;
    StonesLib->AddStone(stone);
    StonesLib->SortCatalog();
    return stone.ID;
}

void ChooseFilterStones(const std::vector<int32_t>& stoneIDs, uint8_t order) {
    StoneFilter = TFilterStones();
    for (int32_t id : stoneIDs) {
        TFilterOneStone s;
        s.ID = id;
        s.D = StonesLib->GetSizeByStoneID(id).D;
        s.R = s.D / 2;
        s.Color = StonesLib->GetColorByStoneID(id).Color;
        StoneFilter.Stone.push_back(s);
    }
    // Stable, so stones of equal diameter keep the caller's order.
    std::stable_sort(StoneFilter.Stone.begin(), StoneFilter.Stone.end(),
                     [](const TFilterOneStone& a, const TFilterOneStone& b) { return a.D < b.D; });
    StoneFilter.Count = static_cast<int32_t>(StoneFilter.Stone.size());
    StoneFilter.Order = order;
}

int32_t ToolTest::AddStone(double d, int32_t color) {
    // The counter starts at 1 in each case's fixture, so the first stone is 101 and the next 102.
    return AddCatalogStone(FNextID++, d, color);
}

void ToolTest::ChooseStones(const std::vector<int32_t>& stoneIDs, uint8_t order) {
    ChooseFilterStones(stoneIDs, order);
}

} // namespace tools
