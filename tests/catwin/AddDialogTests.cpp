// The add and edit dialog through the editor's buttons: series, sizes and colours added and edited,
// cancelled and refused, the hex colour, the colour chart and the factory pictures.
#include "CatwinTestSupport.h"

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "vcl/Vcl.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <filesystem>

using namespace vcl;
using namespace catwintest;
using kesptest::PressButton;

namespace {

using AddDialogTest = CatwinTest;

// Runs the editor, chooses the Pearl series and hands the editor to `body`.
void InPearl(const std::function<void(TGL2UserCatFm*)>& body) {
    // The body runs while the editor is open. It may close the editor itself, so Close is pressed
    // only while no modal result is set.
    RunEditor([&](TGL2UserCatFm* e) {
        ClickRow(e->FSeries, SeriesRow(e, PearlID));
        body(e);
        if (e->ModalResult() == mrNone) PressButton(e, "Close");
    });
}

// Tests compare the result with a list of one group, which checks in one step that the right group
// shows and the other two are hidden. The casts give the three pointers one type, which the braced
// list needs.
std::vector<TControl*> VisibleGroups(TGL2UserCatAddFm* d) {
    std::vector<TControl*> out;
    for (TControl* g : {static_cast<TControl*>(d->SeriesGroupBox), static_cast<TControl*>(d->SizeGroupBox),
                        static_cast<TControl*>(d->ColorGroupBox)})
        if (g->Visible()) out.push_back(g);
    return out;
}

} // namespace

TEST_F(AddDialogTest, AddingASeriesTakesNameAndType) {
    // An empty Name leaves the text the dialog opens with, and "-" clears it. The first two cases
    // add series 3 and 4, the third is cancelled, and the fourth is confirmed with OK but refused
    // for its empty name.
    struct Case {
        std::u16string Name;
        int32_t Type; // -1: left as it opens
        bool Ok;
        bool Added;
    } cases[] = {
        {u"", -1, true, true},
        {u"Custom one", 3, true, true},
        {u"Star", 1, false, false},
        {u"-", -1, true, false}, // the name emptied
    };
    // This is both the number of rows and the highest ID, which agree because the series IDs run
    // from 1 without a gap. A cancelled or refused case must leave both as they are.
    int32_t expectedSeries = 2;
    for (const Case& c : cases) {
        RunEditor([&](TGL2UserCatFm* e) {
            WithDialog([&] { Press(e->AddSerBtn); },
                       [&](TGL2UserCatAddFm* d) {
                           EXPECT_EQ(VisibleGroups(d), std::vector<TControl*>{d->SeriesGroupBox});
                           EXPECT_EQ(d->SeriesGroupBox->Left(), 6);
                           // The client area follows the group that is shown: its size plus 12
                           // across and 55 down. The colour group, 674 by 263, is checked with the
                           // same margins further on.
                           EXPECT_EQ(d->ClientWidth(), 243 + 12);
                           EXPECT_EQ(d->ClientHeight(), 84 + 55);
                           EXPECT_EQ(d->SeriesName->Text(), u"New Series");
                           EXPECT_EQ(d->SeriesType->ItemIndex(), 0);
                           EXPECT_EQ(d->SeriesType->Items()->Count(), 4);
                           if (c.Name == u"-")
                               d->SeriesName->SetText(u"");
                           else if (!c.Name.empty())
                               d->SeriesName->SetText(c.Name);
                           if (c.Type >= 0) d->SeriesType->SetItemIndex(c.Type);
                           PressButton(d, c.Ok ? "OK" : "Cancel");
                       });
            EXPECT_EQ(e->FSeries->Items()->Count(), expectedSeries + (c.Added ? 1 : 0));
            // Adding a series leaves no row selected, so a test that goes on in the same editor
            // must choose a series first.
            EXPECT_EQ(e->FSeries->SelCount(), 0);
            PressButton(e, "Close");
        });
        if (!c.Added) continue;
        ++expectedSeries;
        // A new series goes to the end of the library's list, so the last index finds it.
        const TOneSeries s = StonesLib->GetSeries(StonesLib->SeriesCount() - 1);
        EXPECT_EQ(s.ID, expectedSeries);
        EXPECT_EQ(s.Name.ToUnicode(), c.Name.empty() ? u"New Series" : c.Name);
        EXPECT_EQ(s.Type_, c.Type < 0 ? 0 : c.Type);
    }
    EXPECT_EQ(StonesLib->SeriesCount(), 4);
}

TEST_F(AddDialogTest, EditingASeriesRefreshesItsRowUntilTheListIsFilledAgain) {
    InPearl([](TGL2UserCatFm* e) {
        // The first function opens the dialog and the second works in it. What follows the call
        // sees the editor after the dialog has closed.
        WithDialog([&] { Press(e->EdtSerBtn); },
                   [](TGL2UserCatAddFm* d) {
                       EXPECT_EQ(d->SeriesGroupBox->Caption(), u"Add series");
                       EXPECT_EQ(d->SeriesName->Text(), u"Pearl");
                       EXPECT_EQ(d->SeriesType->ItemIndex(), 1);
                       d->SeriesName->SetText(u"Pearls");
                       d->SeriesType->SetItemIndex(2);
                       PressButton(d, "OK");
                   });
        // The row is looked up by the series ID, so the test does not depend on the order in which
        // the editor lists the series.
        TListItem* row = e->FSeries->Items()->Item(SeriesRow(e, PearlID));
        EXPECT_EQ(row->Caption, u"Pearls");
        EXPECT_EQ(row->SubItems[0], u"square");
        EXPECT_EQ(e->FSizes->Items()->Count(), 2); // the other lists stay
        // Stone names follow at the next sort only.
        EXPECT_EQ(StonesLib->GetStonebyID(129).Name, u"White, P3, Pearl");
        // Filling the list builds the rows anew from the library, where the type is now 2, listed
        // as a rectangle.
        e->FillSeriesList();
        EXPECT_EQ(e->FSeries->Items()->Item(SeriesRow(e, PearlID))->SubItems[0], u"rectangle");
    });
    const TOneSeries s = StonesLib->GetSeries(SeriesIndex(PearlID));
    EXPECT_EQ(s.Name.ToUnicode(), u"Pearls");
    EXPECT_EQ(s.Type_, 2);
}

TEST_F(AddDialogTest, AddingSizesKeepsValuesAboveZeroAndAtMost1000) {
    // A Value of -1 leaves the dialog's own 2.0. A diameter of 0 is refused even with OK, while
    // 2000 is not refused but stored as the upper limit, 1000.
    struct Case {
        double Value;
        bool Added;
        double Stored;
    } cases[] = {{-1, true, 2.0}, {0, false, 0}, {2000, true, 1000}, {4.25, true, 4.25}};
    // Each size is removed again after its checks, but its ID is not reused: the three added sizes
    // get 11, 12 and 13, and the refused one uses none.
    int32_t nextID = 11;
    for (const Case& c : cases) {
        InPearl([&](TGL2UserCatFm* e) {
            WithDialog([&] { Press(e->AddSizBtn); },
                       [&](TGL2UserCatAddFm* d) {
                           EXPECT_EQ(VisibleGroups(d), std::vector<TControl*>{d->SizeGroupBox});
                           EXPECT_EQ(d->SizeName->Text(), u"New size");
                           EXPECT_DOUBLE_EQ(d->SizeD->Value(), 2.0);
                           if (c.Value >= 0) d->SizeD->SetValue(c.Value);
                           PressButton(d, "OK");
                       });
            const int32_t rows = e->FSizes->Items()->Count();
            EXPECT_EQ(rows, c.Added ? 3 : 2);
            // The last row is selected and its stones listed (a new size has none).
            EXPECT_TRUE(e->FSizes->RowSelected(rows - 1));
            EXPECT_EQ(e->FSizes->SelCount(), 1);
            // This leaves only the body, so InPearl still closes the editor. The matching check
            // below then skips the ID test for the refused case.
            if (!c.Added) return;
            // The expected text goes through FloatToStr too, so the comparison holds whatever
            // decimal separator is in use.
            EXPECT_EQ(e->FSizes->Items()->Item(2)->SubItems[0], rtl::FloatToStr(c.Stored));
            EXPECT_EQ(e->FList->Items()->Count(), 0);
            ClickRow(e->FSizes, 2);
            Press(e->RemSizBtn); // the next case starts from two sizes again
        });
        if (!c.Added) continue;
        EXPECT_EQ(StonesLib->SizesListMaxID(), nextID++);
    }
}

TEST_F(AddDialogTest, EditingASize) {
    InPearl([](TGL2UserCatFm* e) {
        // Row 1 is P5. The double click below must open the same dialog as the edit button, which
        // the loop further down uses.
        ClickRow(e->FSizes, 1);
        WithDialog([&] { e->FSizes->DblClick(); },
                   [](TGL2UserCatAddFm* d) {
                       EXPECT_EQ(d->SizeName->Text(), u"P5");
                       EXPECT_DOUBLE_EQ(d->SizeD->Value(), 5);
                       d->SizeName->SetText(u"P6");
                       d->SizeD->SetValue(6);
                       PressButton(d, "OK");
                   });
        EXPECT_EQ(e->FSizes->Items()->Item(1)->Caption, u"P6");
        EXPECT_EQ(e->FSizes->Items()->Item(1)->SubItems[0], u"6");
        // Cancel and a value of 0 change nothing.
        for (const char* how : {"Cancel", "zero"}) {
            // Both rounds also type the name P9. If a refused diameter still let the name through,
            // the final check for P6 would fail.
            WithDialog([&] { Press(e->EdtSizBtn); },
                       [how](TGL2UserCatAddFm* d) {
                           d->SizeName->SetText(u"P9");
                           d->SizeD->SetValue(std::string(how) == "zero" ? 0 : 9);
                           PressButton(d, std::string(how) == "zero" ? "OK" : "Cancel");
                       });
        }
    });
    // The library is read after the editor has closed, and the size is found by its ID, which
    // editing does not change.
    const TOneSize size = StonesLib->GetSize(SizeIndex(P5ID));
    EXPECT_EQ(size.Name.ToUnicode(), u"P6");
    EXPECT_EQ(size.D, 6);
}

TEST_F(AddDialogTest, AddingAColourWithTheFactoryPictureAndAHexColour) {
    InPearl([](TGL2UserCatFm* e) {
        WithDialog([&] { Press(e->AddColBtn); },
                   [e](TGL2UserCatAddFm* d) {
                       EXPECT_FALSE(e->isVisible()); // the editor steps aside
                       EXPECT_EQ(VisibleGroups(d), std::vector<TControl*>{d->ColorGroupBox});
                       EXPECT_EQ(d->ClientWidth(), 674 + 12);
                       EXPECT_EQ(d->ClientHeight(), 263 + 55);
                       EXPECT_EQ(d->PageControl1->ActivePage(), d->TabSheet2);
                       EXPECT_EQ(d->ColorName->Text(), u"New Color");
                       EXPECT_EQ(d->ColColorHex->Text(), u"FFFFFF");
                       // The factory's 16 pictures; the second is chosen.
                       ASSERT_EQ(d->ListView1->Items()->Count(), FactoryColors);
                       EXPECT_EQ(d->ImageList1->Count(), FactoryColors);
                       EXPECT_EQ(d->ListView1->Items()->Item(0)->Caption, u"Clear");
                       EXPECT_EQ(d->ListView1->Items()->Item(1)->SubItems[0], u"JpgImage_2");
                       EXPECT_EQ(d->ListView1->ItemIndex(), 1);
                       // EditedColor is shared with the dialog, which writes each choice to it at
                       // once, so the test can read it while the dialog is still open. Nothing
                       // reaches the library before OK.
                       EXPECT_EQ(EditedColor.JPGName.ToUnicode(), u"JpgImage_2");
                       ASSERT_NE(d->Image1->Picture()->Graphic(), nullptr);
                       EXPECT_EQ(d->Image1->Picture()->Width(), 120);
                       // Another factory picture by a click.
                       d->PageControl1->SetActivePage(d->TabSheet1);
                       Settle();
                       // Rows count from 0 and the picture names from 1, so row 3 is JpgImage_4.
                       ClickRow(d->ListView1, 3);
                       EXPECT_EQ(EditedColor.JPGName.ToUnicode(), u"JpgImage_4");
                       // The text has the same byte order as the number, with red lowest, so
                       // "0000FF" is 255. Read in the web order of red, green, blue it would be
                       // blue.
                       d->ColColorHex->SetText(u"0000FF"); // blue, green, red: red
                       EXPECT_EQ(EditedColor.Color, 255);
                       // The swatch is filled with the colour inside a black border, so one point
                       // is taken from the inside and one from the corner.
                       EXPECT_EQ(d->ColColor->Canvas()->Pixels(25, 10), RGBColor(255, 0, 0));
                       EXPECT_EQ(d->ColColor->Canvas()->Pixels(0, 0), clBlack);
                       d->ColorName->SetText(u"Ruby");
                       PressButton(d, "OK");
                   });
        EXPECT_TRUE(e->isVisible());
        ASSERT_EQ(Captions(e->FColors), (std::vector<std::u16string>{u"White", u"Rose", u"Ruby"}));
        EXPECT_TRUE(e->FColors->RowSelected(2));
        // The editor keeps one swatch picture per listed colour, so the list of pictures must grow
        // along with the rows.
        EXPECT_EQ(e->ImageList1->Count(), 3);
    });
    const TOneColor c = StonesLib->GetColor(StonesLib->ColorsCount() - 1);
    // The factory has 16 colours and Pearl has two of its own, so the next ID is 19.
    EXPECT_EQ(c.ID, 19);
    EXPECT_EQ(c.SeriesID, PearlID);
    EXPECT_EQ(c.Name.ToUnicode(), u"Ruby");
    EXPECT_EQ(c.Color, 255);
    EXPECT_EQ(c.JPGName.ToUnicode(), u"JpgImage_4");
    EXPECT_TRUE(c.UseToGetColor);
}

TEST_F(AddDialogTest, HexTextThatIsNoNumberGivesWhite) {
    WithDialog([] { AddColorDialog(PearlID); },
               [](TGL2UserCatAddFm* d) {
                   for (const char16_t* text : {u"GG0000", u"", u"12 34"}) {
                       // The dialog opens with white, the very colour expected for bad text.
                       // Setting a valid colour first makes sure that the white comes from the bad
                       // text and is not left over.
                       d->ColColorHex->SetText(u"123456");
                       d->ColColorHex->SetText(text);
                       // The message gives the length of the text, which tells the three cases
                       // apart: 6, 0 and 5.
                       EXPECT_EQ(EditedColor.Color, 16777215) << rtl::UnicodeString(text).size();
                       EXPECT_EQ(d->ColColor->Canvas()->Pixels(25, 10), clWhite);
                   }
                   PressButton(d, "Cancel");
               });
    // The dialog was cancelled, so Pearl still has just its two colours beside the factory's.
    EXPECT_EQ(StonesLib->ColorsCount(), FactoryColors + 2);
}

TEST_F(AddDialogTest, TheColourChartPicksTheColourUnderTheCursor) {
    WithDialog([] { AddColorDialog(PearlID); },
               [](TGL2UserCatAddFm* d) {
                   // Select puts the chart in the place of the pages, and the click at the end of
                   // the test brings the pages back.
                   PressButton(d, "Select");
                   Settle();
                   EXPECT_FALSE(d->PageControl1->Visible());
                   ASSERT_TRUE(d->HSVImage->Visible());
                   // Points of the 340 x 240 chart whose colour its layout fixes: the hue runs
                   // from red at the left edge to cyan in the middle, full on the middle row and
                   // black on the top row. Hex text and value read blue, green, red.
                   const struct {
                       TPoint Local;
                       const char16_t* Hex;
                       int32_t Color;
                   } points[] = {{{0, 120}, u"0000FF", 0x0000FF},
                                 {{170, 120}, u"FFFF00", 0xFFFF00},
                                 {{170, 0}, u"000000", 0x000000}};
                   for (const auto& pt : points) {
                       SCOPED_TRACE(rtl::ToUtf8(pt.Hex));
                       const TPoint screen = d->HSVImage->ClientToScreen(pt.Local);
                       // The real cursor and the event are given the same point, so the control
                       // finds the same position whichever of the two it reads.
                       QCursor::setPos(screen.X, screen.Y);
                       QMouseEvent move(QEvent::MouseMove, QPointF(pt.Local.X, pt.Local.Y),
                                        QPointF(screen.X, screen.Y), Qt::NoButton, Qt::NoButton,
                                        Qt::NoModifier);
                       QApplication::sendEvent(d->HSVImage, &move);
                       // Text, value and swatch follow the mouse as it moves, with no button
                       // pressed. The click comes later and only closes the chart.
                       EXPECT_EQ(d->ColColorHex->Text(), pt.Hex);
                       EXPECT_EQ(EditedColor.Color, pt.Color);
                       EXPECT_EQ(d->ColColor->Canvas()->Pixels(25, 10), pt.Color) << "the swatch shows it";
                   }
                   d->HSVImage->Click();
                   EXPECT_FALSE(d->HSVImage->Visible());
                   EXPECT_TRUE(d->PageControl1->Visible());
                   PressButton(d, "Cancel");
               });
}

TEST_F(AddDialogTest, EditingAColourShowsItsPictureAndCancelKeepsIt) {
    InPearl([](TGL2UserCatFm* e) {
        // White's picture is the factory's second: its row is chosen.
        ClickRow(e->FColors, 0);
        WithDialog([&] { e->FColors->DblClick(); },
                   [](TGL2UserCatAddFm* d) {
                       EXPECT_EQ(d->ColorName->Text(), u"White");
                       EXPECT_EQ(d->ColColorHex->Text(), u"F0F0F0");
                       EXPECT_EQ(d->ListView1->ItemIndex(), 1);
                       d->ListView1->SetItemIndex(5);
                       // The row is set from code here, so the click handler is called directly to
                       // take over its picture. Row 5 gives JpgImage_6.
                       d->ListView1Click(d->ListView1);
                       EXPECT_EQ(EditedColor.JPGName.ToUnicode(), u"JpgImage_6");
                       PressButton(d, "Cancel");
                   });
        // EditedColor already held the other picture, but Cancel does not copy it to the library,
        // so White keeps JpgImage_2.
        EXPECT_EQ(StonesLib->GetColor(ColorIndex(WhiteID)).JPGName.ToUnicode(), u"JpgImage_2");
        // Rose's picture is a file: no factory row, the file in the preview.
        ClickRow(e->FColors, 1);
        WithDialog([&] { Press(e->EdtColBtn); },
                   [](TGL2UserCatAddFm* d) {
                       EXPECT_EQ(d->ListView1->SelCount(), 0);
                       EXPECT_EQ(EditedColor.JPGName.ToUnicode(), u"\\rose.jpg");
                       ASSERT_NE(d->Image1->Picture()->Graphic(), nullptr);
                       // The low byte is red and the next one green. The picture is a JPEG, which
                       // does not keep colours exactly, so each may be off by 8.
                       const TColor c = d->Image1->Picture()->Bitmap()->Canvas()->Pixels(60, 60);
                       EXPECT_NEAR(c & 0xFF, 255, 8);
                       EXPECT_NEAR((c >> 8) & 0xFF, 128, 8);
                       d->ColorName->SetText(u"Rosa");
                       d->ColColorHex->SetText(u"00FF00");
                       PressButton(d, "OK");
                   });
        EXPECT_EQ(e->FColors->Items()->Item(1)->Caption, u"Rosa");
        // The swatch has the same index as the row, 1 for this colour. Its middle must show the
        // new green, so the edit has to redraw the picture as well as the caption.
        TBitmap swatch(12, 12);
        e->ImageList1->GetBitmap(1, &swatch);
        EXPECT_EQ(swatch.Canvas()->Pixels(6, 6), RGBColor(0, 255, 0));
    });
    const TOneColor rose = StonesLib->GetColor(ColorIndex(RoseID));
    EXPECT_EQ(rose.Name.ToUnicode(), u"Rosa");
    EXPECT_EQ(rose.Color, 0x00FF00);
    // Only the name and the colour were edited, so OK must keep the picture file and the series
    // that the colour came with.
    EXPECT_EQ(rose.JPGName.ToUnicode(), u"\\rose.jpg");
    EXPECT_EQ(rose.SeriesID, PearlID);
}

TEST_F(AddDialogTest, WithoutTheFactoryLibraryTheFactoryPageIsEmpty) {
    // The dialog reads the pictures from this file when it opens, so without it the list stays
    // empty. The colour then keeps the name JpgImage_1, where the dialog otherwise chooses the
    // second picture, and OK still stores it.
    std::filesystem::remove(kesptest::CaseRoot() + "/lib/GL64.dll");
    WithDialog([] { AddColorDialog(PearlID); },
               [](TGL2UserCatAddFm* d) {
                   EXPECT_EQ(d->ListView1->Items()->Count(), 0);
                   EXPECT_EQ(EditedColor.JPGName.ToUnicode(), u"JpgImage_1");
                   PressButton(d, "OK");
               });
    const TOneColor c = StonesLib->GetColor(StonesLib->ColorsCount() - 1);
    EXPECT_EQ(c.Name.ToUnicode(), u"New Color");
    EXPECT_EQ(c.JPGName.ToUnicode(), u"JpgImage_1");
    EXPECT_EQ(c.Color, 16777215);
}

TEST_F(AddDialogTest, EscClosesTheDialogWithoutStoring) {
    // The dialog opens with a valid name and diameter that OK would store, so the unchanged number
    // of sizes shows that Esc acts as Cancel.
    WithDialog([] { AddSizeDialog(PearlID); },
               [](TGL2UserCatAddFm* d) { kesptest::PressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(StonesLib->SizesCount(), FactorySizes + 2);
}
