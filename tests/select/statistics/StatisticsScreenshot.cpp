// Writes the README's picture of the statistics window into docs/screenshots, with swatches from
// the staged factory catalog. Run it by hand from the source folder (see the README):
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root QT_QPA_PLATFORM=offscreen build/bin/select_screenshots
#include "SelectTestSupport.h"

#include "BridgeTestSupport.h"
#include "catalog/GL2LibClass.h"
#include "common/TestRoot.h"
#include "tools/statistics/GL2StatFormWindow.h"

#include <QPixmap>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace edittest;
using namespace selecttest;

class Screenshots : public SelectTest {
protected:
    // A catalog stone named as the factory names its sizes and colours, with the factory's picture.
    int32_t Named(double d, const char* size, const char* colour, int32_t picture, double price) {
        const int32_t id = AddCatalogStone(d, 0, price);
        TOneSize s = StonesLib->GetSizeByStoneID(id);
        s.Name = rtl::ShortString(size);
        StonesLib->SetSize(s.Index, s);
        TOneColor c = StonesLib->GetColorByStoneID(id);
        c.Name = rtl::ShortString(colour);
        c.JPGName = rtl::ShortString("JpgImage_" + std::to_string(picture));
        StonesLib->SetColor(c.Index, c);
        return id;
    }
};

TEST_F(Screenshots, StatisticsWindow) {
    kesptest::InstallFactoryCatalog();
    const int32_t ids[] = {Named(2, "SS6", "Clear", 1, 0.012), Named(3, "SS10", "Red", 3, 0.021),
                           Named(4, "SS16", "Blue", 5, 0.034), Named(5, "SS20", "Rose", 4, 0.05)};
    const int32_t counts[] = {120, 64, 36, 12};
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < counts[k]; ++n) Stone(10 + n % 40 * 4, 10 + k * 20 + n / 40 * 5, 2, Tag(ids[k]));
    for (int n = 0; n < 8; ++n) Stone(10 + 4 * n, 100, 2, Tag(ids[1], 1)); // a colour of their own
    ASSERT_TRUE(WithStatistics([](TGL2StatFm& f, QWidget* w) {
        f.MarkUp->SetValue(20);
        f.LaborPrice->SetValue(0.05);
        f.DesignPrice->SetValue(15);
        f.Button2->Click();
        f.ListView1->SetRowSelected(1, true);
        bridgetest::Settle();
        const char* out = std::getenv("KESP_SHOTS");
        const std::string folder = out && *out ? out : "docs/screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(w->grab().save(QString::fromStdString(folder + "/statistics.png")));
        kesptest::PressButton(w, "OK");
    }));
}

} // namespace
