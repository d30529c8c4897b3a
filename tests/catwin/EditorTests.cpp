// The catalog editor through its modal loop: the lists, the main-series rule, removals with what
// hangs on them, stone creation, stone properties, and what Close, Esc and the close box keep.
#include "CatwinTestSupport.h"

#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/Vcl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>

using namespace vcl;
using namespace catwintest;
using kesptest::PressButton;

namespace {

using EditorTest = CatwinTest;

std::string CatalogFile(const char* name) {
    return kesptest::CaseRoot() + "/ini/Glintor/" + name;
}

// Entries of row 32, the row MainSeriesMessage reads its entry 16 from; the table is loaded with
// the module, so this is for use inside a test.
std::u16string Message(int entry) {
    return ProgressCaptions[32][static_cast<std::size_t>(entry)];
}

// Results are in row order, so a position in the vector is also a row number for ClickRow. A cell
// that holds no number gives -1.
std::vector<int32_t> StoneIDs(TGL2UserCatFm* e) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < e->FList->Items()->Count(); ++i)
        ids.push_back(rtl::StrToIntDef(e->FList->Items()->Item(i)->SubItems[1], -1));
    return ids;
}

std::vector<int32_t> SelectedRows(TListView* list) {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < list->Items()->Count(); ++i)
        if (list->RowSelected(i)) rows.push_back(i);
    return rows;
}

} // namespace

TEST_F(EditorTest, OpensWithTheSeriesListAlone) {
    const int32_t result = RunEditor([](TGL2UserCatFm* e) {
        EXPECT_EQ(e->Caption(), u"Glintor");
        EXPECT_EQ(e->ClientWidth(), 625);
        EXPECT_EQ(e->ClientHeight(), 601);
        EXPECT_TRUE(GetWindowLongPtrW(e->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(e->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_EQ(Captions(e->FSeries), (std::vector<std::u16string>{u"Standard", u"Pearl"}));
        EXPECT_EQ(e->FSeries->Items()->Item(0)->SubItems[0], u"circle");
        EXPECT_EQ(e->FSeries->Items()->Item(1)->SubItems[0], u"star");
        EXPECT_EQ(e->FSeries->Items()->Item(1)->SubItems[1], u"2");
        // The columns are the name and the type; the ID in SubItems[1] has no column of its own.
        EXPECT_EQ(e->FSeries->Columns()->Count(), 2);
        EXPECT_EQ(e->FSeries->SelCount(), 0);
        EXPECT_EQ(e->FSizes->Items()->Count(), 0);
        EXPECT_EQ(e->FColors->Items()->Count(), 0);
        EXPECT_EQ(e->FList->Items()->Count(), 0);
        // With no stone selected there is nothing for the property fields to edit.
        EXPECT_FALSE(e->IPrice->Enabled());
        EXPECT_FALSE(e->IMemo->Enabled());
        EXPECT_FALSE(e->IShowInCatalog->Enabled());
        kesptest::PressKey(e, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(EditorTest, ASeriesOfAnUnknownTypeKeepsItsIdInItsCell) {
    // Type 7 has no text. The empty string must still take SubItems[0], or the ID would slip into
    // that place and both SeriesRow and the remove button would miss it.
    StonesLib->AddSeries(cattest::Series(3, "Odd", 7));
    // Made before the editor opens, so an unexpected box would be answered and recorded instead of
    // blocking the run.
    MessageLog log;
    RunEditor([](TGL2UserCatFm* e) {
        const int32_t row = SeriesRow(e, 3);
        ASSERT_GE(row, 0);
        EXPECT_EQ(e->FSeries->Items()->Item(row)->SubItems[0], u"") << "no type text";
        ClickRow(e->FSeries, row);
        Press(e->RemSerBtn); // the ID read from its cell
        EXPECT_EQ(Captions(e->FSeries), (std::vector<std::u16string>{u"Standard", u"Pearl"}));
        PressButton(e, "Close");
    });
    EXPECT_TRUE(log.Texts.empty());
    EXPECT_EQ(SeriesIndex(3), -1);
}

TEST_F(EditorTest, ChoosingASeriesListsItsSizesColoursAndStonesAllSelected) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        ASSERT_EQ(Captions(e->FSizes), (std::vector<std::u16string>{u"P3", u"P5"}));
        EXPECT_EQ(e->FSizes->Items()->Item(1)->SubItems[0], u"5");
        EXPECT_EQ(e->FSizes->Items()->Item(1)->SubItems[1], u"10");
        EXPECT_EQ(e->FSizes->SelCount(), 2);
        ASSERT_EQ(Captions(e->FColors), (std::vector<std::u16string>{u"White", u"Rose"}));
        EXPECT_EQ(e->FColors->Items()->Item(1)->SubItems[0], u"18");
        EXPECT_EQ(e->FColors->Items()->Item(1)->ImageIndex, 1);
        EXPECT_EQ(e->FColors->SelCount(), 2);
        // The swatch of colour row k is image k: the colour framed in black.
        ASSERT_EQ(e->ImageList1->Count(), 2);
        TBitmap swatch(12, 12);
        e->ImageList1->GetBitmap(1, &swatch);
        // TColor keeps red in the low byte: 0x8080FF is red 255, green 128, blue 128. Pixel (6, 6)
        // is inside the 12 by 12 swatch, (0, 0) on its frame.
        EXPECT_EQ(swatch.Canvas()->Pixels(6, 6), 0x8080FF);
        EXPECT_EQ(swatch.Canvas()->Pixels(0, 0), clBlack);
        // Stone rows: the catalog's names, the ID in the second sub-item, the colour's swatch.
        ASSERT_EQ(StoneIDs(e), (std::vector<int32_t>{129, 130}));
        TListItem* rose = e->FList->Items()->Item(1);
        EXPECT_EQ(rose->Caption, StonesLib->GetStonebyID(130).Name);
        EXPECT_EQ(rose->Caption, u"Rose, P5, Pearl");
        EXPECT_EQ(rose->SubItems[0], u"");
        EXPECT_EQ(rose->ImageIndex, 1);
        EXPECT_EQ(e->StoneRows.size(), 2u); // one row per listed stone

        // A click on one size lists its stones; a size list without selection lists none.
        ClickRow(e->FSizes, 0);
        EXPECT_EQ(StoneIDs(e), (std::vector<int32_t>{129}));
        // Ctrl on the one selected row switches it off, which leaves no size and so no stones.
        ClickRow(e->FSizes, 0, true);
        EXPECT_EQ(e->FSizes->SelCount(), 0);
        EXPECT_EQ(e->FList->Items()->Count(), 0);
        // Enter in the list builds it again from the selection.
        ClickRow(e->FSizes, 1, true);
        // Row 0 is selected from code, not by a click; after Enter the list must hold the stones
        // of both sizes.
        e->FSizes->SetRowSelected(0, true);
        e->FSizes->SetFocus();
        kesptest::PressKey(e, Qt::Key_Return);
        EXPECT_EQ(StoneIDs(e), (std::vector<int32_t>{129, 130}));

        // The main series: its 8 sizes, 16 colours and 128 stones.
        ClickRow(e->FSeries, SeriesRow(e, 1));
        // 8 sizes times 16 colours gives the 128 stones.
        EXPECT_EQ(e->FSizes->Items()->Count(), FactorySizes);
        EXPECT_EQ(e->FColors->SelCount(), FactoryColors);
        EXPECT_EQ(e->FList->Items()->Count(), FactoryStones);
        PressButton(e, "Close");
    });
}

// The stone rows follow the stones listed, not the highest stone ID: a damaged ID far above the
// others costs one row like any other.
TEST_F(EditorTest, StoneRowsAreAsManyAsTheStonesListed) {
    constexpr int32_t FarID = 100000;
    // A third Pearl stone, P3 in Rose, next to 129 (P3 White) and 130 (P5 Rose).
    StonesLib->AddStone(cattest::Stone(FarID, PearlID, RoseID, P3ID, 2));
    StonesLib->SortCatalog();
    // Size rows are P3, P5 and colour rows White, Rose. Size 0 with colour 1 is P3 Rose, so only
    // the far stone; size 1 with colour 0 is P5 White, which no stone has.
    const struct {
        std::vector<int32_t> sizeRows, colorRows; // selected by clicks; the series shows all
        std::vector<int32_t> stones;
    } cases[] = {
        {{0, 1}, {0, 1}, {129, 130, FarID}},
        {{0}, {1}, {FarID}},
        {{1}, {0}, {}},
    };
    RunEditor([&](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        for (const auto& c : cases) {
            ClickRows(e->FSizes, c.sizeRows);
            ClickRows(e->FColors, c.colorRows);
            EXPECT_EQ(StoneIDs(e), c.stones);
            // The empty case must bring the rows down to 0, since the case before it left one.
            EXPECT_EQ(e->StoneRows.size(), c.stones.size());
        }
        ClickRow(e->FSeries, SeriesRow(e, 1));
        EXPECT_EQ(e->StoneRows.size(), static_cast<std::size_t>(FactoryStones));
        PressButton(e, "Close");
    });
}

// Prices outside the price field's range come in through price lists, exchange files and older
// user files, and finer ones than its three decimals too. Looking at such a stone, and passing
// through its price field, leaves its price alone; only a price typed in reaches it.
TEST_F(EditorTest, ShowingAStoneNeverChangesItsPrice) {
    // 1500 and 2500.75 are above the field's limit of 1000, -2.5 and -0.0001 are negative, and
    // 12.3456 and 1000.0004 need a fourth decimal. The IDs cover both the user and the main
    // series.
    const struct {
        int32_t id;
        double price;
    } prices[] = {{129, 1500}, {130, -2.5}, {1, 2500.75}, {2, 12.3456}, {3, -0.0001}, {4, 1000.0004}};
    for (const auto& p : prices) {
        TOneStone stone = StonesLib->GetStonebyID(p.id);
        stone.Price = p.price;
        StonesLib->SetStonebyID(p.id, stone);
    }
    // Written before the editor opens, so that the file saved by Close can be compared with it
    // byte for byte.
    StonesLib->SaveToFile();
    const std::string before = kesptest::ReadNativeFile(CatalogFile("Stones.cat"));
    RunEditor([&](TGL2UserCatFm* e) {
        for (const auto& p : prices) {
            ClickRow(e->FSeries, SeriesRow(e, StonesLib->GetStonebyID(p.id).SeriesID));
            // Looked up by ID because the catalog's sort decides the row order.
            const std::vector<int32_t> ids = StoneIDs(e);
            const auto row = std::find(ids.begin(), ids.end(), p.id);
            ASSERT_NE(row, ids.end()) << p.id;
            ClickRow(e->FList, static_cast<int32_t>(row - ids.begin()));
            ASSERT_TRUE(e->IPrice->Enabled()) << p.id;
            // Entering and leaving the field matters because leaving it is when typed text is
            // stored; an untouched 12.3456 must not come back as the rounded text.
            e->IPrice->SetFocus();
            Settle();
            e->IMemo->SetFocus();
            Settle();
            EXPECT_EQ(StonesLib->GetStonebyID(p.id).Price, p.price) << p.id;
        }
        PressButton(e, "Close");
    });
    EXPECT_EQ(kesptest::ReadNativeFile(CatalogFile("Stones.cat")), before);

    // Typed prices are stored, held to the field's range.
    const struct {
        // 2500 and 1500 are held at 1000; 0.0004 has nothing left at three decimals and becomes 0.
        const char* keys;
        double price;
    } typed[] = {{"7.25", 7.25}, {"2500", 1000}, {"1500", 1000}, {"0.0004", 0}};
    for (const auto& t : typed)
        RunEditor([&](TGL2UserCatFm* e) {
            ClickRow(e->FSeries, SeriesRow(e, PearlID));
            ClickRow(e->FList, 0);
            e->IPrice->SetFocus();
            // The shown price is selected so that the first key replaces it rather than adding to
            // it.
            e->IPrice->QtEdit()->selectAll();
            for (const char* k = t.keys; *k; ++k) QTest::keyClick(e->IPrice->QtEdit(), *k);
            e->IMemo->SetFocus();
            Settle();
            EXPECT_EQ(StonesLib->GetStonebyID(129).Price, t.price) << t.keys;
            PressButton(e, "Close");
        });
}

TEST_F(EditorTest, MainSeriesRefusesEveryChangeButStoneProperties) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, 1));
        MessageLog log;
        Press(e->EdtSerBtn);
        Press(e->RemSerBtn);
        // The series list is filled again after a removal, so nothing is selected now.
        EXPECT_EQ(e->FSeries->SelCount(), 0);
        // Without a chosen series the add buttons for sizes and colours would ask for one instead
        // of refusing.
        ClickRow(e->FSeries, SeriesRow(e, 1));
        Press(e->AddSizBtn);
        Press(e->AddColBtn);
        Press(e->AddStnBtn);
        ClickRow(e->FSizes, 2);
        Press(e->EdtSizBtn);
        ClickRows(e->FSizes, {0, 1, 2});
        Press(e->RemSizBtn);
        ClickRows(e->FColors, {0, 3, 4, 5, 6});
        Press(e->RemColBtn); // five refusals, one message
        ClickRow(e->FColors, 1);
        Press(e->EdtColBtn);
        // Narrows the stone list to one size and one colour, so that row 0 is the one stone left.
        ClickRows(e->FSizes, {0});
        ClickRows(e->FColors, {0});
        ClickRows(e->FList, {0});
        Press(e->RemStnBtn);
        Settle();
        // One refusal per press: two on the series, three additions, edit and remove on sizes,
        // remove and edit on colours, and the stone removal.
        EXPECT_EQ(log.Texts, std::vector<std::u16string>(10, MainSeriesMessage()));
        EXPECT_EQ(StonesLib->SeriesCount(), 2);
        // The + 2 here and below are the Pearl entries from the set-up; nothing was added or
        // removed.
        EXPECT_EQ(StonesLib->SizesCount(), FactorySizes + 2);
        EXPECT_EQ(StonesLib->ColorsCount(), FactoryColors + 2);
        EXPECT_EQ(StonesLib->StonesCount(), FactoryStones + 2);

        // Its stones' price, memo and catalog flag change.
        ClickRows(e->FSizes, {0});
        ClickRows(e->FColors, {0});
        ASSERT_EQ(e->FList->Items()->Count(), 1);
        ClickRow(e->FList, 0);
        const int32_t id = StoneIDs(e).front();
        ASSERT_TRUE(e->IPrice->Enabled());
        e->IPrice->SetValue(2000); // held at 1000
        e->IMemo->SetFocus();
        const std::u16string memo = u"factory note " + std::u16string(287, u'x'); // 300 characters
        e->IMemo->SetText(memo);
        e->IPrice->SetFocus(); // the memo is stored when it loses the focus
        Settle();
        // The stone starts out shown in the catalog, so one click clears the flag.
        e->IShowInCatalog->QtCheckBox()->click();
        // Property changes must raise no message, so the count stays at the ten refusals.
        EXPECT_TRUE(log.Texts.size() == 10);
        const TOneStone stone = StonesLib->GetStonebyID(id);
        EXPECT_EQ(stone.Price, 1000);
        EXPECT_EQ(stone.Memo.ToUnicode(), memo.substr(0, 255)) << "cut to 255 characters";
        EXPECT_FALSE(stone.ShowInCatalog);
        PressButton(e, "Close");
    });
}

TEST_F(EditorTest, SelectionMessages) {
    // Act runs in a newly opened editor, so no selection carries over from the case before; Entry
    // is the index of the one message it must raise.
    struct Case {
        const char* What;
        std::function<void(TGL2UserCatFm*)> Act;
        int Entry;
    } cases[] = {
        {"edit series, none chosen", [](TGL2UserCatFm* e) { Press(e->EdtSerBtn); }, 15},
        {"add size, none chosen", [](TGL2UserCatFm* e) { Press(e->AddSizBtn); }, 15},
        {"add colour, none chosen", [](TGL2UserCatFm* e) { Press(e->AddColBtn); }, 15},
        {"edit size, two chosen",
         [](TGL2UserCatFm* e) {
             // Choosing the series selects both of its sizes, which is already one too many for an
             // edit.
             ClickRow(e->FSeries, SeriesRow(e, PearlID));
             Press(e->EdtSizBtn);
         },
         17},
        {"edit colour, two chosen",
         [](TGL2UserCatFm* e) {
             ClickRow(e->FSeries, SeriesRow(e, PearlID));
             Press(e->EdtColBtn);
         },
         18},
        {"create stones, no colour",
         [](TGL2UserCatFm* e) {
             ClickRow(e->FSeries, SeriesRow(e, PearlID));
             // Both colours start selected; Ctrl on each switches it off and leaves the sizes
             // chosen.
             ClickRow(e->FColors, 0, true);
             ClickRow(e->FColors, 1, true);
             Press(e->AddStnBtn);
         },
         19},
    };
    for (const Case& c : cases) {
        RunEditor([&](TGL2UserCatFm* e) {
            MessageLog log;
            c.Act(e);
            Settle();
            EXPECT_EQ(log.Texts, std::vector<std::u16string>{Message(c.Entry)}) << c.What;
            PressButton(e, "Close");
        });
    }
    // The cases compare against the table itself, so a wrong table would pass them; the words are
    // pinned here.
    EXPECT_EQ(Message(15), u"Select one series!");
    EXPECT_EQ(Message(17), u"Select one size!");
    EXPECT_EQ(Message(18), u"Select one color!");
    EXPECT_EQ(Message(19), u"Select series, size and color!");
    EXPECT_EQ(MainSeriesMessage(), u"You can not add/delete/edit main series!");
}

TEST_F(EditorTest, RemovingWithoutASelectionDoesNothing) {
    RunEditor([](TGL2UserCatFm* e) {
        MessageLog log;
        // No series is chosen yet. Unlike the edit buttons, the remove buttons stay silent without
        // a selection.
        Press(e->RemSerBtn);
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        // Switches off both sizes. That empties the stone list too, so the stone removal has
        // nothing selected either.
        ClickRow(e->FSizes, 0, true);
        ClickRow(e->FSizes, 1, true);
        Press(e->RemSizBtn);
        Press(e->RemStnBtn);
        Settle();
        EXPECT_TRUE(log.Texts.empty());
        EXPECT_EQ(StonesLib->SizesCount(), FactorySizes + 2);
        EXPECT_EQ(StonesLib->StonesCount(), FactoryStones + 2);
        PressButton(e, "Close");
    });
}

TEST_F(EditorTest, RemovingASeriesTakesItsSizesColoursAndStones) {
    // A stone of the series made of the main series' size and colour goes with the series too.
    TOneStone odd;
    // 131 is the next free stone ID after the set-up's 130. A removal that went by Pearl's own
    // sizes and colours would miss this stone; only its SeriesID ties it to Pearl.
    odd.ID = 131;
    odd.SeriesID = PearlID;
    odd.SizesID = 1;
    odd.ColorsID = 1;
    StonesLib->AddStone(odd);
    StonesLib->SortCatalog();
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        Press(e->RemSerBtn);
        EXPECT_EQ(Captions(e->FSeries), std::vector<std::u16string>{u"Standard"});
        EXPECT_EQ(e->FSeries->SelCount(), 0);
        EXPECT_EQ(e->FSizes->Items()->Count(), 0);
        EXPECT_EQ(e->FColors->Items()->Count(), 0);
        EXPECT_EQ(e->FList->Items()->Count(), 0);
        PressButton(e, "Close");
    });
    EXPECT_EQ(SeriesIndex(PearlID), -1);
    EXPECT_EQ(StonesLib->SizesCount(), FactorySizes);
    EXPECT_EQ(StonesLib->ColorsCount(), FactoryColors);
    EXPECT_EQ(StonesLib->StonesCount(), FactoryStones);
    EXPECT_EQ(CountStones([](const TOneStone& s) { return s.SeriesID == PearlID; }), 0);
    EXPECT_EQ(StonesLib->SeriesListMaxID(), PearlID); // never lowered
    // Still 131 with that stone gone, so an ID counted on from here cannot repeat a removed one.
    EXPECT_EQ(StonesLib->StonesListMaxID(), 131);
}

TEST_F(EditorTest, RemovingSizesAndColoursTakesTheirStonesAndSelectsTheNearestRow) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        ClickRow(e->FSizes, 1); // P5, the last row
        Press(e->RemSizBtn);
        EXPECT_EQ(SizeIndex(P5ID), -1);
        // Stone 130 is P5 Rose and goes with its size.
        EXPECT_FALSE(StonesLib->IsStoneExistsByStoneID(130));
        ASSERT_EQ(Captions(e->FSizes), std::vector<std::u16string>{u"P3"});
        // Row 1 was the last, so the selection moves up to row 0 and the stone list follows it.
        EXPECT_EQ(SelectedRows(e->FSizes), std::vector<int32_t>{0});
        EXPECT_EQ(StoneIDs(e), std::vector<int32_t>{129});

        ClickRow(e->FColors, 0); // White
        Press(e->RemColBtn);
        EXPECT_EQ(ColorIndex(WhiteID), -1);
        EXPECT_FALSE(StonesLib->IsStoneExistsByStoneID(129));
        ASSERT_EQ(Captions(e->FColors), std::vector<std::u16string>{u"Rose"});
        // Rose has moved up into the removed row's place and is selected there.
        EXPECT_EQ(SelectedRows(e->FColors), std::vector<int32_t>{0});
        // The swatches follow the rows again.
        EXPECT_EQ(e->ImageList1->Count(), 1);

        ClickRow(e->FSizes, 0);
        Press(e->RemSizBtn);
        EXPECT_EQ(e->FSizes->Items()->Count(), 0);
        // No row is left to select after the last size goes.
        EXPECT_EQ(e->FSizes->SelCount(), 0);
        EXPECT_EQ(e->FList->Items()->Count(), 0);
        PressButton(e, "Close");
    });
    // 129 went with White and 130 with P5, so only the factory stones remain.
    EXPECT_EQ(StonesLib->StonesCount(), FactoryStones);
}

TEST_F(EditorTest, RemovingStonesSelectsTheNearestRowAndShowsIt) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        ClickRow(e->FList, 1);
        Press(e->RemStnBtn);
        EXPECT_FALSE(StonesLib->IsStoneExistsByStoneID(130));
        ASSERT_EQ(StoneIDs(e), std::vector<int32_t>{129});
        EXPECT_EQ(SelectedRows(e->FList), std::vector<int32_t>{0});
        // Selecting the remaining row makes its stone the current one, ready in the property
        // fields.
        EXPECT_EQ(CurrentStoneID, 129);
        EXPECT_TRUE(e->IPrice->Enabled());
        ClickRow(e->FList, 0);
        Press(e->RemStnBtn);
        EXPECT_EQ(e->FList->Items()->Count(), 0);
        EXPECT_FALSE(e->IPrice->Enabled());
        PressButton(e, "Close");
    });
    EXPECT_EQ(StonesLib->SizesCount(), FactorySizes + 2); // sizes and colours stay
}

TEST_F(EditorTest, CreatingStonesAddsTheMissingCombinationsSizesOuterColoursInner) {
    // A third colour, given no picture, so that 2 sizes by 3 colours make 6 pairs, of which 129
    // and 130 cover two.
    TOneColor black;
    black.ID = 19;
    black.SeriesID = PearlID;
    black.Name = rtl::ShortString("Black");
    StonesLib->AddColor(black);
    StonesLib->SortCatalog();
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        Press(e->AddStnBtn);
        // P3: Rose 131, Black 132; P5: White 133, Black 134 (P3 White and P5 Rose were there).
        EXPECT_EQ(e->FList->Items()->Count(), 6);
        PressButton(e, "Close");
    });
    // Entry i belongs to stone 131 + i, so the table checks the order of creation as well as the
    // pairs.
    const std::pair<int32_t, int32_t> expected[] = {{P3ID, RoseID}, {P3ID, 19}, {P5ID, WhiteID}, {P5ID, 19}};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(StonesLib->IsStoneExistsByStoneID(131 + i));
        const TOneStone s = StonesLib->GetStonebyID(131 + i);
        EXPECT_EQ(s.SizesID, expected[i].first) << 131 + i;
        EXPECT_EQ(s.ColorsID, expected[i].second) << 131 + i;
        EXPECT_EQ(s.SeriesID, PearlID);
        EXPECT_TRUE(s.ShowInCatalog);
        EXPECT_EQ(s.Price, 0);
        EXPECT_FALSE(s.Name.empty()); // named by the sort
    }
    // All six pairs exist now, so a second press must add nothing: the count stays at 128 + 6.
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        Press(e->AddStnBtn);
        PressButton(e, "Close");
    });
    EXPECT_EQ(StonesLib->StonesCount(), FactoryStones + 6);
}

TEST_F(EditorTest, OneStoneShowsItsPropertiesAndPicture) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        ClickRow(e->FList, 1); // P5 Rose, its picture a file of the picture folder
        EXPECT_EQ(CurrentStoneID, 130);
        EXPECT_DOUBLE_EQ(e->IPrice->Value(), 1.5);
        EXPECT_TRUE(e->IShowInCatalog->Checked());
        TGraphic* picture = e->Image2->Picture()->Graphic();
        ASSERT_NE(picture, nullptr);
        // The file is 8 pixels wide but the picture is shown at 100, so column 50 below is its
        // middle.
        EXPECT_EQ(picture->Width(), 100);
        const TColor rose = e->Image2->Picture()->Bitmap()->Canvas()->Pixels(50, 50);
        // Red is the low byte and blue the third; the margin of 8 allows for JPEG loss.
        EXPECT_NEAR(rose & 0xFF, 255, 8);
        EXPECT_NEAR((rose >> 16) & 0xFF, 128, 8);
        ClickRow(e->FList, 0); // P3 White, its picture the factory's JpgImage_2
        ASSERT_NE(e->Image2->Picture()->Graphic(), nullptr);
        const TColor white = e->Image2->Picture()->Bitmap()->Canvas()->Pixels(50, 50);
        // Shows that the picture was replaced; the check after the unreadable file leans on the
        // two being different.
        EXPECT_NE(white, rose);
        // A picture that cannot be read leaves the one shown.
        kesptest::WriteNativeFile(kesptest::CaseRoot() + "/ini/Glintor/img/rose.jpg", "no picture");
        ClickRow(e->FList, 1);
        EXPECT_EQ(CurrentStoneID, 130);
        ASSERT_NE(e->Image2->Picture()->Graphic(), nullptr);
        EXPECT_EQ(e->Image2->Picture()->Bitmap()->Canvas()->Pixels(50, 50), white);
        ClickRow(e->FList, 0, true); // two stones: nothing to edit, no picture
        EXPECT_FALSE(e->IPrice->Enabled());
        EXPECT_EQ(e->Image2->Picture()->Graphic(), nullptr);
        PressButton(e, "Close");
    });
}

TEST_F(EditorTest, PopupMenuSelectsAllAndHidesOrShowsInCatalog) {
    RunEditor([](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        // Starts from one row, so the count of 2 after N1 shows that it selected the other.
        ClickRow(e->FList, 0);
        e->N1->Click();
        EXPECT_EQ(e->FList->SelCount(), 2);
        e->N2->Click();
        // Counted in StonesLib, so the change has reached the catalog and not just the list.
        EXPECT_EQ(CountStones([](const TOneStone& s) { return s.SeriesID == PearlID && !s.ShowInCatalog; }),
                  2);
        e->N3->Click();
        EXPECT_EQ(CountStones([](const TOneStone& s) { return s.SeriesID == PearlID && s.ShowInCatalog; }),
                  2);
        PressButton(e, "Close");
    });
}

TEST_F(EditorTest, OnlyCloseWritesTheCatalogFiles) {
    enum How { Close, Esc, CloseBox };
    // Close comes last: Stones.cat stays on disk once written and would make the check fail for
    // the other two.
    for (How how : {Esc, CloseBox, Close}) {
        const int32_t result = RunEditor([how](TGL2UserCatFm* e) {
            ClickRow(e->FSeries, SeriesRow(e, PearlID));
            ClickRow(e->FList, 0);
            // Close is 0, Esc 1 and CloseBox 2, so the runs set 11, 12 and 10, and a price left
            // from the run before is noticed.
            e->IPrice->SetValue(10 + how);
            if (how == Close)
                PressButton(e, "Close");
            else if (how == Esc)
                kesptest::PressKey(e, Qt::Key_Escape);
            else
                kesptest::PressCloseBox(e);
        });
        EXPECT_EQ(result, how == Close ? mrOk : mrCancel);
        EXPECT_EQ(std::filesystem::exists(CatalogFile("Stones.cat")), how == Close) << how;
        // Every change stays in the catalog, saved or not.
        EXPECT_EQ(StonesLib->GetStonebyID(129).Price, 10 + how);
    }
    // What Close wrote is what the next load reads.
    TGlintorLib reread;
    // A separate library, so what is checked comes from the files and not from StonesLib in
    // memory.
    reread.LoadFromFile();
    reread.SortCatalog();
    EXPECT_EQ(reread.SeriesCount(), 2);
    EXPECT_EQ(reread.StonesCount(), FactoryStones + 2);
    // Close ran last with how equal to 0, so the file holds 10 + 0.
    EXPECT_EQ(reread.GetStonebyID(129).Price, 10);
}

TEST_F(EditorTest, AFailingSaveIsReportedAndTheEditorClosesAllTheSame) {
    // A plain file takes the folder's name, so nothing can be written below it, even by a user
    // with full rights.
    std::filesystem::remove_all(kesptest::CaseRoot() + "/ini/Glintor");
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/ini/Glintor", "not a folder");
    std::vector<std::u16string> reported;
    // Takes the exceptions that reach the application; one that is not an rtl::Exception is
    // recorded as "?" so that it still counts.
    Application->OnException = [&](TObject*, const std::exception& e) {
        if (auto* re = dynamic_cast<const rtl::Exception*>(&e))
            reported.push_back(re->Message());
        else
            reported.push_back(u"?");
    };
    const int32_t result = RunEditor([](TGL2UserCatFm* e) { PressButton(e, "Close"); });
    // The handler refers to the local vector and Application outlives the test, so it must not
    // stay set.
    Application->OnException = nullptr;
    EXPECT_EQ(result, mrOk);
    // One report for the whole save, although the result is still mrOk.
    EXPECT_EQ(reported.size(), 1u);
}
