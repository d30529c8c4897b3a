/*
 * Puts the real main window under test on a catalog small enough to reason about. SetUp writes the
 * factory catalog, initialises the module's units and adds series 2 and 3 to StonesLib; Open then
 * shows the window and lets its events run. CloseWindow and PickSeries act on the global
 * GL2MainFm, so a test calls Open before them. The file helpers work on paths below the case root,
 * where the window keeps its settings, favourites and pictures.
 */
#include "MainWinFixtures.h"

#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"
#include "tools/ModuleUnits.h"
#include "tools/design-state/GL2Vars.h"
#include "vcl/Jpeg.h"

#include <QApplication>

#include <filesystem>

namespace mainwintest {

void MainWinTest::SetUp() {
    rtl::FormatSettings.DecimalSeparator = u'.';
    cattest::WriteFactory(cattest::SmallFactory());
    ModuleUnits::InitializeModule();
    // AddSecondSeries dereferences StonesLib, so it runs after the units are initialised and
    // before a test opens the window that lists the stones.
    AddSecondSeries();
}

void MainWinTest::TearDown() {
    ModuleUnits::FinalizeModule();
    // The separator is one value for the whole process and a test may have set a comma, so it is
    // put back for whatever runs next.
    rtl::FormatSettings.DecimalSeparator = u'.';
}

TGL2MainFm* MainWinTest::Open() {
    ShowMainWindow();
    Settle();
    EXPECT_NE(GL2MainFm, nullptr);
    return GL2MainFm;
}

void MainWinTest::CloseWindow() {
    ASSERT_NE(GL2MainFm, nullptr);
    GL2MainFm->Close();
    Settle();
}

void MainWinTest::PickSeries(const std::u16string& name) {
    TGL2MainFm* f = GL2MainFm;
    int32_t index = f->FSeries->Items()->IndexOf(name);
    // A failed ASSERT leaves only this helper; the calling test goes on with the old series still
    // picked.
    ASSERT_GE(index, 0);
    f->FSeries->SetItemIndex(index);
    f->FSeries->Change();
}

void MainWinTest::SelectRows(vcl::TListView* list, const std::vector<int32_t>& rows) {
    // The window passes through an empty selection and then gains the rows one at a time. A test
    // that needs a direct change from one row to another must use the view's selection model.
    list->ClearSelection();
    for (int32_t r : rows) list->SetRowSelected(r, true);
}

std::vector<int32_t> MainWinTest::RowIDs(vcl::TListView* list) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list->Items()->Count(); ++i)
        ids.push_back(rtl::StrToInt(list->Items()->Item(i)->SubItems.Strings(1)));
    return ids;
}

void AddSecondSeries() {
    TGlintorLib& lib = *StonesLib;
    lib.AddSeries(cattest::Series(2, "Second"));
    lib.AddSeries(cattest::Series(3, "Empty"));
    lib.AddSize(cattest::Size(10, 2, "Big", 3.0));
    lib.AddSize(cattest::Size(11, 2, "Small", 2.0));
    lib.AddColor(cattest::Color(20, 2, "Red", 0x0000FF, "red.jpg"));
    lib.AddColor(cattest::Color(21, 2, "Blue", 0xFF0000));
    lib.AddStone(cattest::Stone(RedBig, 2, 20, 10));
    lib.AddStone(cattest::Stone(RedSmall, 2, 20, 11));
    lib.AddStone(cattest::Stone(BlueBig, 2, 21, 10));
    lib.AddStone(cattest::Stone(BlueSmall, 2, 21, 11));
    lib.AddStone(cattest::Stone(HiddenStone, 2, 21, 10, 0, "", false));
    // Stone 106 belongs to series 3 but uses colour 21 and size 10 of series 2, so series 3 has a
    // row to list while its filter boxes hold only "All".
    lib.AddStone(cattest::Stone(106, 3, 21, 10));
    lib.SortCatalog();

    // A red picture for colour 20.
    vcl::TBitmap bmp(8, 8);
    // VCL colours hold red in the lowest byte, so 0x0000FF is red and the 0xFF0000 of colour 21 is
    // blue.
    bmp.Canvas()->Brush.Color = 0x0000FF;
    bmp.Canvas()->FillRect(vcl::TRect{0, 0, 8, 8});
    vcl::TJPEGImage jpeg;
    jpeg.Assign(bmp);
    // The folder is made through the native path and the picture saved through c:\kesp; both name
    // the same place, and the folder must exist before the save.
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/img");
    jpeg.SaveToFile(u"c:\\kesp\\ini\\Glintor\\img\\red.jpg");
}

void WriteKespFile(const std::string& relative, const std::string& bytes) {
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/" + relative, bytes);
}

std::string ReadKespFile(const std::string& relative) {
    return kesptest::ReadNativeFile(kesptest::CaseRoot() + "/" + relative);
}

bool KespPathExists(const std::string& relative) {
    return std::filesystem::exists(kesptest::CaseRoot() + "/" + relative);
}

std::u16string ConfValue(const std::u16string& section, const std::u16string& key) {
    return rtl::TIniFile(ConfFileName).ReadString(section, key, u"");
}

// The file is the bare IDs at four bytes each, without a count or header: {3, 103} gives eight
// bytes.
std::string FavoriteBytes(const std::vector<int32_t>& ids) {
    cattest::Bytes b;
    for (int32_t id : ids) b.I32(id);
    return b.Str();
}

void Settle() {
    // Handling one event can post others, so the queue is worked off in five rounds instead of
    // one.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

} // namespace mainwintest

#include "common/ModalHelper.h"

namespace mainwintest {

// Gives an empty text when the widget is not a form. Captions "A" and "B" give "A", a line break
// and "B", in component order.
std::u16string LabelTexts(QWidget* modal) {
    std::u16string text;
    vcl::TForm* form = kesptest::AsForm(modal);
    if (!form) return text;
    for (int32_t i = 0; i < form->ComponentCount(); ++i)
        if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i))) {
            if (!text.empty()) text += u"\n";
            text += label->Caption();
        }
    return text;
}

} // namespace mainwintest
