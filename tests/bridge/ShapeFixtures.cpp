/*
 * Builds shape data by hand: points form subpaths, subpaths form items, and Select installs the
 * items as the global ShapeData that the tested functions work on. PathSubpath and Polygon supply
 * Bezier points that still need flattening, whereas Polyline writes the nodes directly. The
 * fixture resets the global model before and after each test, so Select must be called inside the
 * test body.
 */
#include "bridge/ShapeFixtures.h"

void PrintTo(const TNodeData& node, std::ostream* os) {
    *os << "(" << node.X << ", " << node.Y << (node.Key ? ", key " : ", inserted ") << node.ParentIndex
        << ")";
}

void PrintTo(const TBoundRect& box, std::ostream* os) {
    *os << "{L " << box.Left << ", R " << box.Right << ", B " << box.Bottom << ", T " << box.Top << "}";
}

namespace shapes {

TBezierNodeData Corner(double x, double y) {
    return Smooth(x, y, x, y, x, y);
}

TBezierNodeData Smooth(double x, double y, double lx, double ly, double rx, double ry) {
    TBezierNodeData p;
    p.x = x;
    p.y = y;
    p.plx = lx;
    p.ply = ly;
    p.prx = rx;
    p.pry = ry;
    return p;
}

TSbpData PathSubpath(std::vector<TBezierNodeData> points, bool closed) {
    TSbpData s;
    s.IsCurve = true;
    s.Closed = closed;
    // Closed paths store their first point again at the end, so a square has five points; an empty
    // path has none to repeat.
    if (closed && !points.empty()) points.push_back(points.front());
    s.BezierCount = static_cast<int32_t>(points.size());
    s.Bezier = std::move(points);
    return s;
}

TSbpData Polygon(std::initializer_list<std::pair<double, double>> corners) {
    std::vector<TBezierNodeData> points;
    for (auto [x, y] : corners) points.push_back(Corner(x, y));
    return PathSubpath(std::move(points), true);
}

TSbpData Polyline(std::initializer_list<std::pair<double, double>> nodes) {
    TSbpData s;
    s.IsCurve = true;
    s.BoundBox = EmptyBoundRect();
    for (auto [x, y] : nodes) {
        // The index is the size before insertion, so nodes number from 0.
        s.Node.push_back({x, y, true, static_cast<int32_t>(s.Node.size())});
        UnionBoundRect(s.BoundBox, x, y);
    }
    s.NodeCount = static_cast<int32_t>(s.Node.size());
    return s;
}

TOneShapeData Item(std::vector<TSbpData> subpaths) {
    TOneShapeData item;
    item.Enabled = true;
    item.SbpCount = static_cast<int32_t>(subpaths.size());
    item.Sbp = std::move(subpaths);
    return item;
}

void Select(std::vector<TOneShapeData> items) {
    ShapeData.count = static_cast<int32_t>(items.size());
    ShapeData.Shape = std::move(items);
}

void ShapeModelTest::SetUp() {
    // Unloading first discards anything left over from an earlier test.
    CollectorFormFinalization();
    CollectorFormInitialization();
}

void ShapeModelTest::TearDown() {
    CollectorFormFinalization();
}

} // namespace shapes
