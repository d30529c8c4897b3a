// The statistics window on stand-in documents: as built, its rows and swatches, the price edit by
// keys, and the price options kept in section "Statistics" of Conf.ini between openings.
#include "SelectTestSupport.h"

#include "catalog/GL2LibClass.h"
#include "common/TestRoot.h"
#include "illustrator/Document.h"
#include "tools/statistics/GL2StatForm.h"
#include "tools/statistics/GL2StatFormWindow.h"
#include "vcl/Jpeg.h"

#include <QImage>

#include <filesystem>

namespace {

using namespace edittest;
using namespace selecttest;

// Opens the statistics window on stones placed in the document and checks what its controls hold.
// WithStatistics runs a lambda against the open form; the lambda acts on the controls, copies what
// it reads into locals and ends by pressing OK or Escape, and most expectations follow after the
// window has closed. The catalog is shared state: the set-up gives it stones A (price 0.5) and B
// (price 1.25), and the rows, prices and swatches are looked up there. Catalog and document must
// therefore be ready before the window opens.
class Statistics : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        A = AddCatalogStone(2, 0x0000FF, 0.5);
        B = AddCatalogStone(3, 0x00FF00, 1.25);
    }
    // Edits a local copy of the colour record, so the picture name reaches the catalog only
    // through SetColor, which is told the slot by the record's own Index.
    void SetPicture(int32_t stoneId, const char* jpgName) {
        TOneColor colour = StonesLib->GetColorByStoneID(stoneId);
        colour.JPGName = rtl::ShortString(jpgName);
        StonesLib->SetColor(colour.Index, colour);
    }
    int32_t A = 0, B = 0;
};

TEST_F(Statistics, WindowAsBuilt) {
    Stone(10, 10, 2, Tag(A));
    ASSERT_TRUE(WithStatistics([](TGL2StatFm& f, QWidget* w) {
        EXPECT_EQ(f.ClassParentName(), u"TForm");
        EXPECT_EQ(f.Caption(), u"Glintor");
        EXPECT_EQ(f.ClientWidth(), 406);
        EXPECT_EQ(f.ClientHeight(), 265) << "one pixel higher on creation";
        EXPECT_EQ(f.FormStyle(), vcl::fsStayOnTop);
        EXPECT_TRUE(f.KeyPreview());
        EXPECT_EQ(f.TabSheet1->Caption(), u"Main");
        EXPECT_EQ(f.TabSheet2->Caption(), u"Options");
        ASSERT_EQ(f.ListView1->Columns()->Count(), 6);
        const char16_t* captions[] = {u"N", u"Series", u"Size", u"Color", u"Price", u"Count"};
        for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(f.ListView1->Columns()->Items(k)->Caption(), captions[k]);
        EXPECT_EQ(f.ListView1->Columns()->Items(3)->Width(), 100);
        // The three captions stand in the order of the three values that Label2 shows in the later
        // tests, also parted by \r.
        EXPECT_EQ(f.Label1->Caption(), u"Count\rStones cost\rPrice");
        EXPECT_FALSE(f.Panel1->Visible());
        EXPECT_EQ(f.ImageList1->Width(), 12);
        EXPECT_EQ(f.MarkUp->Text(), u"0");
        kesptest::PressButton(w, "OK");
    }));
}

// Both rows come from three selected objects. The group carries A's tag, so it counts as one more
// A beside the single stone and gives the count 2 in row one; its members tagged B get no row. The
// tag 0x7777 is not in the catalog and yields dashes and a price of 0.
TEST_F(Statistics, RowsOfStonesGroupsAndStonesTheCatalogLacks) {
    // A group of two stones is one object with the group's name.
    Group({LooseStone(10, 10, 2, Tag(B)), LooseStone(15, 10, 2, Tag(B))}, Tag(A));
    Stone(20, 10, 2, Tag(A));
    Stone(30, 10, 2, Tag(0x7777));
    Stone(40, 10, 2, Tag(B), false); // not selected
    std::vector<std::u16string> rows;
    // Starts at a value that is neither a list index nor the customary -1 for no image, so an
    // index that was never read cannot pass.
    int32_t image = -2;
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        for (int32_t r = 0; r < f.ListView1->Items()->Count(); ++r) rows.push_back(RowText(f, r));
        image = f.ListView1->Items()->Item(0)->ImageIndex;
        kesptest::PressButton(w, "OK");
    }));
    EXPECT_EQ(StatStoneCount, 3);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"1|Main|SS1|Colour 1|0.5|2", u"2|---|---|---|0|1"}));
    EXPECT_EQ(image, StonesLib->GetColorByStoneID(A).Index) << "the swatch of the row's colour";
}

TEST_F(Statistics, SwatchesFromFilesAndTheFactoryLibrary) {
    const int32_t missing = AddCatalogStone(4, 0xFF0000);
    kesptest::InstallFactoryCatalog();
    vcl::TBitmap red(8, 8);
    // VCL colours keep red in the low byte, so 0x0000FF is pure red, which the swatch check on A
    // relies on.
    red.Canvas()->Brush.Color = 0x0000FF;
    red.Canvas()->FillRect(vcl::TRect{0, 0, 8, 8});
    vcl::TJPEGImage jpeg;
    jpeg.Assign(red);
    // The folder has to exist before the JPEG is saved into it.
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/img");
    jpeg.SaveToFile(u"c:\\kesp\\ini\\Glintor\\img\\red.jpg");
    SetPicture(A, "red.jpg");
    SetPicture(B, "JpgImage_2"); // the factory's black
    SetPicture(missing, "gone.jpg");
    Stone(10, 10, 2, Tag(A));

    std::vector<QImage> swatches;
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        for (int32_t i = 0; i < f.ImageList1->Count(); ++i) swatches.push_back(f.ImageList1->Image(i));
        kesptest::PressButton(w, "OK");
    }));
    // One swatch per catalog colour is what allows a colour's Index to be used as an index into
    // the image list below.
    ASSERT_EQ(static_cast<int32_t>(swatches.size()), StonesLib->ColorsCount());
    const QImage& a = swatches[StonesLib->GetColorByStoneID(A).Index];
    const QImage& b = swatches[StonesLib->GetColorByStoneID(B).Index];
    const QImage& none = swatches[StonesLib->GetColorByStoneID(missing).Index];
    // The swatch is 12 pixels wide, so (6, 6) lies in its middle, clear of the border. The bounds
    // on red and green leave room for the loss of JPEG compression.
    const QColor centreA = a.pixelColor(6, 6);
    EXPECT_GT(centreA.red(), 200);
    EXPECT_LT(centreA.green(), 60);
    EXPECT_LT(b.pixelColor(6, 6).lightness(), 80) << "the factory picture is drawn";
    EXPECT_EQ(none.pixelColor(6, 6), QColor(Qt::white)) << "a missing picture leaves the white square";
    EXPECT_EQ(none.pixelColor(0, 0), QColor(Qt::black)) << "with its one-pixel border";
}

// Enter means different things as the state changes: nothing without a selected row, opening the
// price panel with one, and accepting the value while the panel is shown. The page control is
// disabled just while the panel is up, so both properties are checked together.
TEST_F(Statistics, PriceEditedByKeys) {
    for (int k = 0; k < 2; ++k) Stone(10 + 5 * k, 10, 2, Tag(A));
    bool panelWithoutRow = true, panelShown = false, panelHidden = false;
    double shownPrice = -1;
    std::u16string row, totals;
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        f.ListView1->SetFocus();
        kesptest::PressKey(w, Qt::Key_Return); // no row selected: nothing to edit
        panelWithoutRow = f.Panel1->Visible();
        f.ListView1->SetRowSelected(0, true);
        kesptest::PressKey(w, Qt::Key_Return);
        panelShown = f.Panel1->Visible() && !f.PageControl1->Enabled();
        shownPrice = f.LPrice->Value();
        f.LPrice->SetValue(3.25);
        kesptest::PressKey(w, Qt::Key_Return); // Enter in the price field takes the price
        panelHidden = !f.Panel1->Visible() && f.PageControl1->Enabled();
        row = RowText(f, 0);
        // Two stones at the new price give 2 x 3.25 = 6.5; with no mark-up, labour or design price
        // set, the final price is the same 6.5.
        totals = f.Label2->Caption();
        kesptest::PressKey(w, Qt::Key_Escape);
    }));
    EXPECT_FALSE(panelWithoutRow);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(shownPrice, 0.5);
    EXPECT_TRUE(panelHidden);
    EXPECT_EQ(row, u"1|Main|SS1|Colour 1|3.25|2");
    EXPECT_EQ(totals, u"2\r6.5\r6.5");
}

TEST_F(Statistics, PriceOptionsAreKeptBetweenOpenings) {
    for (int k = 0; k < 6; ++k) Stone(10 + 5 * k, 10, 2, Tag(A));
    std::u16string first, second;
    double markUp = 0, labor = 0, design = 0;
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        f.MarkUp->SetValue(100);
        f.LaborPrice->SetValue(0.5);
        f.DesignPrice->SetValue(10);
        f.PageControl1->SetActivePage(f.TabSheet2);
        kesptest::PressButton(w, "Update");
        first = f.Label2->Caption();
        kesptest::PressButton(w, "OK");
    }));
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        // The options are read before this opening changes any of them, so they show what the
        // first opening left behind. The totals are likewise read before Update is pressed, so the
        // window must have worked them out on opening.
        markUp = f.MarkUp->Value();
        labor = f.LaborPrice->Value();
        design = f.DesignPrice->Value();
        second = f.Label2->Caption();
        // This value is meant for the third opening, where the stones cost 3 x (1 - 1) = 0 and the
        // price is 0 + 6 x 0.5 + 10 = 13.
        f.MarkUp->SetValue(-100);
        f.PageControl1->SetActivePage(f.TabSheet2);
        kesptest::PressButton(w, "Update");
        kesptest::PressButton(w, "OK");
    }));
    // 6 stones at 0.5 doubled, then 6 x 0.5 labour and 10 for the design.
    EXPECT_EQ(first, u"6\r6\r19");
    EXPECT_EQ(second, first) << "the totals on opening use the kept options";
    EXPECT_EQ(markUp, 100);
    EXPECT_EQ(labor, 0.5);
    EXPECT_EQ(design, 10);
    ASSERT_TRUE(WithStatistics([&](TGL2StatFm& f, QWidget* w) {
        first = f.Label2->Caption(); // a mark-up of -100 makes the stones free
        kesptest::PressButton(w, "OK");
    }));
    EXPECT_EQ(first, u"6\r0\r13");
}

} // namespace
