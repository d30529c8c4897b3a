// Loading: the factory catalog library, the user catalog files, the default stones of a first run.
#include "common/CatalogFixtures.h"

#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cattest;

namespace {

// Loads catalogs from factory libraries and user files that the tests write first, then checks the
// lists, MaxIDs and stone names that come out. Factory items come first and user items are
// appended. Stones are read from Stones.cat or, if there is none, made from every mix of factory
// series, colour and size. Tests that call LoadFromFile alone look at the lists as read; names and
// lookups by ID need SortCatalog as well. StoneNames and UserSeriesFile are shared helpers for
// comparing names and for a sound Series.cat.
std::vector<std::u16string> StoneNames(const TGlintorLib& lib) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < lib.StonesCount(); ++i) names.push_back(lib.GetStone(i).Name);
    return names;
}

// Series.cat with the user series 4 "Pearl" (star) and 6 "Onyx", stored MaxID 9.
std::string UserSeriesFile() {
    // The stored MaxID of 9 is above the highest ID in the file, 6, so a test can tell whether it
    // was taken from the header or worked out from the entries.
    return Bytes().U8(1).I32(9).I32(2).I32(4).Text("Pearl").I32(1).I32(6).Text("Onyx").I32(0).Str();
}

} // namespace

TEST(CatalogLoad, FactoryCatalogIsRead) {
    WriteFactory(SmallFactory());
    TGlintorLib lib;
    // There is no SortCatalog here. It would set Index on sizes and colours, and the records built
    // below, which leave Index alone, would no longer match.
    lib.LoadFromFile();

    ASSERT_EQ(lib.SeriesCount(), 1);
    EXPECT_EQ(lib.GetSeries(0), Series(1, "Main", 0));
    ASSERT_EQ(lib.SizesCount(), 3);
    // The second value is the series ID: factory sizes and colours carry that of the factory
    // series, here 1.
    EXPECT_EQ(lib.GetSize(0), Size(1, 1, "SS6", 2.0));
    EXPECT_EQ(lib.GetSize(1), Size(2, 1, "SS10", 2.8));
    EXPECT_EQ(lib.GetSize(2), Size(3, 1, "SS16", 3.9));
    ASSERT_EQ(lib.ColorsCount(), 2);
    EXPECT_EQ(lib.GetColor(0), Color(1, 1, "Crystal", 0xF0F0F0, "JpgImage1", true));
    EXPECT_EQ(lib.GetColor(1), Color(2, 1, "Siam", 0x1020C0, "JpgImage2", false));
    ASSERT_EQ(lib.TexturesCount(), 1);
    EXPECT_EQ(lib.GetTexture(0).ID, 7);
    EXPECT_EQ(lib.GetTexture(0).Name.Bytes(), "Sand");
    EXPECT_EQ(lib.GetTexture(0).PNGName.Bytes(), "PngSand");
    ASSERT_EQ(lib.ModelsCount(), 1);
    const TOneModel m = lib.GetModel(0);
    EXPECT_EQ(m.ID, 9);
    EXPECT_EQ(m.Name.Bytes(), "Shirt");
    EXPECT_EQ(m.PNGName.Bytes(), "PngShirt");
    EXPECT_EQ(m.AIName.Bytes(), "AiShirt");
    // A factory library gives no MaxIDs of its own to compare; these are the highest IDs among the
    // items read.
    EXPECT_EQ(lib.SeriesListMaxID(), 1);
    EXPECT_EQ(lib.SizesListMaxID(), 3);
    EXPECT_EQ(lib.ColorsListMaxID(), 2);
}

TEST(CatalogLoad, FirstRunMakesDefaultStonesWithTheSizeFastest) {
    FactoryCatalog f = SmallFactory();
    // The higher ID stands first, so the test can tell list order from ID order in the stones made
    // below.
    f.Series = {{5, u"A"}, {2, u"B"}};
    WriteFactory(f);
    MakeUserFolder();
    WriteUserFile("Series.cat", UserSeriesFile()); // user series get no default stones
    LoadedCatalog c;
    TGlintorLib& lib = c.Lib;

    // Factory sizes and colours belong to the highest factory series.
    EXPECT_EQ(lib.GetSize(0).SeriesID, 5);
    EXPECT_EQ(lib.GetColor(1).SeriesID, 5);
    // Two series, two colours and three sizes give 12 stones. Counting Pearl and Onyx from the
    // user file would give 24.
    ASSERT_EQ(lib.StonesCount(), 2 * 2 * 3);
    int32_t id = 1;
    // The loops repeat the expected order: series as listed in the library, then colour, with size
    // changing fastest. Stone 6 is the last of colour 2 in series 5, since one colour takes three
    // IDs, and stone 7 is the first of series 2.
    for (int32_t s : {5, 2})
        for (int32_t col : {1, 2})
            for (int32_t z : {1, 2, 3}) {
                // IDs run from 1 without gaps, so each default stone sits at its ID minus one.
                const TOneStone st = lib.GetStone(id - 1);
                EXPECT_EQ(st.ID, id);
                EXPECT_EQ(st.SeriesID, s);
                EXPECT_EQ(st.ColorsID, col);
                EXPECT_EQ(st.SizesID, z);
                EXPECT_TRUE(st.ShowInCatalog);
                EXPECT_FALSE(st.ShowInFavorite);
                EXPECT_EQ(st.Price, 0);
                EXPECT_TRUE(st.Memo.IsEmpty());
                ++id;
            }
    EXPECT_EQ(lib.StonesListMaxID(), 12);
    EXPECT_EQ(lib.GetStonebyID(1).Name, u"Crystal, SS6, A");
    EXPECT_EQ(lib.GetStonebyID(6).Name, u"Siam, SS16, A");
    EXPECT_EQ(lib.GetStonebyID(7).Name, u"Crystal, SS6, B");
    EXPECT_FALSE(UserFileExists("Stones.bak"));
}

// Entries of the string table that are missing or are not numbers.
TEST(CatalogLoad, FactoryEntriesMissingOrNotNumbers) {
    struct Case {
        // The number of the string table entry to replace. A number ending in 000 holds a count;
        // the ones ending in 001 belong to the first item.
        uint32_t Entry;
        std::u16string Text; // empty: the entry is missing
        // These functions return nothing, as ASSERT needs: when it fails it only leaves the
        // function it is in.
        std::function<void(const TGlintorLib&)> Check;
    };
    // Each row changes one entry and looks at the field it feeds. Series IDs that cannot be read
    // become -1. Diameters are in hundredths, so 1550 gives 15.5 and a missing one gives -1 / 100
    // = -0.01. Colours are hexadecimal in either letter case and fall back to white, while a plain
    // "0" is a real value and stays black. A flag is true only for 1, and a bad or negative count
    // means an empty list.
    const Case cases[] = {
        {32001, u"", [](const TGlintorLib& l) { EXPECT_EQ(l.GetSeries(0).ID, -1); }},
        {32001, u"x1", [](const TGlintorLib& l) { EXPECT_EQ(l.GetSeries(0).ID, -1); }},
        {22001, u"", [](const TGlintorLib& l) { EXPECT_EQ(l.GetSize(0).D, -0.01); }},
        {22001, u"1550", [](const TGlintorLib& l) { EXPECT_EQ(l.GetSize(0).D, 15.5); }},
        {14001, u"", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0xFFFFFF); }},
        {14001, u"12G456", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0xFFFFFF); }},
        {14001, u"ff00aa", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0xFF00AA); }},
        {14001, u"0", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0); }},
        {14001, u"123456789", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0xFFFFFF); }},
        // Leading zeros do not count against the eight digits a colour value has.
        {14001, u"000ABCDEF", [](const TGlintorLib& l) { EXPECT_EQ(l.GetColor(0).Color, 0xABCDEF); }},
        {15001, u"2", [](const TGlintorLib& l) { EXPECT_FALSE(l.GetColor(0).UseToGetColor); }},
        {15001, u"", [](const TGlintorLib& l) { EXPECT_FALSE(l.GetColor(0).UseToGetColor); }},
        {11001, u"", [](const TGlintorLib& l) { EXPECT_TRUE(l.GetColor(0).Name.IsEmpty()); }},
        {21000, u"", [](const TGlintorLib& l) { EXPECT_EQ(l.SizesCount(), 0); }},
        {21000, u"0", [](const TGlintorLib& l) { EXPECT_EQ(l.SizesCount(), 0); }},
        {21000, u"-3", [](const TGlintorLib& l) { EXPECT_EQ(l.SizesCount(), 0); }},
        {11000, u"two", [](const TGlintorLib& l) { EXPECT_EQ(l.ColorsCount(), 0); }},
        {41000, u"", [](const TGlintorLib& l) { EXPECT_EQ(l.TexturesCount(), 0); }},
        {51000, u"-1", [](const TGlintorLib& l) { EXPECT_EQ(l.ModelsCount(), 0); }},
        {31000, u"",
         [](const TGlintorLib& l) {
             // Without any series the sizes are still read, but they have no series to belong to
             // and get 0, and no default stones can be made.
             EXPECT_EQ(l.SeriesCount(), 0);
             EXPECT_EQ(l.GetSize(0).SeriesID, 0);
             EXPECT_EQ(l.StonesCount(), 0);
         }},
        {31000, u"2",
         [](const TGlintorLib& l) {
             // A count beyond the entries given reads empty entries, as the library says.
             ASSERT_EQ(l.SeriesCount(), 2);
             // The second series has no entry for its ID, so it gets the same -1 as an unreadable
             // one.
             EXPECT_EQ(l.GetSeries(1).ID, -1);
             // The empty series takes part as well: 2 series, 2 colours and 3 sizes make 12.
             EXPECT_EQ(l.StonesCount(), 12);
         }},
    };
    for (const Case& c : cases) {
        // The library is written anew for each row, so one row's change does not reach the next.
        WriteFactory(SmallFactory(), {{c.Entry, c.Text}});
        TGlintorLib lib;
        lib.LoadFromFile();
        SCOPED_TRACE(std::to_string(c.Entry));
        c.Check(lib);
    }
}

TEST(CatalogLoad, FactoryNamesAreCutToTheShortString) {
    FactoryCatalog f = SmallFactory();
    // This is longer than both the string table limit and the 255 characters a ShortString holds;
    // the table's limit is the lower one and decides.
    f.Series[0].Name = std::u16string(300, u'é');
    WriteFactory(f);
    TGlintorLib lib;
    lib.LoadFromFile();
    // The string table gives at most 254 characters; each is one byte in the ANSI code page.
    EXPECT_EQ(lib.GetSeries(0).Name.Bytes(), std::string(254, '\xE9'));
}

TEST(CatalogLoad, WithoutTheFactoryLibraryNothingIsLoaded) {
    MakeUserFolder();
    // These user files are sound, so an empty catalog can only come from the absent factory
    // library.
    WriteUserFile("Series.cat", UserSeriesFile());
    WriteUserFile("Sizes.cat", Bytes().U8(1).I32(5).I32(1).I32(5).I32(4).Text("P4").I32(4000).Str());
    WriteUserFile("Colors.cat", Bytes().U8(1).I32(3).I32(0).Str());
    WriteUserFile("Stones.cat",
                  Bytes().U8(1).I32(1).I32(1).U8(1).I32(1).I32(1).I32(1).I32(50).Text("").Str());
    TGlintorLib lib;
    lib.LoadFromFile();
    lib.SortCatalog();
    EXPECT_EQ(lib.SeriesCount(), 0);
    EXPECT_EQ(lib.SizesCount(), 0);
    EXPECT_EQ(lib.ColorsCount(), 0);
    EXPECT_EQ(lib.StonesCount(), 0);
    EXPECT_EQ(lib.TexturesCount(), 0);
    // Not even the stored MaxIDs, 9 for series and 5 for sizes, are taken over.
    EXPECT_EQ(lib.SeriesListMaxID(), 0);
    EXPECT_EQ(lib.SizesListMaxID(), 0);
    EXPECT_FALSE(lib.IsStoneExistsByStoneID(1));
}

TEST(CatalogLoad, UserFilesAreAppendedAfterTheFactoryCatalog) {
    WriteFactory(SmallFactory());
    MakeUserFolder();
    WriteUserFile("Series.cat", UserSeriesFile());
    // The version byte is not looked at; the stored MaxID only ever raises.
    WriteUserFile("Sizes.cat", Bytes()
                                   .U8(7)
                                   .I32(2)
                                   .I32(2)
                                   .I32(5)
                                   .I32(4)
                                   .Text("P4")
                                   .I32(4000)
                                   .I32(8)
                                   .I32(6)
                                   .Text("O8")
                                   .I32(8125)
                                   .Str());
    // The colour entries end in a flag byte. Black has 2 there, which must read as false: only 1
    // is true.
    WriteUserFile("Colors.cat", Bytes()
                                    .U8(1)
                                    .I32(12)
                                    .I32(2)
                                    .I32(3)
                                    .I32(4)
                                    .Text("Cream")
                                    .I32(0x00E0F0FF)
                                    .Text("\\cream.jpg")
                                    .U8(1)
                                    .I32(4)
                                    .I32(6)
                                    .Text("Black")
                                    .I32(0)
                                    .Text("")
                                    .U8(2)
                                    .Str());
    // The header has no MaxID, just the version and the count. The IDs 2, 40 and 11 are out of
    // order, and the last price is negative, so neither order nor sign may be assumed by the
    // reader.
    WriteUserFile("Stones.cat", Bytes()
                                    .U8(1)
                                    .I32(3)
                                    .I32(2)
                                    .U8(1)
                                    .I32(1)
                                    .I32(2)
                                    .I32(3)
                                    .I32(129)
                                    .Text("main")
                                    .I32(40)
                                    .U8(0)
                                    .I32(4)
                                    .I32(3)
                                    .I32(5)
                                    .I32(0)
                                    .Text("")
                                    .I32(11)
                                    .U8(3)
                                    .I32(6)
                                    .I32(4)
                                    .I32(8)
                                    .I32(-250)
                                    .Text("onyx")
                                    .Str());
    LoadedCatalog c;
    TGlintorLib& lib = c.Lib;

    ASSERT_EQ(lib.SeriesCount(), 3);
    EXPECT_EQ(lib.GetSeries(1), Series(4, "Pearl", 1));
    EXPECT_EQ(lib.GetSeries(2), Series(6, "Onyx", 0));
    // The stored 9 wins over the highest ID, 6.
    EXPECT_EQ(lib.SeriesListMaxID(), 9);
    ASSERT_EQ(lib.SizesCount(), 5);
    TOneSize p4 = Size(5, 4, "P4", 4.0), o8 = Size(8, 6, "O8", 8.125);
    // The catalog has been sorted, so Index holds the list position: three factory sizes come
    // first, which puts P4 at 3 and O8 at 4. The colours below follow two factory ones.
    p4.Index = 3;
    o8.Index = 4;
    EXPECT_EQ(lib.GetSize(3), p4);
    EXPECT_EQ(lib.GetSize(4), o8);
    // Here the stored value is only 2, below the factory's 3 and the user's 8, so the highest ID
    // counts.
    EXPECT_EQ(lib.SizesListMaxID(), 8);
    ASSERT_EQ(lib.ColorsCount(), 4);
    TOneColor cream = Color(3, 4, "Cream", 0x00E0F0FF, "\\cream.jpg", true);
    TOneColor black = Color(4, 6, "Black", 0, "", false);
    cream.Index = 2;
    black.Index = 3;
    EXPECT_EQ(lib.GetColor(2), cream);
    EXPECT_EQ(lib.GetColor(3), black);
    EXPECT_EQ(lib.ColorsListMaxID(), 12);

    // Stones.cat holds every stone; no default stones are made beside it.
    ASSERT_EQ(lib.StonesCount(), 3);
    // Worked out from the entries, and the largest is not the last one in the file.
    EXPECT_EQ(lib.StonesListMaxID(), 40);
    TOneStone a = lib.GetStonebyID(2);
    EXPECT_TRUE(a.ShowInCatalog);
    EXPECT_EQ(a.Price, 1.29);
    EXPECT_EQ(a.Memo.Bytes(), "main");
    EXPECT_EQ(a.Name, u"Siam, SS16, Main");
    EXPECT_FALSE(lib.GetStonebyID(40).ShowInCatalog);
    EXPECT_EQ(lib.GetStonebyID(40).Name, u"Cream, P4, Pearl");
    EXPECT_FALSE(lib.GetStonebyID(11).ShowInCatalog); // only 1 is true
    EXPECT_EQ(lib.GetStonebyID(11).Price, -2.5);
    EXPECT_EQ(lib.GetStonebyID(11).Name, u"Black, O8, Onyx");
    // Stones.cat has no field for this flag, so it is false for every stone after a load.
    for (int32_t i = 0; i < lib.StonesCount(); ++i) EXPECT_FALSE(lib.GetStone(i).ShowInFavorite);
}

TEST(CatalogLoad, SizesCatCutInTheMiddleOfItsThirdEntry) {
    WriteFactory(SmallFactory());
    MakeUserFolder();
    WriteUserFile("Series.cat", UserSeriesFile());
    Bytes sizes;
    sizes.U8(1).I32(8).I32(4);
    sizes.I32(5).I32(4).Text("P4").I32(4000);
    sizes.I32(6).I32(4).Text("P5").I32(5000);
    // The offset where the third entry starts. Nine more bytes cover its ID, its series ID and the
    // first byte of the stored name.
    const std::size_t third = sizes.Size();
    sizes.I32(7).I32(4).Text("P6").I32(6000);
    sizes.I32(8).I32(4).Text("P7").I32(7000);
    WriteUserFile("Sizes.cat", sizes.Str().substr(0, third + 9)); // inside the third name
    WriteUserFile("Colors.cat",
                  Bytes().U8(1).I32(3).I32(1).I32(3).I32(4).Text("Cream").I32(0).Text("").U8(0).Str());
    Bytes stones;
    stones.U8(1).I32(4);
    // One stone for each of the four sizes, though the cut file gives only 5 and 6. The size ID
    // also serves as the stone ID.
    for (int32_t size : {5, 6, 7, 8}) stones.I32(size).U8(1).I32(4).I32(3).I32(size).I32(100).Text("");
    WriteUserFile("Stones.cat", stones.Str());
    LoadedCatalog c;
    TGlintorLib& lib = c.Lib;

    // Three factory sizes and the two whole entries; the half-read P6 leaves no item behind.
    ASSERT_EQ(lib.SizesCount(), 5);
    EXPECT_EQ(lib.GetSize(3).Name.Bytes(), "P4");
    EXPECT_EQ(lib.GetSize(4).Name.Bytes(), "P5");
    EXPECT_EQ(lib.SizesListMaxID(), 8); // the stored MaxID was read before the damage
    // The damage stays within Sizes.cat: the two factory colours and Cream are all there, and the
    // stones are read as well.
    EXPECT_EQ(lib.ColorsCount(), 3);
    ASSERT_EQ(lib.StonesCount(), 4);
    // The stones of sizes 7 and 8 are kept, and their names simply go without the size.
    EXPECT_EQ(StoneNames(lib), (std::vector<std::u16string>{u"Cream, P4, Pearl", u"Cream, P5, Pearl",
                                                            u"Cream, Pearl", u"Cream, Pearl"}));
}

TEST(CatalogLoad, ALibraryThatCannotBeOpenedRaisesAndReadsNothing) {
    // The file exists but is no library. That differs from an absent one, which leaves the catalog
    // empty without raising.
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/lib/GL64.dll", "not a library at all");
    MakeUserFolder();
    WriteUserFile("Series.cat", UserSeriesFile());
    TGlintorLib lib;
    EXPECT_THROW(lib.LoadFromFile(), rtl::EInOutError);
    // The load must raise before it reaches the user files, or Pearl and Onyx would be in the
    // list.
    EXPECT_EQ(lib.SeriesCount(), 0);
    EXPECT_EQ(lib.StonesCount(), 0);
}
