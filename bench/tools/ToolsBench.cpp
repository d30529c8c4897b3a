// Offset contours against Clipper's mitred offset on the same contours, reported as the ratio of
// the two times; and a row of 10,000 stones laid along one path.
#include "../common/ModuleLoad.h"
#include "catalog/GL2LibClass.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/offset/OffsetCurveMaker.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

// A gear of n nodes: teeth 1 mm high on segments about 1 mm long, every corner sharp (half of them
// inner corners that the offset trims, half outer ones that it mitres), none dropped as collinear.
TOneShapeData Gear(int n) {
    const double r = n / (2 * Pi);
    TSbpData s;
    s.IsCurve = s.Closed = s.IsOutside = true;
    s.BoundBox = EmptyBoundRect();
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * Pi * (k % n) / n, rr = r + (k % 2);
        s.Node.push_back({rr * std::cos(a), rr * std::sin(a), true, k});
        UnionBoundRect(s.BoundBox, s.Node.back().X, s.Node.back().Y);
    }
    s.NodeCount = n + 1;
    TOneShapeData item;
    item.Sbp.push_back(s);
    item.SbpCount = 1;
    item.BoundBox = s.BoundBox;
    return item;
}

ClipperLib::Path ClipperPath(const TOneShapeData& item) {
    ClipperLib::Path path;
    const TSbpData& s = item.Sbp[0];
    for (int k = 0; k + 1 < s.NodeCount; ++k)
        path.push_back({static_cast<ClipperLib::cInt>(std::llround(s.Node[k].X * 10000)),
                        static_cast<ClipperLib::cInt>(std::llround(s.Node[k].Y * 10000))});
    return path;
}

// Manual time is MakeOffset's; the counters give Clipper's time and the ratio of the two.
void OffsetVsClipper(benchmark::State& state) {
    const TOneShapeData gear = Gear(static_cast<int>(state.range(0)));
    const double d = state.range(1) / 10.0;
    const ClipperLib::Path path = ClipperPath(gear);
    double ours = 0, theirs = 0;
    size_t nodes = 0, clipperNodes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        TOneShapeData result;
        MakeOffset(gear, d, result);
        auto t1 = std::chrono::steady_clock::now();
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        offset.Execute(solution, d * 10000);
        auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
        ours += a;
        theirs += b;
        nodes = result.SbpCount ? result.Sbp[0].NodeCount : 0;
        clipperNodes = solution.empty() ? 0 : solution[0].size();
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(solution);
    }
    state.counters["clipper_ms"] = benchmark::Counter(theirs * 1000 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(ours / theirs);
    state.counters["nodes_out"] = benchmark::Counter(static_cast<double>(nodes));
    state.counters["clipper_nodes_out"] = benchmark::Counter(static_cast<double>(clipperNodes));
}
BENCHMARK(OffsetVsClipper)
    ->ArgsProduct({{100, 1000, 10000}, {-3, 3}})
    ->ArgNames({"nodes", "d_x10"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 10,000 stones of three sizes, small-BIG-small, along a wavy open path of 2,000 nodes, turned along
// it, with overlap avoidance on.
void LayTenThousandStones(benchmark::State& state) {
    delete StonesLib;
    StonesLib = new TGlintorLib();
    TOneSeries series;
    series.ID = 1;
    StonesLib->AddSeries(series);
    StoneFilter = TFilterStones();
    for (int k = 1; k <= 3; ++k) {
        StonesLib->AddSize({k, 1, rtl::ShortString("S"), 1.0 + k * 0.5, 0, 0});
        TOneColor color;
        color.ID = k;
        color.SeriesID = 1;
        color.Color = k;
        StonesLib->AddColor(color);
        TOneStone stone;
        stone.ID = k;
        stone.SeriesID = stone.SizesID = stone.ColorsID = 1 + (k - 1);
        StonesLib->AddStone(stone);
        StoneFilter.Stone.push_back({k, 1.0 + k * 0.5, (1.0 + k * 0.5) / 2, k});
    }
    StonesLib->SortCatalog();
    StoneFilter.Count = 3;
    StoneFilter.Order = 2;
    StoneFilter.FixIntersections = true;

    TSbpData s;
    s.IsCurve = true;
    const int n = 1908;
    for (int k = 0; k < n; ++k) s.Node.push_back({k * 12.5, 3 * std::sin(k * 0.7), true, k});
    s.NodeCount = n;
    TOneShapeData path;
    path.Sbp.push_back(s);
    path.SbpCount = 1;

    int32_t laid = 0;
    for (auto _ : state) {
        const TAllStonesToDraw row = LayStonesAlongPath(path, 0, 0.5, false, true, true, true, -1, -1);
        laid = row.count;
        benchmark::DoNotOptimize(row);
    }
    state.counters["stones"] = benchmark::Counter(laid);
    state.counters["stones_per_s"] = benchmark::Counter(laid, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LayTenThousandStones)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kespbench::RunWithModuleLoaded(argc, argv);
}
