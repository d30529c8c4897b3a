// Selection by tag and the statistics window, run from the selection window on stand-in documents.
#include "EditTestSupport.h"

#include "catalog/GL2LibClass.h"
#include "illustrator/Document.h"
#include "rtl/IniFiles.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/statistics/GL2StatForm.h"
#include "tools/statistics/GL2StatFormWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

namespace {

using namespace edittest;

class Search : public EditTest {
protected:
    // A and B become IDs 1 and 2: a 2 mm stone at 0.5 and a 3 mm stone at 1.25. The prices differ
    // so that totals show which stones were counted.
    void SetUp() override {
        EditTest::SetUp();
        A = AddCatalogStone(2, 0xFF, 0.5);
        B = AddCatalogStone(3, 0xFF00, 1.25);
    }
    int32_t A = 0, B = 0;
};

// An ID that the catalog lacks still counts as a stone here, as long as the tag can be read. A
// malformed tag with the right prefix does not.
TEST_F(Search, AllStonesWithoutASelection) {
    auto a = Stone(10, 10, 2, Tag(A), false);
    auto unknown = Stone(20, 10, 2, Tag(0x7777, 0), false);
    auto broken = Stone(30, 10, 2, u"GL-00650", false);
    auto plain = Stone(40, 10, 2, u"Path", false);
    SearchStones(SearchAllStones);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(unknown->IsSelected());
    EXPECT_FALSE(broken->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
}

TEST_F(Search, IdenticalToTheFirstSelectedStone) {
    auto ref = Stone(10, 10, 2, Tag(A));
    auto same = Stone(20, 10, 2, Tag(A), false);
    // Same stone ID as the reference but flags 1 in place of 3, so the ID alone does not make two
    // stones identical.
    auto custom = Stone(30, 10, 2, Tag(A, 1), false);
    auto other = Stone(40, 10, 3, Tag(B), false);
    SearchStones(SearchIdentical);
    EXPECT_TRUE(ref->IsSelected());
    EXPECT_TRUE(same->IsSelected());
    EXPECT_FALSE(custom->IsSelected());
    EXPECT_FALSE(other->IsSelected());
}

TEST_F(Search, AReferenceThatIsNoStoneSelectsNothing) {
    Stone(10, 10, 2, u"Path");
    // Left unselected on purpose: were the search to run without a proper reference, this stone
    // could show it by becoming selected.
    auto stone = Stone(20, 10, 2, Tag(A), false);
    SearchStones(SearchSameColor);
    EXPECT_FALSE(stone->IsSelected());
}

TEST_F(Search, NeedsASelectionExceptForAllStones) {
    kesptest::ModalHelper modal;
    // Queued before the search, because SearchStones does not return until its message has been
    // answered.
    modal.Then(ExpectMessage(u"Select objects!"));
    SearchStones(SearchSameSize);
    EXPECT_TRUE(modal.Finished());
}

TEST_F(Search, StatisticsWindowShowsTheRowsAndTotals) {
    // Seven objects, of which six count: three B, two A and one B with flags 1, which gets a row
    // of its own. The path is left out of the rows and of the count.
    for (int k = 0; k < 3; ++k) Stone(10 + 5 * k, 10, 3, Tag(B));
    for (int k = 0; k < 2; ++k) Stone(10 + 5 * k, 20, 2, Tag(A));
    Stone(10, 30, 3, Tag(B, 1));
    Stone(20, 30, 3, u"Path");
    std::vector<std::u16string> rows;
    std::u16string totals;
    // Runs while SearchStones is still inside the window's modal loop. The texts are copied out
    // here because the button press at the end closes the form.
    WhenOnTop window(IsA<TGL2StatFm>(), [&](QWidget* w) {
        auto* form = dynamic_cast<TGL2StatFm*>(kesptest::AsForm(w));
        totals = form->Label2->Caption();
        for (int32_t r = 0; r < static_cast<int32_t>(StatRows.size()); ++r) {
            const vcl::TListItem* item = form->ListView1->Items()->Item(r);
            std::u16string text = item->Caption;
            // Joins the cells with bars, so that one string comparison covers a whole row and the
            // order of its columns.
            for (int32_t k = 0; k < item->SubItems.Count(); ++k) text += u"|" + item->SubItems[k];
            rows.push_back(text);
        }
        kesptest::PressButton(w, "OK");
    });
    SearchStones(SearchStatistics);
    ASSERT_TRUE(window.Done());
    EXPECT_EQ(StatStoneCount, 6);
    // Has to hold before the rows are indexed below, or a missing row would be read past the end.
    ASSERT_EQ(rows.size(), 3u);
    // The stone with flags 1 shows dashes and a price of 0: it adds one to the count of 6 and
    // nothing to the cost.
    EXPECT_EQ(rows[0], u"1|---|---|---|0|1");
    EXPECT_EQ(rows[1], u"2|Main|SS1|Colour 1|0.5|2");
    EXPECT_EQ(rows[2], u"3|Main|SS2|Colour 2|1.25|3");
    // Cost 2 * 0.5 + 3 * 1.25, no surcharge, labour or design price by default.
    EXPECT_EQ(totals, u"6\r4.75\r4.75");
}

} // namespace

namespace {

using namespace edittest;

TEST_F(Search, StatisticsPriceEditMarkUpAndSavedOptions) {
    for (int k = 0; k < 2; ++k) Stone(10 + 5 * k, 20, 2, Tag(A));
    std::u16string capped, edited, doubled;
    std::u16string cappedText;
    double cappedValue = -1, catalogPrice = -1;
    WhenOnTop window(IsA<TGL2StatFm>(), [&](QWidget* w) {
        auto* form = dynamic_cast<TGL2StatFm*>(kesptest::AsForm(w));
        // The double-click handler is called directly, without a mouse event that would pick a
        // row, so the row is selected first.
        form->ListView1->SetRowSelected(0, true);
        form->ListView1->OnDblClick(form->ListView1);
        EXPECT_TRUE(form->Panel1->Visible());
        EXPECT_FALSE(form->PageControl1->Enabled());
        EXPECT_EQ(form->LPrice->Value(), 0.5);
        form->LPrice->QtEdit()->selectAll();
        // Typed key by key rather than set by SetValue, so that the limit is tested on keyboard
        // input. Selecting the old text first lets the digits replace it.
        QTest::keyClicks(form->LPrice->QtEdit(), "20000");
        cappedText = form->LPrice->Text();
        cappedValue = form->LPrice->Value();
        form->Button3->Click();
        capped = form->Label2->Caption();
        form->ListView1->OnDblClick(form->ListView1);
        // The second edit replaces the capped price: two stones at 2 cost 4, and the mark-up of
        // 100 percent then makes it 8.
        form->LPrice->SetValue(2);
        form->Button3->Click();
        EXPECT_FALSE(form->Panel1->Visible());
        edited = form->Label2->Caption();
        form->MarkUp->SetValue(100);
        form->Button2->Click();
        doubled = form->Label2->Caption();
        catalogPrice = StonesLib->GetStonebyID(A).Price;
        // The window is left with Escape, yet the edited row price and the saved mark-up are both
        // expected to be there afterwards.
        kesptest::PressKey(w, Qt::Key_Escape);
    });
    SearchStones(SearchStatistics);
    ASSERT_TRUE(window.Done());
    EXPECT_EQ(cappedValue, 10000) << "a typed price is held at the field's maximum";
    EXPECT_EQ(cappedText, u"10000.000");
    // Two stones at the capped price of 10000 each.
    EXPECT_EQ(capped, u"2\r20000\r20000");
    EXPECT_EQ(edited, u"2\r4\r4");
    EXPECT_EQ(doubled, u"2\r8\r8");
    EXPECT_EQ(catalogPrice, 0.5) << "the catalog keeps its price";
    EXPECT_EQ(StatRows[0].Price, 2);
    rtl::TIniFile conf(ConfFileName);
    EXPECT_FALSE(conf.ReadString(u"Statistics", u"MarkUp", u"").empty());
}

TEST_F(Search, StatisticsOfASelectionWithoutStones) {
    Stone(10, 10, 2, u"Path");
    std::u16string totals;
    // Starts at -1, so that the 0 expected below can only come from the window's list.
    int32_t rows = -1;
    WhenOnTop window(IsA<TGL2StatFm>(), [&](QWidget* w) {
        auto* form = dynamic_cast<TGL2StatFm*>(kesptest::AsForm(w));
        totals = form->Label2->Caption();
        rows = form->ListView1->Items()->Count();
        kesptest::PressButton(w, "OK");
    });
    SearchStones(SearchStatistics);
    ASSERT_TRUE(window.Done());
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(totals, u"0\r0\r0");
}

} // namespace
