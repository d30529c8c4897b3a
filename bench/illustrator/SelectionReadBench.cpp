// Reading a selection of 10,000 paths of 8 points each: through late-bound automation calls, as the
// module reads a document, against the same reads on the document model directly. The ratio of
// the two is the price of the automation layer.
#include "../common/SelectedPaths.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace illustrator;
using ole::OleVariant;

using kespbench::SelectedPaths;
// Copies the same selection into plain TReadPath records in two ways, once by named automation
// calls and once from the model's own fields. Each benchmark builds its own document before the
// timed loop, and each round fetches the selection again and fills a new vector. Growing and
// freeing the records is therefore part of both times, and the two differ in how the values are
// reached. A field read on one side has to be read on the other too, or the ratio loses its
// meaning.
constexpr int kPaths = kespbench::kSelectedPaths;

struct TReadPoint {
    double X, Y, LeftX, LeftY, RightX, RightY;
    int32_t Type, Selected;
};
// The zero defaults stand for an unfilled path, whose colour neither reader touches.
struct TReadPath {
    int32_t Kind = 0;
    rtl::UnicodeString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0, Red = 0, Green = 0, Blue = 0;
    bool Closed = false;
    std::vector<TReadPoint> Points;
};

void BM_ReadThroughAutomation(benchmark::State& state) {
    auto app = SelectedPaths();
    // Declared before ai, so it is destroyed after the last variant that refers to the
    // application.
    TAutomationServer server(app);
    OleVariant ai = ole::CreateComObject(CLASS_Application);
    for (auto _ : state) {
        std::vector<TReadPath> out;
        OleVariant selection = ai.Get("aiAD").Get("sele");
        // A path costs 13 calls of its own and 6 for each point, so 8 points make 13 + 6 * 8 = 61
        // calls, or about 610,000 in a round.
        for (const OleVariant& item : selection.Elements()) {
            TReadPath r;
            r.Kind = item.Get("PageItemType").AsInteger();
            r.Name = item.Get("Name").AsText();
            OleVariant pos = item.Get("Position");
            r.Left = pos[0].AsDouble(), r.Top = pos[1].AsDouble();
            r.Width = item.Get("Width").AsDouble(), r.Height = item.Get("Height").AsDouble();
            if (item.Get("Filled").AsBoolean()) {
                OleVariant fill = item.Get("FillColor");
                r.Red = fill.Get("Red").AsDouble(), r.Green = fill.Get("Green").AsDouble();
                r.Blue = fill.Get("Blue").AsDouble();
            }
            r.Closed = item.Get("Closed").AsBoolean();
            OleVariant points = item.Get("PathPoints");
            const int32_t n = points.Get("Count").AsInteger();
            // Item counts from 1 up to and including Count, while the elements of the coordinate
            // pairs below count from 0.
            for (int32_t j = 1; j <= n; ++j) {
                OleVariant q = points.Item(j);
                OleVariant a = q.Get("Anchor"), l = q.Get("LeftDirection"), rd = q.Get("RightDirection");
                r.Points.push_back({a[0].AsDouble(), a[1].AsDouble(), l[0].AsDouble(), l[1].AsDouble(),
                                    rd[0].AsDouble(), rd[1].AsDouble(), q.Get("PointType").AsInteger(),
                                    q.Get("Selected").AsInteger()});
            }
            out.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_ReadThroughAutomation)->Unit(benchmark::kMillisecond);

void BM_ReadFromTheModel(benchmark::State& state) {
    auto app = SelectedPaths();
    for (auto _ : state) {
        std::vector<TReadPath> out;
        for (const auto& item : app->ActiveDocument()->Selection()) {
            TReadPath r;
            r.Kind = static_cast<int32_t>(item->Kind);
            r.Name = item->Name;
            // One bounds computation gives all four values, for which the automation side makes
            // three calls: Position, Width and Height.
            TRectD b = GeometricBounds(*item);
            r.Left = b.Left, r.Top = b.Top, r.Width = b.Width(), r.Height = b.Height();
            if (item->Filled)
                r.Red = item->FillColor.Red, r.Green = item->FillColor.Green, r.Blue = item->FillColor.Blue;
            r.Closed = item->Closed;
            for (const TPathPoint& p : item->Points)
                r.Points.push_back({p.Anchor.X, p.Anchor.Y, p.LeftDirection.X, p.LeftDirection.Y,
                                    p.RightDirection.X, p.RightDirection.Y, p.PointType, p.Selection});
            out.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_ReadFromTheModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
