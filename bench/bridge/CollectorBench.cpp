// The selection collector on a selection of 10,000 closed paths of 8 smooth points each: the real
// job (CollectSelection with points, as the along-curve tool asks, through late-bound automation
// calls on the stand-in's server) against filling the same ShapeData from the document model
// directly. The ratio of the two is the price of reading a document through automation.
#include "../common/ModuleLoad.h"
#include "../common/RatioReporter.h"
#include "../common/SelectedPaths.h"
#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace illustrator;

constexpr int kPaths = kespbench::kSelectedPaths;

// The stand-in application both sides read, made once by main.
std::shared_ptr<TApplication> gApp;

void BM_CollectThroughAutomation(benchmark::State& state) {
    SetCollectorOptions(true, false, true, false, false);
    for (auto _ : state) {
        CollectSelection();
        if (ShapeData.count != kPaths) state.SkipWithError("not every path was collected");
    }
    ShapeData = TShapeData(); // lets go of the document's objects
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_CollectThroughAutomation)->Unit(benchmark::kMillisecond);

// The same records from the model: what the collector would cost without automation.
void BM_CollectFromTheModel(benchmark::State& state) {
    const auto& app = gApp;
    for (auto _ : state) {
        ShapeData.count = 0;
        ShapeData.Shape.clear();
        const auto doc = app->ActiveDocument();
        ShapeData.FileName = doc->FilePath;
        ShapeData.BoundBox = EmptyBoundRect();
        const auto selection = doc->Selection();
        ShapeData.Shape.reserve(selection.size());
        for (const auto& item : selection) {
            TOneShapeData& shape = ShapeData.Shape.emplace_back();
            shape.Enabled = true;
            shape.Name = item->Name;
            const TColorValue& c = item->FillColor;
            shape.Color = static_cast<int32_t>(c.Red + c.Green * 256 + c.Blue * 65536);
            const TRectD b = GeometricBounds(*item);
            shape.BoundBox = {b.Left * MMPerPoint, b.Right * MMPerPoint, b.Bottom * MMPerPoint,
                              b.Top * MMPerPoint};
            UnionBoundRect(ShapeData.BoundBox, shape.BoundBox);
            TSbpData& sbp = shape.Sbp.emplace_back();
            shape.SbpCount = 1;
            sbp.Closed = item->Closed;
            sbp.Evenodd = item->Evenodd;
            sbp.IsCurve = true;
            for (const TPathPoint& p : item->Points)
                sbp.Bezier.push_back({p.Anchor.X * MMPerPoint, p.Anchor.Y * MMPerPoint,
                                      p.LeftDirection.X * MMPerPoint, p.LeftDirection.Y * MMPerPoint,
                                      p.RightDirection.X * MMPerPoint, p.RightDirection.Y * MMPerPoint,
                                      p.PointType, p.Selection});
            if (sbp.Closed) sbp.Bezier.push_back(sbp.Bezier.front());
            sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
        }
        ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());
        CompleteCollectedPaths();
        benchmark::DoNotOptimize(ShapeData.Shape.data());
    }
    ShapeData = TShapeData();
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_CollectFromTheModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The walk processes pending messages after each item, as it does in its window.
    QApplication qt(argc, argv);
    gApp = kespbench::SelectedPaths();
    // The module is unloaded (and lets go of the application object) before the server stops.
    const TAutomationServer server(gApp);
    const kespbench::ModuleLoad module;
    benchmark::Initialize(&argc, argv);
    kespbench::RatioReporter reporter({{"collector, 10,000 paths of 8 points: automation / model",
                                        "BM_CollectThroughAutomation", "BM_CollectFromTheModel"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
