// Writes the README's picture of kesp-host with the module's main window open and stones laid
// along the wave of the sample drawing. Run it by hand from the source folder:
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root KESP_SOURCE_DIR=. QT_QPA_PLATFORM=offscreen build/bin/e2e_screenshot
#include "E2ESupport.h"

#include <QPainter>

#include <cstdlib>

namespace {

using namespace e2etest;

std::string OutputFolder() {
    const char* out = std::getenv("KESP_SHOTS");
    return out && *out ? out : "docs/screenshots";
}

TEST_F(MainRoad, HostWithTheMainWindow) {
    const auto wave = Named(*doc, u"Wave");
    ASSERT_NE(wave, nullptr);
    ClickOnCanvas(wave->Points.front().Anchor);
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    auto* list = Part<vcl::TListView>(main, u"FList");
    for (int32_t row : {0, 3, 6}) ClickRow(list, row, row ? Qt::ControlModifier : Qt::NoModifier);
    Click(Part<vcl::TCheckBox>(main, u"ACF_StoneOnLine")->findChild<QAbstractButton*>());
    Click(Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton());
    ASSERT_GT(CreateStonesFromPreview(), 0);
    window->Refresh();
    ProcessUntil([] { return false; }, 20);

    // The two windows side by side, as they stand on a screen.
    const QPixmap host = window->grab(), tool = main->grab();
    QPixmap shot(host.width() + tool.width() + 12, std::max(host.height(), tool.height()));
    shot.fill(QColor(0x50, 0x58, 0x64));
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, host);
    painter.drawPixmap(host.width() + 12, 0, tool);
    painter.end();
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(shot.save(QString::fromStdString(OutputFolder() + "/host-main-window.png")));
}

} // namespace
