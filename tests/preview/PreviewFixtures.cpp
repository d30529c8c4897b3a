#include "PreviewFixtures.h"

#include "ToolFixtures.h"
#include "bridge/IllustratorTLB.h"
#include "tools/offset/OffsetCurveFormViewer.h"

#include <QApplication>

namespace previewtest {

TOneStoneToDraw Stone(double x, double y, double r, int32_t color, bool enable) {
    TOneStoneToDraw s;
    s.x = x;
    s.y = y;
    s.R = r;
    s.Color = color;
    s.ID = 100;
    s.UseColor = s.UseSize = true;
    s.Enable = enable;
    return s;
}

TAllStonesToDraw StoneList(std::vector<TOneStoneToDraw> stones, TOneShapeData path) {
    TAllStonesToDraw list;
    // The count is taken before the move, which leaves `stones` without its contents.
    list.count = static_cast<int32_t>(stones.size());
    list.Stone = std::move(stones);
    list.Path = std::move(path);
    return list;
}

void AddEntry(const rtl::UnicodeString& caption, std::vector<TAllStonesToDraw> lists) {
    TOnePreviewList entry;
    entry.Caption = caption;
    entry.Enabled = true;
    entry.Stones.count = static_cast<int32_t>(lists.size());
    entry.Stones.StonesItem = std::move(lists);
    PreviewList.List.push_back(std::move(entry));
    PreviewList.Count = static_cast<int32_t>(PreviewList.List.size());
}

TOneShapeData Outline(std::initializer_list<std::pair<double, double>> nodes) {
    return tools::Item({tools::Polyline(std::vector<tools::TXY>(nodes), false)});
}

vcl::TColor PixelAt(const QImage& image, int x, int y) {
    return vcl::FromQColor(image.pixelColor(x, y));
}

int CountColour(const QImage& image, vcl::TColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) == color) ++n;
    return n;
}

void PreviewTest::SetUp() {
    IllustratorTLBInitialization();
    GL2VarsInitialization();
    GL2PreviewFormInitialization();
    OffsetCurveFormInitialization();
}

void PreviewTest::TearDown() {
    OffsetCurveFormFinalization();
    GL2PreviewFormFinalization();
    GL2VarsFinalization();
    IllustratorTLBFinalization();
    PreviewStoneMaker = nullptr;
}

void Settle() {
    // Handling one event can post others, such as a repaint after a resize, so several rounds are
    // run.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

QImage PreviewPicture() {
    Settle();
    return GL2PreviewFm->Image1->grab().toImage();
}

} // namespace previewtest
