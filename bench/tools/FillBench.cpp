// The five fill methods on a large shape: a disc of 400 mm across with a hole of 100 mm, filled
// with stones of 2 mm (about 30,000 on the grid); and the hiding of overlapping stones, by the
// neighbour search against every pair. The main of ToolsBench.cpp runs them with the module
// loaded, in a kesp root of their own.
#include "catalog/GL2LibClass.h"
#include "rtl/System.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/fill/GL2FFillForm.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

TSbpData Circle(double r) {
    const double k = 0.5522847498 * r;
    TSbpData s;
    s.IsCurve = s.Closed = true;
    s.Bezier = {{r, 0, r, -k, r, k, 0, 0},
                {0, r, k, r, -k, r, 0, 0},
                {-r, 0, -r, k, -r, -k, 0, 0},
                {0, -r, -k, -r, k, -r, 0, 0},
                {r, 0, r, -k, r, k, 0, 0}};
    s.BezierCount = 5;
    return s;
}

// ShapeData := the disc with its hole, flattened as the fill entry does.
void SelectDisc() {
    ShapeData = TShapeData();
    TOneShapeData item;
    item.Sbp = {Circle(200), Circle(50)};
    item.SbpCount = 2;
    item.Enabled = true;
    ShapeData.Shape = {item};
    ShapeData.count = 1;
    FlattenShapes(5, 0.001);
}

void ChooseStones(int count) {
    delete StonesLib;
    StonesLib = new TGlintorLib();
    TOneSeries series;
    series.ID = 1;
    StonesLib->AddSeries(series);
    StoneFilter = TFilterStones();
    for (int k = 1; k <= count; ++k) {
        const double d = 1.0 + k;
        StonesLib->AddSize({k, 1, rtl::ShortString("S"), d, 0, 0});
        TOneColor color;
        color.ID = k;
        color.SeriesID = 1;
        color.Color = k;
        StonesLib->AddColor(color);
        TOneStone stone;
        stone.ID = k;
        stone.SeriesID = 1;
        stone.SizesID = stone.ColorsID = k;
        StonesLib->AddStone(stone);
        StoneFilter.Stone.push_back({k, d, d / 2, k});
    }
    StonesLib->SortCatalog();
    StoneFilter.Count = count;
}

int32_t EnabledStones() {
    int32_t n = 0;
    for (int32_t a = 0; a < StonesList.count; ++a)
        for (int32_t s = 0; s < StonesList.StonesItem[a].count; ++s)
            n += StonesList.StonesItem[a].Stone[s].Enable;
    return n;
}

void RunMethod(benchmark::State& state, int32_t method, int stones, bool fix) {
    ChooseStones(stones);
    StoneFilter.FixIntersections = fix;
    TFillParameters p;
    p.FL1F_Gap = p.FL2F_Gap = 1;
    p.FL3F_dx = p.FL3F_dy = 0.5;
    p.FL6F_dx = 0.5;
    p.FL6F_MethodParameter = 40;
    p.FL7F_RandomStonesCount = 100000;
    StoreFillParameters(p);
    // The master shape: a circle of 20 mm in the disc's ring.
    ShapeData = TShapeData();
    TOneShapeData master;
    master.Sbp = {Circle(10)};
    master.SbpCount = 1;
    ShapeData.Shape = {master};
    ShapeData.count = 1;
    FlattenShapes(5, 0.001);
    CaptureFillMasterShape();
    int32_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelectDisc();
        ClearStonesList();
        rtl::RandSeed = 1;
        state.ResumeTiming();
        RunFillMethod(method);
        shown = EnabledStones();
    }
    state.counters["stones"] = benchmark::Counter(shown);
}

void FillGridLarge(benchmark::State& state) {
    RunMethod(state, 0, 1, false);
}
void FillGridShiftLarge(benchmark::State& state) {
    RunMethod(state, 1, 1, false);
}
void FillIslandLarge(benchmark::State& state) {
    RunMethod(state, 2, 1, false);
}
void FillWithShapeLarge(benchmark::State& state) {
    RunMethod(state, 3, 2, true);
}
void FillRandomLarge(benchmark::State& state) {
    RunMethod(state, 4, 3, true);
}
BENCHMARK(FillGridLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(FillGridShiftLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(FillIslandLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(FillWithShapeLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(FillRandomLarge)->Unit(benchmark::kMillisecond);

// Overlap hiding over n random stones of 1 to 3 mm in a 400 mm square; the pair-by-pair rule
// (below 64 stones, or forced here through a radius the search cannot bound) against the search.
void HideOverlaps(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const bool pairs = state.range(1) != 0;
    std::vector<TOneStoneToDraw> stones(n);
    rtl::RandSeed = 5;
    for (TOneStoneToDraw& s : stones) {
        s.x = rtl::Random(40000) / 100.0;
        s.y = rtl::Random(40000) / 100.0;
        s.R = 0.5 + rtl::Random(100) / 100.0;
    }
    if (pairs) stones.back().R = INFINITY, stones.back().x = NAN; // unbounded: every pair, same result
    int32_t shown = 0;
    for (auto _ : state) {
        for (TOneStoneToDraw& s : stones) s.Enable = true;
        std::vector<TOneStoneToDraw*> order;
        for (TOneStoneToDraw& s : stones) order.push_back(&s);
        HideOverlappingStones(order);
        shown = 0;
        for (const TOneStoneToDraw& s : stones) shown += s.Enable;
    }
    state.counters["shown"] = benchmark::Counter(shown);
}
BENCHMARK(HideOverlaps)
    ->ArgsProduct({{1000, 20000}, {0, 1}})
    ->ArgNames({"stones", "pairs"})
    ->Unit(benchmark::kMillisecond);

} // namespace
