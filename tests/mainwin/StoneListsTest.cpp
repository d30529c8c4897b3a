// The stone panel: filter boxes, the rows of the stone and favourites lists, the swatches and the
// stone picture, the unit box, and the chosen stones that ReadStoneFilter hands the tools.
#include "MainWinFixtures.h"

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"

#include <QTreeView>

#include "tools/design-state/GL2Vars.h"
#include "tools/main-window/GL2MainFormTools.h"
#include <algorithm>
#include <filesystem>

using namespace mainwintest;
using namespace vcl;

using StoneLists = MainWinTest;

namespace {

std::vector<std::u16string> Entries(TCustomComboBox* box) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < box->Items()->Count(); ++i) out.push_back(box->Items()->Strings(i));
    return out;
}

// Reads the global StoneFilter in its own order, which is the order in which the tools get the
// stones and may differ from that of the rows.
std::vector<int32_t> FilterIDs() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < StoneFilter.Count; ++i) ids.push_back(StoneFilter.Stone[i].ID);
    return ids;
}

// Marks a stone in the library only. Opening the window afterwards lists it among the favourites;
// a window that is already open needs FillFavoriteRows.
void MarkFavorite(int32_t id) {
    TOneStone s = StonesLib->GetStonebyID(id);
    s.ShowInFavorite = true;
    StonesLib->SetStonebyID(id, s);
}

} // namespace

TEST_F(StoneLists, FilterBoxesFollowTheSeries) {
    TGL2MainFm* f = Open();
    EXPECT_EQ(Entries(f->FSeries), (std::vector<std::u16string>{u"Main", u"Second", u"Empty"}));
    // An entry is the name, " , " and the diameter without trailing zeros, so 3.0 reads "Big , 3".
    // Refilling finds a choice again by this text.
    EXPECT_EQ(Entries(f->FSizes),
              (std::vector<std::u16string>{u"All", u"SS6 , 2", u"SS10 , 2.8", u"SS16 , 3.9"}));
    EXPECT_EQ(Entries(f->FColors), (std::vector<std::u16string>{u"All", u"Crystal", u"Siam"}));
    PickSeries(u"Second");
    EXPECT_EQ(Entries(f->FSizes), (std::vector<std::u16string>{u"All", u"Big , 3", u"Small , 2"}));
    EXPECT_EQ(Entries(f->FColors), (std::vector<std::u16string>{u"All", u"Red", u"Blue"}));
    // Entry 0 is "All", so the first colour of the series, Red, is entry 1.
    EXPECT_EQ(f->FColors->Colors(1), 0x0000FF);
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{RedBig, RedSmall, BlueBig, BlueSmall}));
    // A series without sizes or colours: only "All", and every listed stone of the series.
    PickSeries(u"Empty");
    EXPECT_EQ(Entries(f->FSizes), (std::vector<std::u16string>{u"All"}));
    EXPECT_EQ(Entries(f->FColors), (std::vector<std::u16string>{u"All"}));
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{106}));
}

TEST_F(StoneLists, SizeAndColourNarrowTheRows) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    struct Case {
        int32_t Size, Color;
        std::vector<int32_t> Rows;
    };
    const Case cases[] = {
        {0, 0, {RedBig, RedSmall, BlueBig, BlueSmall}},
        {1, 0, {RedBig, BlueBig}},
        {2, 0, {RedSmall, BlueSmall}},
        {0, 2, {BlueBig, BlueSmall}},
        {2, 1, {RedSmall}},
        {-1, 0, {}},
    };
    // Both indexes are set before the one Change, which reads both boxes again. Size 2 with colour
    // 1 means Small and Red and leaves stone 102. Size -1 is no choice at all and lists nothing,
    // unlike 0, which is "All".
    for (const Case& c : cases) {
        f->FSizes->SetItemIndex(c.Size);
        f->FColors->SetItemIndex(c.Color);
        f->FColors->Change();
        EXPECT_EQ(RowIDs(f->FList), c.Rows) << c.Size << "," << c.Color;
    }
}

TEST_F(StoneLists, RowsCarryNameDiameterIdAndSwatch) {
    // Set before the window opens, because the diameter texts of the rows are made when the list
    // is filled.
    rtl::FormatSettings.DecimalSeparator = u',';
    TGL2MainFm* f = Open();
    ASSERT_EQ(f->FList->Items()->Count(), 6);
    TListItem* item = f->FList->Items()->Item(1);
    EXPECT_EQ(item->Caption, u"Crystal, SS10, Main");
    EXPECT_EQ(item->SubItems.Strings(0), u"2,8");
    EXPECT_EQ(item->SubItems.Strings(1), u"2");
    // The image index is the index of the stone's colour, so stones of one colour share a swatch.
    EXPECT_EQ(item->ImageIndex, 0);
    EXPECT_EQ(f->FList->Items()->Item(3)->ImageIndex, 1); // Siam, the second colour
    EXPECT_EQ(f->FList->Columns()->Count(), 2);           // the ID is kept but not shown
    // FListRows holds the same rows beside the list, under the same indexes, and ReadStoneFilter
    // takes the IDs from it.
    EXPECT_EQ(FListRows[1].SubItem1, u"2,8");
    EXPECT_EQ(FListRows[1].SubItem2, u"2");
}

TEST_F(StoneLists, SwatchesOnePerColourWithItsPictureOrAWhiteBox) {
    TGL2MainFm* f = Open();
    // One image for each colour of the whole catalog, in catalog order, so a colour's Index also
    // finds its swatch whatever series is picked.
    ASSERT_EQ(f->ImageList4->Count(), StonesLib->ColorsCount());
    const int32_t red = StonesLib->GetColorByID(20).Index;
    const int32_t blue = StonesLib->GetColorByID(21).Index;
    QImage withPicture = f->ImageList4->Image(red);
    QImage without = f->ImageList4->Image(blue);
    // The picture went through JPEG, which does not keep exact colours, so red is tested with wide
    // bounds.
    EXPECT_GT(qRed(withPicture.pixel(6, 6)), 200);
    EXPECT_LT(qBlue(withPicture.pixel(6, 6)), 80);
    // The mask drops the alpha byte and leaves the plain colour to compare.
    EXPECT_EQ(without.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(without.pixel(0, 0) & 0xFFFFFF, 0u); // the outline
}

// The swatches read a colour's picture name by the picture folder's one rule: "/" separates
// levels as "\\" does, and a name that leaves the folder shows no picture.
TEST_F(StoneLists, SwatchesReadOnlyPicturesInsideThePictureFolder) {
    const struct {
        const char* name;
        bool shown;
    } cases[] = {{"sub/red.jpg", true},
                 {"\\sub\\\\red.jpg", true},
                 {"..\\red.jpg", false},
                 {"sub/../../red.jpg", false}};
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/img/sub");
    std::filesystem::copy_file(kesptest::CaseRoot() + "/ini/Glintor/img/red.jpg",
                               kesptest::CaseRoot() + "/ini/Glintor/img/sub/red.jpg");
    // This copy lies one level above the picture folder, where the two refused names lead. Without
    // it they would show no picture merely because there was no file to find.
    std::filesystem::copy_file(kesptest::CaseRoot() + "/ini/Glintor/img/red.jpg",
                               kesptest::CaseRoot() + "/ini/Glintor/red.jpg");
    TGL2MainFm* f = Open();
    const int32_t blue = StonesLib->GetColorByID(21).Index;
    for (const auto& c : cases) {
        TOneColor color = StonesLib->GetColor(blue);
        color.JPGName = rtl::ShortString(c.name);
        StonesLib->SetColor(blue, color);
        // The swatches do not follow SetColor by themselves, so they are built again for each
        // name. The refused names come after two that gave a red swatch, so the swatch must also
        // lose its old picture.
        f->BuildColorSwatches();
        const QImage swatch = f->ImageList4->Image(blue);
        // "sub/../../red.jpg" goes down into sub, up to img and up once more to Glintor. It ends
        // outside the folder although it begins inside.
        EXPECT_EQ(qRed(swatch.pixel(6, 6)) > 200 && qBlue(swatch.pixel(6, 6)) < 80, c.shown) << c.name;
    }
}

TEST_F(StoneLists, HiddenStonesListOnlyAmongFavourites) {
    MarkFavorite(HiddenStone);
    MarkFavorite(RedSmall);
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{RedBig, RedSmall, BlueBig, BlueSmall}));
    // Stone 105 is hidden from the stone list, but its mark alone is enough for the favourites.
    EXPECT_EQ(RowIDs(f->FavList), (std::vector<int32_t>{RedSmall, HiddenStone}));
}

TEST_F(StoneLists, ReadStoneFilterSortsByDiameterAndCopiesTheOptions) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    f->FColors->SetItemIndex(0);
    f->FSizes->SetItemIndex(0);
    f->FSizes->Change();
    // Rows: RedBig (3), RedSmall (2), BlueBig (3): in list order a, b, c gives b, a, c.
    SelectRows(f->FList, {0, 1, 2});
    f->F_Rotate90->SetChecked(true);
    f->F_RotateAlongCurve->SetChecked(true);
    f->F_DrawStones->SetChecked(false);
    f->F_Order->SetItemIndex(3);
    // Both flags are set beforehand to tell them apart: ReadStoneFilter clears PreviewCollect and
    // leaves MatchColor as it finds it.
    PreviewCollect = true;
    StoneFilter.MatchColor = true;
    f->ReadStoneFilter();
    EXPECT_FALSE(PreviewCollect);
    EXPECT_TRUE(StoneFilter.MatchColor);
    // RedBig and BlueBig are both 3 mm and keep their list order behind the 2 mm RedSmall.
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{RedSmall, RedBig, BlueBig}));
    EXPECT_EQ(StoneFilter.Order, 3);
    EXPECT_TRUE(StoneFilter.Rotate90);
    EXPECT_TRUE(StoneFilter.Tangent);
    EXPECT_FALSE(StoneFilter.DrawStones);
    EXPECT_TRUE(StoneFilter.FixIntersections);
    EXPECT_FALSE(StoneFilter.RandomAngle);
    EXPECT_EQ(StoneFilter.Stone[0].D, 2.0);
    // The radius is half the diameter: 2.0 / 2 = 1.0.
    EXPECT_EQ(StoneFilter.Stone[0].R, 1.0);
    EXPECT_EQ(StoneFilter.Stone[0].Color, 0x0000FF);
    EXPECT_EQ(StoneFilter.Stone[2].Color, 0xFF0000);

    f->FList->ClearSelection();
    f->ReadStoneFilter();
    EXPECT_EQ(StoneFilter.Count, 0);
    EXPECT_TRUE(StoneFilter.Stone.empty());

    // A row whose ID text does not parse gives ID 0.
    FListRows.front().SubItem2 = rtl::UnicodeString(2, u'x');
    SelectRows(f->FList, {0});
    f->ReadStoneFilter();
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{0}));
}

TEST_F(StoneLists, RandomOrderShufflesAllButTheLargest) {
    TGL2MainFm* f = Open();
    f->F_Order->SetItemIndex(4);
    SelectRows(f->FList, {1, 0}); // Crystal SS10, SS6
    f->ReadStoneFilter();
    // Choice 4 of the box reaches the tools as order 2, while choice 3 is passed on as 3.
    EXPECT_EQ(StoneFilter.Order, 2);
    // The largest of the two stones keeps its place, which leaves the other nothing to change
    // with, so the result is the sorted 1, 2.
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{1, 2}));
    SelectRows(f->FList, {0, 1, 2, 3, 4, 5});
    // Order 0 does not shuffle, which gives the sorted list that the expected shuffles start from.
    f->F_Order->SetItemIndex(0);
    f->ReadStoneFilter();
    const std::vector<int32_t> sorted = FilterIDs();
    ASSERT_EQ(sorted.size(), 6u);
    EXPECT_EQ(StoneFilter.Stone[5].D, 3.9);
    f->F_Order->SetItemIndex(4);
    for (uint32_t seed : {1u, 7u, 12345u, 99999u}) {
        SCOPED_TRACE(seed);
        // For i from 0 to 4, entry i changes places with entry Random(4), so the largest stone,
        // the sixth, never moves.
        rtl::RandSeed = seed;
        std::vector<int32_t> expected = sorted;
        // Random(4) gives 0 to 3, so entry 4 moves only at the last step and entry 5 is never
        // touched.
        for (std::size_t i = 0; i <= 4; ++i) std::swap(expected[i], expected[rtl::Random(4)]);
        // Working out the expected list has used up five random numbers, so the seed is set again.
        // ReadStoneFilter must draw its numbers in the same order and number to match.
        rtl::RandSeed = seed;
        f->ReadStoneFilter();
        EXPECT_EQ(StoneFilter.Order, 2);
        EXPECT_EQ(FilterIDs(), expected);
        EXPECT_NE(FilterIDs(), sorted) << "a shuffle that moves something";
    }
}

TEST_F(StoneLists, SelectionEnablesOrderAndShowsThePicture) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    SelectRows(f->FList, {0, 2});
    // An order needs at least two stones, so the box is enabled for two rows and disabled for one.
    EXPECT_TRUE(f->F_Order->Enabled());
    // Row 0 alone would show its picture; with a second row selected no picture is shown, whether
    // the graphic is missing or just empty.
    EXPECT_TRUE(f->Image4->Picture()->Graphic() == nullptr || f->Image4->Picture()->Graphic()->Empty());
    SelectRows(f->FList, {0}); // Red, with a picture
    EXPECT_FALSE(f->F_Order->Enabled());
    ASSERT_NE(f->Image4->Picture()->Graphic(), nullptr);
    QImage shown = f->Image4->Picture()->Graphic()->ToImage();
    EXPECT_GT(qRed(shown.pixel(shown.width() / 2, shown.height() / 2)), 200);
    // Blue, without one, chosen in one step as a click does: the picture stays.
    QTreeView* view = f->FList->QtReportView();
    // SelectRows would empty the selection first, and that clears the picture, as the last step
    // shows. ClearAndSelect goes from Red to Blue with no empty state between them.
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(f->FList->RowSelected(2));
    ASSERT_NE(f->Image4->Picture()->Graphic(), nullptr);
    EXPECT_GT(qRed(f->Image4->Picture()->Graphic()->ToImage().pixel(5, 5)), 200);
    SelectRows(f->FList, {}); // no row: cleared
    EXPECT_EQ(f->Image4->Picture()->Graphic(), nullptr);
}

TEST_F(StoneLists, TheFavouritesPageIsReadWhenActive) {
    MarkFavorite(BlueSmall);
    MarkFavorite(RedBig);
    TGL2MainFm* f = Open();
    // These rows stay selected on the other page, so the checks below would find stones 1 and 2 if
    // the wrong list were read.
    SelectRows(f->FList, {0, 1});
    f->PageControl3->SetActivePage(f->TabFavoriteStones);
    SelectRows(f->FavList, {0, 1});
    EXPECT_TRUE(f->F_Order->Enabled());
    f->ReadStoneFilter();
    // The favourites rows are RedBig and BlueSmall in catalog order, whatever series is picked;
    // sorted by diameter the 2 mm BlueSmall comes first.
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{BlueSmall, RedBig}));
    SelectRows(f->FavList, {1});
    EXPECT_FALSE(f->F_Order->Enabled());
}

TEST_F(StoneLists, PictureWindowGetsEveryNewChoice) {
    // Stands in for an open picture window. The test never calls ReadStoneFilter, so the IDs below
    // can only come from the selection change itself.
    GL2MainTools.PictureWindowOpen = [] { return true; };
    TGL2MainFm* f = Open();
    SelectRows(f->FList, {2});
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{3}));
    SelectRows(f->FList, {3, 4});
    EXPECT_EQ(FilterIDs(), (std::vector<int32_t>{4, 5}));
}

TEST_F(StoneLists, RefillKeepsChoicesByTextAndFallsBack) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    f->FSizes->SetItemIndex(2);  // "Small , 2"
    f->FColors->SetItemIndex(2); // "Blue"
    // The boxes are emptied and filled anew, so the choices are looked up by their text and not by
    // a remembered index.
    f->FillFilterBoxes();
    EXPECT_EQ(f->FSeries->Text(), u"Second");
    EXPECT_EQ(f->FSizes->ItemIndex(), 2);
    EXPECT_EQ(f->FColors->ItemIndex(), 2);
    // The size's diameter changes, so its text is gone: "All"; the colour is kept.
    TOneSize small = StonesLib->GetSize(StonesLib->GetSizeByStoneID(RedSmall).Index);
    // The entry becomes "Small , 2.5", so the remembered "Small , 2" finds no match even though
    // the stone size is still there.
    small.D = 2.5;
    StonesLib->SetSize(small.Index, small);
    f->FillFilterBoxes();
    EXPECT_EQ(f->FSizes->ItemIndex(), 0);
    EXPECT_EQ(f->FColors->ItemIndex(), 2);
    // A renamed series falls back to the first.
    TOneSeries second = StonesLib->GetSeries(1);
    second.Name = rtl::ShortString("Renamed");
    StonesLib->SetSeries(1, second);
    f->FillFilterBoxes();
    // "Second" is no longer among the entries, so the first series is taken and the size box
    // starts at "All" for it.
    EXPECT_EQ(f->FSeries->ItemIndex(), 0);
    EXPECT_EQ(f->FSizes->ItemIndex(), 0);
}

TEST_F(StoneLists, UnitBoxSwitchesTheLengthFields) {
    TGL2MainFm* f = Open();
    f->ACF_dx->SetValue(25.4);
    f->erUnits->SetItemIndex(2);
    f->erUnits->Change();
    EXPECT_EQ(f->ACF_dx->Text(), u"1.0000");
    // Only the text follows the unit. The value stays in millimetres, so switching units loses
    // nothing to rounding.
    EXPECT_EQ(f->ACF_dx->Value(), 25.4);
    EXPECT_EQ(f->ACF_ContourSteps->Text(), u"1"); // a count keeps its text
    f->erUnits->SetItemIndex(1);
    f->erUnits->Change();
    // 25.4 / 1000 = 0.0254, shown with five decimals here, against four for inches and two for
    // millimetres.
    EXPECT_EQ(f->ACF_dx->Text(), u"0.02540");
    f->erUnits->SetItemIndex(0);
    f->erUnits->Change();
    EXPECT_EQ(f->ACF_dx->Text(), u"25.40");
}
