// What the main window keeps: Conf.ini written when it closes and restored when it opens, the
// favourites file, and damaged or unwritable files.
#include "MainWinFixtures.h"

#include "common/SaveFailures.h"
#include "common/TestRoot.h"

#include "rtl/IniFiles.h"
#include "tools/ModuleUnits.h"

#include <filesystem>
#include <optional>

using namespace mainwintest;
using namespace vcl;

using MainWindowSettings = MainWinTest;

TEST_F(MainWindowSettings, ClosingWritesTheSettingsAndTheNextOpeningRestoresThem) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    f->FSizes->SetItemIndex(1); // "Big , 3"
    f->FSizes->Change();
    // The stored row is an index into the filtered list. Row 1 is BlueBig only while series and
    // size are narrowed like this, so reopening has to refill the rows before it selects one.
    ASSERT_EQ(RowIDs(f->FList), (std::vector<int32_t>{RedBig, BlueBig}));
    SelectRows(f->FList, {1});
    f->ACF_dx->SetValue(25.4);
    f->FL6F_MethodParameter->SetValue(7);
    f->ACF_StoneOnLine->SetChecked(true);
    f->F_Rotate90->SetChecked(true);
    f->F_Order->SetItemIndex(3);
    f->erUnits->SetItemIndex(2);
    f->FL5F_Style2->SetChecked(true);
    f->ToggleVerticalWindow->Click();
    f->SetLeft(100);
    f->SetTop(120);
    f->SetTag(77); // marks this instance
    CloseWindow();

    EXPECT_EQ(ConfValue(u"Form", u"Left"), u"100");
    EXPECT_EQ(ConfValue(u"Form", u"Top"), u"120");
    // One click took the window from its 582 wide view to the tall one, and that is stored as 0;
    // reading the 0 back gives the 290 by 794 window checked below.
    EXPECT_EQ(ConfValue(u"Form", u"GLFormPortrait"), u"0");
    EXPECT_EQ(ConfValue(u"Filter", u"FList"), u"1");
    EXPECT_EQ(ConfValue(u"Filter", u"FSeries"), u"1");
    EXPECT_EQ(ConfValue(u"Filter", u"FSizes"), u"1");
    EXPECT_EQ(ConfValue(u"Filter", u"F_Order"), u"3");
    EXPECT_EQ(ConfValue(u"Filter", u"F_Rotate90"), u"1");
    EXPECT_EQ(ConfValue(u"Filter", u"erUnits"), u"2");
    // The length is stored in millimetres although unit 2, inches, is chosen. The next window
    // shows 25.4 / 25.4 = 1.0000 and still holds 25.4 as its value.
    EXPECT_EQ(ConfValue(u"Line", u"ACF_dx"), u"25.4");
    EXPECT_EQ(ConfValue(u"Line", u"ACF_StoneOnLine"), u"1");
    EXPECT_EQ(ConfValue(u"Fill", u"FL6F_MethodParameter"), u"7");
    EXPECT_EQ(ConfValue(u"Fill", u"FL5F_Style2"), u"1");
    // A field that the test never touched is written too, with the value it had.
    EXPECT_EQ(ConfValue(u"Edit", u"EDF_RemoveIntersectionsValue"), u"0");

    TGL2MainFm* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Tag(), 0); // a new window, not the hidden one
    // A stored position other than 0, 0 is used as it is; the next test has the 0, 0 case.
    EXPECT_EQ(g->Position(), poDesigned);
    EXPECT_EQ(g->Left(), 100);
    EXPECT_EQ(g->Top(), 120);
    EXPECT_EQ(g->ClientWidth(), 290);
    EXPECT_EQ(g->ClientHeight(), 794);
    EXPECT_EQ(g->FSeries->Text(), u"Second");
    EXPECT_EQ(g->FSizes->ItemIndex(), 1);
    // Checked before the row index, because index 1 means the same stone only if the filtered rows
    // came back the same.
    EXPECT_EQ(RowIDs(g->FList), (std::vector<int32_t>{RedBig, BlueBig}));
    EXPECT_EQ(g->FList->ItemIndex(), 1);
    EXPECT_EQ(g->FList->SelCount(), 1);
    EXPECT_EQ(g->ACF_dx->Value(), 25.4);
    EXPECT_EQ(g->ACF_dx->Text(), u"1.0000"); // the restored unit, inches, is shown at once
    EXPECT_TRUE(g->ACF_StoneOnLine->Checked());
    // Restoring the check box must also bring the state of the fields that depend on it: with
    // ACF_StoneOnLine checked, the gap and the contour direction are disabled while the spacing
    // stays usable.
    EXPECT_FALSE(g->ACF_gap->Enabled());
    EXPECT_FALSE(g->ACF_ContourDirection->Enabled());
    EXPECT_TRUE(g->ACF_dx->Enabled());
    EXPECT_TRUE(g->F_Rotate90->Checked());
    EXPECT_EQ(g->F_Order->ItemIndex(), 3);
    EXPECT_TRUE(g->FL5F_Style2->Checked());
    EXPECT_FALSE(g->FL5F_Style1->Checked());
    EXPECT_EQ(g->FL6F_MethodParameter->Value(), 7);
}

TEST_F(MainWindowSettings, StoredCornerPositionMeansCentred) {
    // Written after SetUp has initialised the units, which is early enough because the settings
    // are read when the window opens.
    WriteKespFile("ini/Glintor/Conf.ini", "[Form]\nLeft=0\nTop=0\n");
    EXPECT_EQ(Open()->Position(), poScreenCenter);
}

TEST_F(MainWindowSettings, ClosingWithoutASelectedRowKeepsTheStoredRow) {
    WriteKespFile("ini/Glintor/Conf.ini", "[Filter]\nFList=4\n");
    TGL2MainFm* f = Open();
    EXPECT_TRUE(f->FList->RowSelected(4));
    // With no row selected, the closing leaves the FList key alone and does not store a -1, so the
    // 4 from the file survives.
    f->FList->ClearSelection();
    CloseWindow();
    EXPECT_EQ(ConfValue(u"Filter", u"FList"), u"4");
}

TEST_F(MainWindowSettings, DamagedSettingsGiveTheDefaults) {
    // What cannot be read keeps the designed default; a number that can be read is held in the
    // field's range; the stored row is selected only when it is a row of the list.
    const struct {
        const char* Text;
        double Spacing, ContourSteps;
        int32_t Row; // the selected row, -1 for none
    } cases[] = {
        {"[Form]\nLeft=abc\nTop=\nGLFormPortrait=yes\n[Filter]\nFList=-3\nFSeries=77\nF_Order=-9\nerUnits=x\n"
         "F_DrawStones=maybe\n[Line]\nACF_dx=two\nACF_ContourSteps=1e9\nACF_ContourDirection=5\n",
         2, 100, -1},
        {"\xff\xfe\x00garbage\n\n[[[\n=\n[Filter\nFList=999999\n", 2, 1, 0}, // no [Filter] section
        {"[Filter]\nFList=999\n[Line]\nACF_dx=-5\n", 0, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Takes the place of the Conf.ini that the previous round's closing wrote, so no good
        // value carries over into this case.
        WriteKespFile("ini/Glintor/Conf.ini", c.Text);
        TGL2MainFm* f = Open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Position(), poScreenCenter);
        EXPECT_EQ(f->ClientWidth(), 582) << "the horizontal view";
        EXPECT_EQ(f->FSeries->ItemIndex(), 0);
        EXPECT_EQ(f->F_Order->ItemIndex(), 0);
        EXPECT_EQ(f->erUnits->ItemIndex(), 0);
        EXPECT_TRUE(f->F_DrawStones->Checked());
        // "two" cannot be read, so the designed 2 stays; -5 can be read and is raised to the
        // field's minimum, 0.
        EXPECT_EQ(f->ACF_dx->Value(), c.Spacing);
        // 1e9 is a readable number above the range, so it is lowered to 100 and not replaced by
        // the default 1.
        EXPECT_EQ(f->ACF_ContourSteps->Value(), c.ContourSteps);
        EXPECT_EQ(f->ACF_ContourDirection->ItemIndex(), 0);
        // -3 and 999 are readable but are not rows of the list, so nothing is selected; they are
        // not moved to the nearest row.
        EXPECT_EQ(f->FList->SelCount(), c.Row < 0 ? 0 : 1);
        if (c.Row >= 0) {
            EXPECT_TRUE(f->FList->RowSelected(c.Row));
        }
        // Closing in each round makes the next Open build a new window, which reads the next file.
        CloseWindow();
    }
}

TEST_F(MainWindowSettings, FavouritesAreReadAtOpeningAndWrittenOnlyAtClosing) {
    WriteKespFile("ini/Glintor/Favorite.cat", FavoriteBytes({BlueSmall, 2}));
    TGL2MainFm* f = Open();
    // In catalog list order, whatever the file's order.
    EXPECT_EQ(RowIDs(f->FavList), (std::vector<int32_t>{2, BlueSmall}));

    // This is a local copy of the stone; the mark reaches the library only through SetStonebyID.
    TOneStone stone = StonesLib->GetStonebyID(HiddenStone);
    stone.ShowInFavorite = true;
    StonesLib->SetStonebyID(HiddenStone, stone);
    f->FillFavoriteRows();
    // Refilling the rows changes the list on the screen only. The file still has its first order,
    // 104 before 2, which shows that it was not rewritten.
    EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), FavoriteBytes({BlueSmall, 2}));
    CloseWindow();
    // Closing writes the marked stones in catalog order, so 104, 2 becomes 2, 104, followed by the
    // newly marked 105.
    EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), FavoriteBytes({2, BlueSmall, HiddenStone}));
}

TEST_F(MainWindowSettings, UnloadingWithTheWindowOpenWritesNothing) {
    TGL2MainFm* f = Open();
    f->ACF_dx->SetValue(9);
    TOneStone stone = StonesLib->GetStonebyID(3);
    stone.ShowInFavorite = true;
    StonesLib->SetStonebyID(3, stone);
    // Unloads the module without closing the window first. Both a setting and a favourite have
    // been changed by now, so there would be something to save.
    ModuleUnits::FinalizeModule();
    EXPECT_EQ(GL2MainFm, nullptr);
    EXPECT_FALSE(KespPathExists("ini/Glintor/Conf.ini"));
    EXPECT_FALSE(KespPathExists("ini/Glintor/Favorite.cat"));
    // TearDown finalises the module again, so the units are initialised once more to give it
    // something to finalise.
    ModuleUnits::InitializeModule();
}

TEST_F(MainWindowSettings, DamagedFavouritesKeepWhatWasReadBeforeTheDamage) {
    struct Case {
        std::string Bytes;
        std::vector<int32_t> Rows;
    };
    const Case cases[] = {
        {FavoriteBytes({3, BlueBig}) + "\x01\x02", {3, BlueBig}}, // a length that is not a multiple of 4
        {FavoriteBytes({3, 999, BlueBig}), {3}},                  // an ID no longer in the catalog
        {FavoriteBytes({-1, 3}), {}},
        {"", {}},
    };
    // Reading goes ID by ID and stops at the first that is cut short or unknown, keeping the marks
    // made so far. In the first case ten bytes hold two whole IDs and two bytes over; in the
    // second, 999 also costs the BlueBig after it.
    for (const Case& c : cases) {
        WriteKespFile("ini/Glintor/Favorite.cat", c.Bytes);
        // The marks live in StonesLib and outlast the window, so those of the previous round are
        // cleared, or they would show up among this round's rows.
        for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
            TOneStone s = StonesLib->GetStone(i);
            s.ShowInFavorite = false;
            StonesLib->SetStone(i, s);
        }
        TGL2MainFm* f = Open();
        EXPECT_EQ(RowIDs(f->FavList), c.Rows);
        CloseWindow();
        // Only what is marked is written back: the stones after a bad ID are lost.
        EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), FavoriteBytes(c.Rows));
    }
}

TEST_F(MainWindowSettings, FavouritesAreWrittenEvenWhenTheSettingsCannotBe) {
    // A folder in the file's place makes the write fail even for a user whom file permissions do
    // not stop.
    std::filesystem::create_directories(kesptest::CaseRoot() +
                                        "/ini/Glintor/Conf.ini"); // a folder, not a file
    std::u16string reported;
    Application->OnException = [&](TObject*, const std::exception& e) { reported = rtl::FromUtf8(e.what()); };
    TGL2MainFm* f = Open();
    TOneStone stone = StonesLib->GetStonebyID(RedBig);
    stone.ShowInFavorite = true;
    StonesLib->SetStonebyID(RedBig, stone);
    CloseWindow();
    // The handler refers to a local variable of this test while Application outlives it, so it is
    // removed before the test ends.
    Application->OnException = nullptr;
    EXPECT_FALSE(reported.empty());
    // The failed write must not keep the window open: it is hidden all the same, and f still names
    // it.
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), FavoriteBytes({RedBig}));
}

// A favourites file that cannot be written is reported as the settings are, and the file that was
// there stays whole; when the settings fail too, one report names both files.
TEST_F(MainWindowSettings, AFavouritesFileThatCannotBeWrittenIsReportedAndKept) {
    struct Case {
        const char* Name;
        bool SettingsFail;
    } cases[] = {{"FolderInTheWay", false}, {"FileSizeLimit", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first round leaves a folder under this name, which would stop the second round from
        // writing its file there.
        std::filesystem::remove_all(kesptest::CaseRoot() + "/ini/Glintor/Favorite.cat");
        const bool limited = std::string(c.Name) == "FileSizeLimit";
        if (limited) {
            WriteKespFile("ini/Glintor/Favorite.cat", FavoriteBytes({3}));
            Open();
            CloseWindow(); // a Conf.ini to keep
        } else {
            // The inner folder x keeps Favorite.cat from being an empty folder, which a plain
            // remove could clear out of the way.
            std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/Favorite.cat/x");
        }
        // Read back after the closing above, because that closing rewrote the file from all the
        // marks in StonesLib, those left by the first round included. The content is therefore not
        // simply the single ID 3.
        const std::string favorites = limited ? ReadKespFile("ini/Glintor/Favorite.cat") : "";
        const std::string conf =
            KespPathExists("ini/Glintor/Conf.ini") ? ReadKespFile("ini/Glintor/Conf.ini") : "";
        // The reports are collected in a list, so that two separate reports could be told from one
        // that names both files.
        std::vector<std::u16string> reported;
        Application->OnException = [&](TObject*, const std::exception& e) {
            reported.push_back(rtl::FromUtf8(e.what()));
        };
        TGL2MainFm* f = Open();
        f->ACF_dx->SetValue(4);
        for (int32_t id : {RedBig, BlueSmall}) {
            TOneStone stone = StonesLib->GetStonebyID(id);
            stone.ShowInFavorite = true;
            StonesLib->SetStonebyID(id, stone);
        }
        {
            // The limit exists only in the second case and only while the window closes. It ends
            // with this block, before the checks and anything that later has to write a file.
            std::optional<kesptest::FileSizeLimit> limit;
            if (limited) limit.emplace(4);
            CloseWindow();
        }
        Application->OnException = nullptr;
        // An ASSERT, because the next lines read reported[0].
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(u"Favorite.cat"), std::u16string::npos) << rtl::ToUtf8(reported[0]);
        EXPECT_EQ(reported[0].find(u"Conf.ini") != std::u16string::npos, c.SettingsFail);
        if (limited) {
            EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), favorites);
            EXPECT_EQ(ReadKespFile("ini/Glintor/Conf.ini"), conf);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(kesptest::CaseRoot() + "/ini/Glintor/Favorite.cat/x"));
            // The settings are still saved when only the favourites fail.
            EXPECT_EQ(ConfValue(u"Line", u"ACF_dx"), u"4");
        }
        // The exact list of names also shows that no temporary or partial file stays behind. The
        // img folder comes from AddSecondSeries.
        EXPECT_EQ(kesptest::FolderNames(kesptest::CaseRoot() + "/ini/Glintor"),
                  (std::vector<std::string>{"Conf.ini", "Favorite.cat", "img"}));
    }
}
