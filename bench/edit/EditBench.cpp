// Overlap search among stone circles as a designer's selection holds them: rows of stones of mixed
// sizes with a share of them laid twice, in collection order.
#include "tools/edit/GL2FEditForm.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times two overlap searches on the same stones. Layout runs once before the timed loop from a
// fixed seed, so both benchmarks get identical stones for a given count. Each round then hands the
// search a fresh copy of that layout, and the copying is part of both times.
std::vector<TNode> Layout(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_int_distribution<int> size(0, 3);
    const double diameters[] = {2, 2.5, 3, 4};
    std::vector<TNode> nodes;
    nodes.reserve(count);
    const int perRow = 200;
    for (int k = 0; k < count; ++k) {
        TNode n;
        n.offset = diameters[size(random)] / 2;
        // Stone 205 lands in column 5 of row 1, near (21, 4.2). With the jitter, neighbours in a
        // row can come as close as 3.6, less than the 4 that two stones of radius 2 need, so
        // overlaps can occur.
        n.x = (k % perRow) * 4.2 + jitter(random);
        n.y = (k / perRow) * 4.2 + jitter(random);
        n.ID = k;
        nodes.push_back(n);
    }
    return nodes;
}

void Grid(benchmark::State& state) {
    const std::vector<TNode> layout = Layout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<TNode> nodes = layout;
        FindOverlappingStones(nodes, 0.2);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Grid)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void Pairwise(benchmark::State& state) {
    const std::vector<TNode> layout = Layout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<TNode> nodes = layout;
        FindOverlappingStonesPairwise(nodes, 0.2);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Stops at 20000 stones, which already form 199,990,000 pairs.
BENCHMARK(Pairwise)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
