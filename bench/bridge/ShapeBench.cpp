// Flattening and inside tests of the shape model, each beside Qt's counterpart on the same figures.
//
// Flattening: 100 closed flower-shaped paths of 100 smooth cubic segments each (10,000 segments), in
// mm. FlattenShapes runs as the tools call it (maxDepth 5, tolerance 0.001). Qt flattens with a fixed
// threshold in its own units, so it gets the same curves scaled by QtScale: at that scale its
// polylines stray from the true curves by at most 0.0115 mm, ours by 0.0116 mm (measured by sampling
// the curves of one flower), so both are asked for the same accuracy. The counter "points" shows
// how many points each one makes for it.
//
// Inside test: one closed polygon of 10,000 nodes (a star with 37 wavy arms) and 256 query points on
// a grid over its box, 98 of them inside; PointInShape against QPolygonF::containsPoint with the
// odd-even rule.
#include "../common/ModuleLoad.h"
#include "bridge/CollectorForm.h"

#include <QPainterPath>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int Items = 100;
constexpr int SegmentsPerItem = 100;
constexpr double QtScale = 22.5; // mm to Qt units, for the same deviation from the curves

struct Figure {
    std::vector<TBezierNodeData> Points; // closed: the first point repeated at the end
};

// A flower r(t) = 40 + 8 sin(7t) around (cx, cy), anchors with tangent handles (a third of the step).
Figure Flower(double cx, double cy) {
    Figure f;
    const double step = 2 * std::numbers::pi / SegmentsPerItem;
    auto at = [&](double t, double& x, double& y, double& dx, double& dy) {
        const double r = 40 + 8 * std::sin(7 * t), dr = 56 * std::cos(7 * t);
        x = cx + r * std::cos(t);
        y = cy + r * std::sin(t);
        dx = dr * std::cos(t) - r * std::sin(t);
        dy = dr * std::sin(t) + r * std::cos(t);
    };
    for (int k = 0; k < SegmentsPerItem; ++k) {
        double x, y, dx, dy;
        at(k * step, x, y, dx, dy);
        const double h = step / 3;
        f.Points.push_back({x, y, x - dx * h, y - dy * h, x + dx * h, y + dy * h, 1, 0});
    }
    f.Points.push_back(f.Points.front());
    return f;
}

std::vector<Figure> Flowers() {
    std::vector<Figure> figures;
    for (int i = 0; i < Items; ++i) figures.push_back(Flower(100.0 * (i % 10), 100.0 * (i / 10)));
    return figures;
}

void SelectFigures(const std::vector<Figure>& figures) {
    ShapeData = TShapeData();
    for (const Figure& f : figures) {
        TSbpData s;
        s.Closed = true;
        s.IsCurve = true;
        s.BezierCount = static_cast<int32_t>(f.Points.size());
        s.Bezier = f.Points;
        TOneShapeData item;
        item.Enabled = true;
        item.SbpCount = 1;
        item.Sbp.push_back(std::move(s));
        ShapeData.Shape.push_back(std::move(item));
    }
    ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());
}

// Both sides start each round without a previous result (released outside the timing), so each
// one times its flattening together with the allocation of its result.
void BM_FlattenShapes(benchmark::State& state) {
    SelectFigures(Flowers());
    const TShapeData collected = ShapeData;
    int64_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShapeData = collected; // as a collection leaves it: Bezier points, no polylines
        state.ResumeTiming();
        FlattenShapes(5, 0.001);
        benchmark::DoNotOptimize(ShapeData.Shape.data());
    }
    for (const TOneShapeData& item : ShapeData.Shape) points += item.Sbp[0].NodeCount;
    state.counters["points"] = double(points);
    state.counters["segments"] = Items * SegmentsPerItem;
    ShapeData = TShapeData();
}

void BM_QtToSubpathPolygons(benchmark::State& state) {
    QPainterPath path;
    for (const Figure& f : Flowers()) {
        const auto& p = f.Points;
        path.moveTo(p[0].x * QtScale, p[0].y * QtScale);
        for (size_t k = 0; k + 1 < p.size(); ++k)
            path.cubicTo(p[k].prx * QtScale, p[k].pry * QtScale, p[k + 1].plx * QtScale,
                         p[k + 1].ply * QtScale, p[k + 1].x * QtScale, p[k + 1].y * QtScale);
        path.closeSubpath();
    }
    QList<QPolygonF> polygons;
    for (auto _ : state) {
        state.PauseTiming();
        polygons = {};
        state.ResumeTiming();
        polygons = path.toSubpathPolygons();
        benchmark::DoNotOptimize(polygons.data());
    }
    int64_t points = 0;
    for (const QPolygonF& polygon : polygons) points += polygon.size();
    state.counters["points"] = double(points);
    state.counters["segments"] = Items * SegmentsPerItem;
}

constexpr int PolygonNodes = 10000;
constexpr int QueryGrid = 16;

std::vector<std::pair<double, double>> Star() {
    std::vector<std::pair<double, double>> nodes;
    for (int k = 0; k < PolygonNodes; ++k) {
        const double t = 2 * std::numbers::pi * k / PolygonNodes;
        const double r = 50 + 20 * std::sin(37 * t) + 3 * std::sin(501 * t);
        nodes.push_back({r * std::cos(t), r * std::sin(t)});
    }
    nodes.push_back(nodes.front());
    return nodes;
}

std::vector<std::pair<double, double>> Queries() {
    std::vector<std::pair<double, double>> q;
    for (int i = 0; i < QueryGrid; ++i)
        for (int j = 0; j < QueryGrid; ++j)
            q.push_back({-72 + 144.0 * (i + 0.5) / QueryGrid, -72 + 144.0 * (j + 0.5) / QueryGrid});
    return q;
}

void BM_PointInShape(benchmark::State& state) {
    TSbpData s;
    s.Closed = true;
    s.IsCurve = true;
    s.BoundBox = EmptyBoundRect();
    for (auto [x, y] : Star()) {
        s.Node.push_back({x, y, true, 0});
        UnionBoundRect(s.BoundBox, x, y);
    }
    s.NodeCount = static_cast<int32_t>(s.Node.size());
    TOneShapeData item;
    item.SbpCount = 1;
    item.Sbp.push_back(s);
    ShapeData.Shape = {item};
    ShapeData.count = 1;
    const auto queries = Queries();
    int inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (auto [x, y] : queries) inside += PointInShape(0, x, y);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * int64_t(queries.size()));
    ShapeData = TShapeData();
}

void BM_QtContainsPoint(benchmark::State& state) {
    QPolygonF polygon;
    for (auto [x, y] : Star()) polygon << QPointF(x, y);
    const auto queries = Queries();
    int inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (auto [x, y] : queries) inside += polygon.containsPoint(QPointF(x, y), Qt::OddEvenFill);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * int64_t(queries.size()));
}

BENCHMARK(BM_FlattenShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtToSubpathPolygons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInShape)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtContainsPoint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kespbench::RunWithModuleLoaded(argc, argv);
}
