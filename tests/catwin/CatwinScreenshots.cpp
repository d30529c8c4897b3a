// Writes the README's pictures of the catalog editor and its colour dialog into docs/screenshots.
// Run it by hand from the source folder (see the README):
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root build/bin/catwin_screenshots
#include "CatwinTestSupport.h"

#include "common/TestRoot.h"

#include <QPixmap>

#include <cstdlib>
#include <filesystem>

using namespace catwintest;

namespace {

std::string OutputFolder() {
    const char* out = std::getenv("KESP_SHOTS");
    return out && *out ? out : "docs/screenshots";
}

void Shoot(QWidget* w, const char* file) {
    Settle();
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(OutputFolder() + "/" + file)));
}

} // namespace

using Screenshots = CatwinTest;

TEST_F(Screenshots, EditorAndColourDialog) {
    WriteJpeg("ini/Glintor/img/pearl-white.jpg", vcl::RGBColor(236, 232, 224), 32);
    WriteJpeg("ini/Glintor/img/pearl-rose.jpg", vcl::RGBColor(240, 190, 190), 32);
    std::filesystem::create_directories(PictureFolderNative() + "/pearls");
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        ClickRow(e->FList, 1);
        Shoot(e, "catalog-editor.png");
        ClickRow(e->FColors, 1);
        WithDialog([&] { Press(e->EdtColBtn); },
                   [](TGL2UserCatAddFm* d) {
                       d->TreeView1->Items()->GetFirstNode()->Expand(false);
                       Shoot(d, "catalog-color-dialog.png");
                       kesptest::PressButton(d, "Cancel");
                   });
        kesptest::PressButton(e, "Close");
    });
}
