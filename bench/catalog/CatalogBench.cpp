// The catalog at the size of a large installation: loading and sorting 100,000 stones, and
// 10^6 lookups by stone ID through the order arrays against std::unordered_map lookups of the
// same IDs. The ratios are printed at the end of the run.
#include "../common/RatioReporter.h"
#include "catalog/GL2LibClass.h"
#include "win/ResourceLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr int32_t Colors = 100;
constexpr int32_t Sizes = 1000; // Colors * Sizes stones in the one factory series
constexpr int32_t Lookups = 1000000;

std::u16string Num(int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// A factory library whose first run makes the 100,000 default stones; saved once with prices and
// memos, so every load reads them from Stones.cat.
void MakeCatalog(const fs::path& root) {
    win::ResourceLibraryData data;
    auto& t = data.Strings;
    t[31000] = u"1";
    t[32001] = u"1";
    t[31001] = u"Main";
    t[21000] = Num(Sizes);
    for (uint32_t i = 0; i < Sizes; ++i) {
        t[23001 + i] = Num(i + 1);
        t[21001 + i] = u"SS" + Num(i + 1);
        t[22001 + i] = Num(100 + i);
    }
    t[11000] = Num(Colors);
    for (uint32_t i = 0; i < Colors; ++i) {
        t[13001 + i] = Num(i + 1);
        t[11001 + i] = u"Colour " + Num(i + 1);
        t[14001 + i] = u"C0C0C0";
        t[12001 + i] = u"JpgImage" + Num(i + 1);
        t[15001 + i] = u"0";
    }
    fs::create_directories(root / "lib");
    fs::create_directories(root / "ini" / "Glintor");
    win::WriteResourceLibrary((root / "lib" / "GL64.dll").string(), data);

    TGlintorLib lib;
    lib.LoadFromFile();
    for (int32_t i = 0; i < lib.StonesCount(); ++i) {
        TOneStone s = lib.GetStone(i);
        s.Price = (i % 5000) / 100.0;
        s.Memo = rtl::ShortString("memo");
        lib.SetStone(i, s);
    }
    lib.SaveToFile();
}

struct Fixture {
    std::unique_ptr<TGlintorLib> Lib;
    std::unordered_map<int32_t, TOneStone> Map;
    std::vector<int32_t> IDs;

    Fixture() {
        Lib = std::make_unique<TGlintorLib>();
        Lib->LoadFromFile();
        Lib->SortCatalog();
        for (int32_t i = 0; i < Lib->StonesCount(); ++i) {
            const TOneStone s = Lib->GetStone(i);
            Map.emplace(s.ID, s);
        }
        std::mt19937 random(42);
        std::uniform_int_distribution<int32_t> id(1, Lib->StonesListMaxID());
        IDs.resize(Lookups);
        for (int32_t& v : IDs) v = id(random);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadAndSort100kStones(benchmark::State& state) {
    for (auto _ : state) {
        TGlintorLib lib;
        lib.LoadFromFile();
        lib.SortCatalog();
        benchmark::DoNotOptimize(lib.StonesCount());
    }
}
BENCHMARK(BM_LoadAndSort100kStones)->Unit(benchmark::kMillisecond);

void BM_Sort100kStones(benchmark::State& state) {
    TGlintorLib& lib = *Shared().Lib;
    for (auto _ : state) lib.SortCatalog();
}
BENCHMARK(BM_Sort100kStones)->Unit(benchmark::kMillisecond);

// Both sides hand out a copy of the record, as the catalog's reads do.
void BM_GetStonebyID(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t id : f.IDs) sum += f.Lib->GetStonebyID(id).Price;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetStonebyID)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapCopy(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t id : f.IDs) {
            const TOneStone s = f.Map.find(id)->second;
            sum += s.Price;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnorderedMapCopy)->Unit(benchmark::kMillisecond);

// The lookup alone.
void BM_IsStoneExistsByStoneID(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        int32_t n = 0;
        for (int32_t id : f.IDs) n += f.Lib->IsStoneExistsByStoneID(id);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_IsStoneExistsByStoneID)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapContains(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        int32_t n = 0;
        for (int32_t id : f.IDs) n += f.Map.contains(id);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_UnorderedMapContains)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A kesp root of its own, never a user's.
    std::string pattern = (fs::temp_directory_path() / "kesp-catalog-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    setenv("KESP_ROOT", root.c_str(), 1);
    MakeCatalog(root);

    benchmark::Initialize(&argc, argv);
    kespbench::RatioReporter reporter({
        {"GetStonebyID / unordered_map, 10^6 lookups", "BM_GetStonebyID", "BM_UnorderedMapCopy"},
        {"IsStoneExistsByStoneID / unordered_map, 10^6 lookups", "BM_IsStoneExistsByStoneID",
         "BM_UnorderedMapContains"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
