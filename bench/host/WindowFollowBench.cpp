// A client making 10,000 stones in one go, as "Create stones" does (an ellipse, its name, fill and
// stroke, each a late-bound call): without a window, and with the host's window open, which follows
// the changes and draws once when the event loop next runs. The difference is the price of the
// window following the document; the drawing of the 10,000 stones alone is measured beside it.
#include "../common/RatioReporter.h"
#include "HostWindow.h"
#include "illustrator/AutomationServer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace illustrator;
using ole::OleVariant;

constexpr int kStones = 10000;

void MakeStones(const OleVariant& ai) {
    OleVariant doc = ai.Get("docu").Call("docu", {1, 1000.0, 1000.0});
    OleVariant paths = doc.Get("aiCL").Get("caPA");
    OleVariant fill = ole::CreateComObject(CLASS_RGBColor), stroke = ole::CreateComObject(CLASS_RGBColor);
    fill.Put("RED ", 230.0);
    fill.Put("GREN", 60.0);
    fill.Put("BLUE", 90.0);
    for (int i = 0; i < kStones; ++i) {
        OleVariant stone =
            paths.Call("scOV", {990.0 - i / 100 * 9.8, 10.0 + i % 100 * 9.8, 6.0, 6.0, false, true});
        stone.Put("Name", u"GL-001A03");
        stone.Put("filled", true);
        stone.Put("FillColor", fill);
        stone.Put("stroked", true);
        stone.Put("StrokeColor", stroke);
        stone.Put("StrokeWidth", 1);
    }
}

void BM_StonesWithoutWindow(benchmark::State& state) {
    auto app = std::make_shared<TApplication>();
    TAutomationServer server(app);
    OleVariant ai = ole::CreateComObject(CLASS_Application);
    for (auto _ : state) {
        MakeStones(ai);
        app->Close(*app->ActiveDocument(), scDoNotSaveChanges);
    }
}
BENCHMARK(BM_StonesWithoutWindow)->Unit(benchmark::kMillisecond);

void BM_StonesWithWindow(benchmark::State& state) {
    auto app = std::make_shared<TApplication>();
    TAutomationServer server(app);
    kesphost::TSdkHost host(app);
    kesphost::THostWindow window(host);
    window.resize(1000, 720);
    window.show();
    QApplication::processEvents();
    OleVariant ai = ole::CreateComObject(CLASS_Application);
    for (auto _ : state) {
        const int32_t refreshes = window.RefreshCount();
        MakeStones(ai);
        // The turn of the event loop that draws them.
        while (window.RefreshCount() == refreshes) QApplication::processEvents();
        QApplication::processEvents();
        state.PauseTiming();
        app->Close(*app->ActiveDocument(), scDoNotSaveChanges);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StonesWithWindow)->Unit(benchmark::kMillisecond);

void BM_DrawingTheStones(benchmark::State& state) {
    auto app = std::make_shared<TApplication>();
    TAutomationServer server(app);
    kesphost::TSdkHost host(app);
    kesphost::THostWindow window(host);
    window.resize(1000, 720);
    window.show();
    OleVariant ai = ole::CreateComObject(CLASS_Application);
    MakeStones(ai);
    QApplication::processEvents();
    for (auto _ : state) {
        window.Refresh();
        window.Canvas()->repaint();
    }
}
BENCHMARK(BM_DrawingTheStones)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    kespbench::RatioReporter reporter({{"10,000 stones, with the window against without",
                                        "BM_StonesWithWindow", "BM_StonesWithoutWindow"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
