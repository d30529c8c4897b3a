// Writes the README's picture of the preview window into docs/screenshots. Run it by hand from the
// source folder (see the README):
//   KESP_ROOT=/tmp/kesp-shots QT_QPA_PLATFORM=offscreen build/bin/preview_screenshots
#include "PreviewFixtures.h"

#include "ToolFixtures.h"
#include "common/TestRoot.h"
#include "tools/offset/OffsetCurveForm.h"
#include "tools/picture/GL2FBMPForm.h"
#include "ui/TranslateForm.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

using namespace previewtest;

namespace {

std::string OutputFolder() {
    const char* out = std::getenv("KESP_SHOTS");
    return out && *out ? out : "docs/screenshots";
}

// A ring of stones growing and shrinking around a circle, and a shifted grid inside a square with
// its inset outline: what an along-curve run and a fill run collect.
void SampleRuns() {
    const double pi = std::numbers::pi;
    std::vector<TOneStoneToDraw> ring;
    std::vector<std::pair<double, double>> circle;
    for (int i = 0; i < 36; ++i) {
        const double a = 2 * pi * i / 36;
        const double r = 0.8 + 0.5 * (1 + std::sin(2 * a)) / 2;
        ring.push_back(Stone(20 * std::cos(a), 20 * std::sin(a), r, i % 2 ? 0x3C78FF : 0xC8A0FF));
    }
    for (int i = 0; i <= 72; ++i)
        circle.push_back({20 * std::cos(2 * pi * i / 72), 20 * std::sin(2 * pi * i / 72)});
    TOneShapeData outline = tools::Item({tools::Polyline(circle, true)});
    AddEntry(u"AlongCurve", {StoneList(ring, outline)});

    std::vector<TOneStoneToDraw> grid;
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            const double x = 30 + col * 3.2 + (row % 2 ? 1.6 : 0), y = -13 + row * 3.2;
            if (x > 56) continue;
            grid.push_back(Stone(x, y, 1.2, (row + col) % 3 ? 0x40C8F0 : 0x2090E0));
        }
    TOneShapeData square = OffsetShape(tools::Item({tools::Rect(28, -15, 58, 15)}), -0.5, false);
    AddEntry(u"Fill Grid Shift", {StoneList(grid, square)});
    AddEntry(u"Fill Random", {StoneList({Stone(0, 0, 1.5, 0x00A000)})});
    PreviewList.List[2].Enabled = false;
}

using Screenshots = PreviewTest;

TEST_F(Screenshots, PreviewWindow) {
    SampleRuns();
    ShowPreview();
    Settle();
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(GL2PreviewFm->grab().save(QString::fromStdString(OutputFolder() + "/preview.png")));
}

// A picture of soft colour bands turned into stones of three colours, nearest colour each.
TEST_F(Screenshots, PictureWindow) {
    TranslateFormInitialization();
    GL2FBMPFormInitialization();
    std::filesystem::create_directories(kesptest::CaseRoot() + "/temp");
    vcl::TBitmap b(240, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            const double d = std::hypot(x - 120.0, y - 80.0);
            b.Canvas()->SetPixels(x, y, d < 40 ? 0x2030E0 : (d < 70 ? 0x30C0F0 : 0xE08040));
        }
    vcl::TJPEGImage jpeg;
    jpeg.Assign(b);
    jpeg.SaveToFile(u"c:\\kesp\\bands.jpg");
    StoneFilter = TFilterStones();
    for (auto [id, color] : {std::pair{1, 0x2030E0}, {2, 0x30C0F0}, {3, 0xE08040}})
        StoneFilter.Stone.push_back({id, 4, 2, color});
    StoneFilter.Count = 3;
    OpenImageFill(0);
    GL2FBMPFm->LoadPicture(u"c:\\kesp\\bands.jpg");
    GL2FBMPFm->BM2F_Stone->SetItemIndex(1);
    GL2FBMPFm->BM2F_dx->SetValue(1);
    GL2FBMPFm->BM2F_dy->SetValue(1);
    GL2FBMPFm->BM2F_method->SetItemIndex(1);
    GL2FBMPFm->BMF_ApplyButton->Click();
    Settle();
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(GL2FBMPFm->grab().save(QString::fromStdString(OutputFolder() + "/picture.png")));
    GL2FBMPFormFinalization();
    TranslateFormFinalization();
}

} // namespace
