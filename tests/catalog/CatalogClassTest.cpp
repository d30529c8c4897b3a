// The catalog class on its own: lists, MaxIDs, lookups by list index and by ID, SortCatalog.
#include "common/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cattest;

namespace {

// A catalog with two series, sizes and colours of each, and stones numbered from 1.
void Fill(TGlintorLib& lib) {
    // The IDs leave gaps, so list index and ID differ: the series at index 1 has ID 4, the size at
    // index 2 has ID 5. Code that mixes the two shows up in the tests. The MaxIDs end at 4 for
    // series, 5 for sizes, and 3 for both colours and stones.
    lib.AddSeries(Series(1, "Main"));
    lib.AddSeries(Series(4, "Pearl", 1));
    lib.AddSize(Size(1, 1, "SS6", 2.0));
    lib.AddSize(Size(2, 1, "SS10", 2.8));
    lib.AddSize(Size(5, 4, "P4", 4.0));
    lib.AddColor(Color(1, 1, "Crystal"));
    lib.AddColor(Color(3, 4, "Cream"));
    lib.AddStone(Stone(1, 1, 1, 1, 0.5));
    lib.AddStone(Stone(2, 1, 1, 2, 0.7));
    // The arguments after the stone's ID are series, colour and size, in that order. Stone 3
    // therefore points at series 4, colour 3 and size 5, and SortCatalog names it "Cream, P4,
    // Pearl".
    lib.AddStone(Stone(3, 4, 3, 5, 1.1, "pearl"));
}

// Gives each test an empty catalog beside a readable factory library. The tests fill the lists by
// hand and do not call LoadFromFile, so the factory items never appear in them.
class CatalogClass : public ::testing::Test {
protected:
    // SortCatalog does nothing without the factory library, so it has to be in place before a test
    // sorts; otherwise every lookup by ID would fail.
    void SetUp() override { WriteFactory(SmallFactory()); }
    TGlintorLib Lib;
};

} // namespace

TEST_F(CatalogClass, NewCatalogIsEmpty) {
    EXPECT_EQ(Lib.SeriesCount(), 0);
    EXPECT_EQ(Lib.SizesCount(), 0);
    EXPECT_EQ(Lib.ColorsCount(), 0);
    EXPECT_EQ(Lib.StonesCount(), 0);
    EXPECT_EQ(Lib.TexturesCount(), 0);
    EXPECT_EQ(Lib.ModelsCount(), 0);
    EXPECT_EQ(Lib.SeriesListMaxID(), 0);
    EXPECT_EQ(Lib.SizesListMaxID(), 0);
    EXPECT_EQ(Lib.ColorsListMaxID(), 0);
    EXPECT_EQ(Lib.StonesListMaxID(), 0);
    // An ID lookup on a catalog that was never sorted must answer false, even for negative IDs,
    // and not raise.
    for (int32_t id : {-1, 0, 1, 1000}) EXPECT_FALSE(Lib.IsStoneExistsByStoneID(id)) << id;
    // Sorting empty lists must work too, and it must not make ID 0 or 1 look taken.
    Lib.SortCatalog();
    for (int32_t id : {-1, 0, 1}) EXPECT_FALSE(Lib.IsStoneExistsByStoneID(id)) << id;
}

TEST_F(CatalogClass, ReadsAndWritesByListIndexAreCopies) {
    Fill(Lib);
    // GetSeries hands out a copy. Renaming s leaves the list as it was until SetSeries writes the
    // record back.
    TOneSeries s = Lib.GetSeries(1);
    EXPECT_EQ(s.Name.Bytes(), "Pearl");
    s.Name = rtl::ShortString("Changed");
    EXPECT_EQ(Lib.GetSeries(1).Name.Bytes(), "Pearl");
    Lib.SetSeries(1, s);
    EXPECT_EQ(Lib.GetSeries(1).Name.Bytes(), "Changed");

    TOneStone st = Lib.GetStone(2);
    st.Price = 9;
    Lib.SetStone(2, st);
    EXPECT_EQ(Lib.GetStone(2).Price, 9);
    // Set does not raise the MaxID; only adding does.
    Lib.SetSize(0, Size(100, 1, "big", 9));
    EXPECT_EQ(Lib.GetSize(0).ID, 100);
    EXPECT_EQ(Lib.SizesListMaxID(), 5);
}

TEST_F(CatalogClass, AddRaisesMaxIDAndAppends) {
    Lib.AddSeries(Series(7, "a"));
    // ID 3 is below the MaxID of 7, so the MaxID stays, yet the series still goes to the end of
    // the list at index 1. Adding does not sort by ID.
    Lib.AddSeries(Series(3, "b"));
    EXPECT_EQ(Lib.SeriesListMaxID(), 7);
    EXPECT_EQ(Lib.GetSeries(1).Name.Bytes(), "b");
    // A MaxID starts at 0 and only rises, so a negative ID leaves it at 0.
    Lib.AddColor(Color(-4, 1, "neg"));
    EXPECT_EQ(Lib.ColorsListMaxID(), 0);
    TOneTexture t;
    t.ID = 99;
    Lib.AddTexture(t);
    TOneModel m;
    m.ID = 98;
    Lib.AddModel(m);
    EXPECT_EQ(Lib.GetTexture(0).ID, 99);
    EXPECT_EQ(Lib.GetModel(0).ID, 98);
}

TEST_F(CatalogClass, BadListIndexRaisesAndChangesNothing) {
    Fill(Lib);
    TOneTexture texture;
    // With one texture the first bad texture index is 1, while the model list stays empty and must
    // reject even index 0.
    Lib.AddTexture(texture);
    struct Case {
        const char* What;
        // The length of the list, which is also the first index past its end. It stays right for
        // later rows only because no call in the table may succeed.
        int32_t Count;
        std::function<void(int32_t)> Call;
    };
    const Case cases[] = {
        {"GetSeries", 2, [&](int32_t i) { Lib.GetSeries(i); }},
        {"SetSeries", 2, [&](int32_t i) { Lib.SetSeries(i, Series(50, "x")); }},
        {"RemoveSeries", 2, [&](int32_t i) { Lib.RemoveSeries(i); }},
        {"GetSize", 3, [&](int32_t i) { Lib.GetSize(i); }},
        {"SetSize", 3, [&](int32_t i) { Lib.SetSize(i, Size(50, 1, "x", 1)); }},
        {"RemoveSize", 3, [&](int32_t i) { Lib.RemoveSize(i); }},
        {"GetColor", 2, [&](int32_t i) { Lib.GetColor(i); }},
        {"SetColor", 2, [&](int32_t i) { Lib.SetColor(i, Color(50, 1, "x")); }},
        {"RemoveColor", 2, [&](int32_t i) { Lib.RemoveColor(i); }},
        {"GetStone", 3, [&](int32_t i) { Lib.GetStone(i); }},
        {"SetStone", 3, [&](int32_t i) { Lib.SetStone(i, Stone(50, 1, 1, 1)); }},
        {"RemoveStone", 3, [&](int32_t i) { Lib.RemoveStone(i); }},
        {"GetTexture", 1, [&](int32_t i) { Lib.GetTexture(i); }},
        {"GetModel", 0, [&](int32_t i) { Lib.GetModel(i); }},
    };
    // Each of the 14 calls runs with an index below the list, one just past it and one far beyond
    // it. All of them work on the same catalog, so the checks after the loop cover the damage any
    // of the 42 calls could do.
    for (const Case& c : cases)
        for (int32_t i : {-1, c.Count, 1 << 30})
            EXPECT_THROW(c.Call(i), rtl::EListError) << c.What << " " << i;
    EXPECT_EQ(Lib.SeriesCount(), 2);
    EXPECT_EQ(Lib.SizesCount(), 3);
    EXPECT_EQ(Lib.ColorsCount(), 2);
    EXPECT_EQ(Lib.StonesCount(), 3);
    EXPECT_EQ(Lib.SeriesListMaxID(), 4);
    EXPECT_EQ(Lib.StonesListMaxID(), 3);
    // A SetStone that wrote before it raised would show here as ID 50, and a RemoveStone that did
    // so as a shifted ID.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Lib.GetStone(i).ID, i + 1);
    EXPECT_EQ(Lib.GetSeries(1).Name.Bytes(), "Pearl");
}

TEST_F(CatalogClass, RemovalClosesTheGapAndKeepsMaxIDs) {
    Fill(Lib);
    Lib.RemoveSeries(1); // the series with the largest ID
    // Index 2 goes before index 0. The other way round the list would have only two stones left
    // when index 2 is asked for, and the call would raise. What remains is stone 2, moved down to
    // index 0.
    Lib.RemoveStone(2);
    Lib.RemoveSize(2);
    Lib.RemoveColor(1);
    Lib.RemoveStone(0);
    // The MaxID is still 4 although only series 1 is left: it keeps the largest ID ever added, not
    // the largest one present.
    EXPECT_EQ(Lib.SeriesListMaxID(), 4);
    EXPECT_EQ(Lib.StonesListMaxID(), 3);
    EXPECT_EQ(Lib.SizesListMaxID(), 5);
    EXPECT_EQ(Lib.ColorsListMaxID(), 3);
    ASSERT_EQ(Lib.StonesCount(), 1);
    EXPECT_EQ(Lib.GetStone(0).ID, 2);
}

TEST_F(CatalogClass, RemoveSeriesBySeriesID) {
    Fill(Lib);
    Lib.AddSeries(Series(4, "Pearl again"));
    struct Case {
        int32_t ID;
        // The names left after this row and all rows before it. The rows share one catalog, so
        // their order matters.
        std::vector<std::string> Left;
    };
    // IDs without a match change nothing and raise nothing, including the second 1, which meets an
    // empty list. A repeated 4 takes the two series with that ID one at a time, in list order.
    const Case cases[] = {
        {-1, {"Main", "Pearl", "Pearl again"}},
        {2, {"Main", "Pearl", "Pearl again"}},
        {-4, {"Main", "Pearl", "Pearl again"}},
        {4, {"Main", "Pearl again"}}, // the first of two with that ID
        {4, {"Main"}},
        {1, {}},
        {1, {}},
    };
    for (const Case& c : cases) {
        Lib.RemoveSeriesBySeriesID(c.ID);
        std::vector<std::string> left;
        for (int32_t i = 0; i < Lib.SeriesCount(); ++i) left.push_back(Lib.GetSeries(i).Name.Bytes());
        EXPECT_EQ(left, c.Left) << c.ID;
        // The stored maximum must survive every row, even the one that empties the list.
        EXPECT_EQ(Lib.SeriesListMaxID(), 4);
    }
    EXPECT_EQ(Lib.SizesCount(), 3); // nothing cascades
    EXPECT_EQ(Lib.StonesCount(), 3);
}

TEST_F(CatalogClass, StoneExistsOnlyAfterSortCatalog) {
    Fill(Lib);
    // Stone 1 is in the list already, but lookups by ID read an order array that only SortCatalog
    // fills.
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(1));
    Lib.SortCatalog();
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(0)); // stones are numbered from 1
    for (int32_t id : {1, 2, 3}) EXPECT_TRUE(Lib.IsStoneExistsByStoneID(id)) << id;
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(4));
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(-1));

    // Jumping from 3 to 10 leaves the IDs 4 to 9 unused. The MaxID rises at once, while the order
    // array knows nothing of stone 10 until the next sort.
    Lib.AddStone(Stone(10, 1, 1, 1));
    EXPECT_EQ(Lib.StonesListMaxID(), 10);
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(10));
    EXPECT_THROW(Lib.GetStonebyID(10), rtl::EListError);
    Lib.SortCatalog();
    EXPECT_TRUE(Lib.IsStoneExistsByStoneID(10));
    // 4 and 9 are the ends of the unused range and 11 lies just past the largest ID; none of them
    // may be mistaken for a stone.
    for (int32_t id : {4, 9, 11}) EXPECT_FALSE(Lib.IsStoneExistsByStoneID(id)) << id;
    EXPECT_EQ(Lib.GetStonebyID(10).ID, 10);
}

TEST_F(CatalogClass, LookupsByIDFollowTheOrderArrays) {
    Fill(Lib);
    Lib.SortCatalog();
    EXPECT_EQ(Lib.GetStonebyID(3).Memo.Bytes(), "pearl");
    // These lookups take two steps: from the stone's ID to its record, then from the ID stored
    // there to the series, size or colour. Stone 3 holds series 4, which sits at index 1.
    EXPECT_EQ(Lib.GetSeriesByStoneID(3).Name.Bytes(), "Pearl");
    EXPECT_EQ(Lib.GetSizeByStoneID(3).Name.Bytes(), "P4");
    EXPECT_EQ(Lib.GetColorByStoneID(3).Name.Bytes(), "Cream");
    EXPECT_EQ(Lib.GetSizeByStoneID(2).Name.Bytes(), "SS10");
    // The argument is a colour ID, not a list index: colour 3 sits at index 1.
    EXPECT_EQ(Lib.GetColorByID(3).Name.Bytes(), "Cream");
    EXPECT_EQ(Lib.GetColorByID(1).Name.Bytes(), "Crystal");

    // The values lie below the range, on the unused 0, just past the MaxID of 3, and far beyond
    // it.
    for (int32_t id : {-1, 0, 4, 1 << 30}) {
        EXPECT_THROW(Lib.GetStonebyID(id), rtl::EListError) << id;
        EXPECT_THROW(Lib.SetStonebyID(id, Stone(id, 1, 1, 1)), rtl::EListError) << id;
        EXPECT_THROW(Lib.GetSeriesByStoneID(id), rtl::EListError) << id;
        EXPECT_THROW(Lib.GetSizeByStoneID(id), rtl::EListError) << id;
        EXPECT_THROW(Lib.GetColorByStoneID(id), rtl::EListError) << id;
    }
    // Colour 2 falls inside the range, between the colours 1 and 3, and must still raise because
    // no item has that ID.
    for (int32_t id : {-1, 0, 2, 4}) EXPECT_THROW(Lib.GetColorByID(id), rtl::EListError) << id;
    // SetStonebyID with an unknown ID must not add the record instead.
    EXPECT_EQ(Lib.StonesCount(), 3);
}

TEST_F(CatalogClass, SetStonebyIDStoresTheRecordAsGiven) {
    Fill(Lib);
    Lib.SortCatalog();
    TOneStone s = Lib.GetStonebyID(2);
    s.Price = 3.25;
    s.Memo = rtl::ShortString("memo");
    Lib.SetStonebyID(2, s);
    // Stone 2 sits at list index 1, so a read by index shows what the write by ID changed.
    EXPECT_EQ(Lib.GetStone(1).Price, 3.25);
    EXPECT_EQ(Lib.GetStone(1).Memo.Bytes(), "memo");
    // The ID passed to SetStonebyID picks the place and the record goes in whole, so index 1 now
    // holds ID 77. The order array and the MaxID of 3 are left alone.
    s.ID = 77;
    Lib.SetStonebyID(2, s);
    EXPECT_EQ(Lib.GetStone(1).ID, 77);
    EXPECT_EQ(Lib.StonesListMaxID(), 3);
}

TEST_F(CatalogClass, StaleOrderArraysRaiseInsteadOfReadingPastTheList) {
    Fill(Lib);
    Lib.SortCatalog();
    // Stone 3 was at index 2 and its order entry still says so, but the list now has two items.
    // The existence check looks only at the entry; fetching the stone must check the index against
    // the list and raise.
    Lib.RemoveStone(2);
    EXPECT_TRUE(Lib.IsStoneExistsByStoneID(3)); // as of the last SortCatalog
    EXPECT_THROW(Lib.GetStonebyID(3), rtl::EListError);
    Lib.SortCatalog();
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(3));
}

TEST_F(CatalogClass, SortCatalogNamesIndexesAndDuplicates) {
    Fill(Lib);
    Lib.AddSize(Size(5, 4, "P4 later", 4.0)); // the later item of a shared ID wins
    Lib.AddColor(Color(-2, 4, "no entry"));
    Lib.SortCatalog();
    // A name is made of colour, size and series, in that order, joined by a comma and a space.
    EXPECT_EQ(Lib.GetStone(0).Name, u"Crystal, SS6, Main");
    EXPECT_EQ(Lib.GetStone(1).Name, u"Crystal, SS10, Main");
    EXPECT_EQ(Lib.GetStone(2).Name, u"Cream, P4 later, Pearl");
    EXPECT_EQ(Lib.GetSizeByStoneID(3).Name.Bytes(), "P4 later");
    // Index repeats the item's place in the list, so items sharing an ID still get different
    // values.
    for (int32_t i = 0; i < Lib.SizesCount(); ++i) EXPECT_EQ(Lib.GetSize(i).Index, i);
    for (int32_t i = 0; i < Lib.ColorsCount(); ++i) EXPECT_EQ(Lib.GetColor(i).Index, i);
    // The colour with ID -2 is in the list and has an Index, but a negative ID gets no order
    // entry.
    EXPECT_THROW(Lib.GetColorByID(-2), rtl::EListError);
}

TEST_F(CatalogClass, NamesAreConvertedFromTheAnsiCodePage) {
    // A hex escape in a literal takes in every hex digit that follows it. These texts work because
    // an "m" or a space comes next; a letter from a to f would need a split literal.
    Lib.AddSeries(Series(1, "Cr\xE8me"));      // è
    Lib.AddSize(Size(1, 1, "\xBD mm", 0.5));   // ½
    Lib.AddColor(Color(1, 1, "Ros\xE9 \x80")); // é, €
    Lib.AddStone(Stone(1, 1, 1, 1));
    // The names are held as single bytes and become UTF-16 when the stone names are built. Byte
    // 0x80 is the telling one: it is the euro sign in Windows-1252 but a control character in
    // Latin-1.
    Lib.SortCatalog();
    EXPECT_EQ(Lib.GetStone(0).Name, u"Rosé €, ½ mm, Crème");
}

TEST_F(CatalogClass, WithoutTheFactoryLibrarySortCatalogDoesNothing) {
    Fill(Lib);
    // This sort succeeds and leaves order arrays, names and Index values that the later one, run
    // without the library, must not touch.
    Lib.SortCatalog();
    RemoveFactory();
    Lib.AddStone(Stone(20, 1, 1, 1));
    TOneSeries main = Lib.GetSeries(0);
    main.Name = rtl::ShortString("Renamed");
    Lib.SetSeries(0, main);
    Lib.RemoveSize(0);
    Lib.SortCatalog();
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(20));
    EXPECT_TRUE(Lib.IsStoneExistsByStoneID(1));
    // The name still shows the old series name and the removed size SS6, which proves that nothing
    // was rebuilt.
    EXPECT_EQ(Lib.GetStone(0).Name, u"Crystal, SS6, Main");
    EXPECT_EQ(Lib.GetStone(3).Name, u"");
    // SS10 has moved to index 0 but keeps the Index of 1 from the first sort.
    EXPECT_EQ(Lib.GetSize(0).Index, 1);

    // A catalog never sorted with the library present has no order entries and no names at all.
    TGlintorLib fresh;
    Fill(fresh);
    fresh.SortCatalog();
    EXPECT_FALSE(fresh.IsStoneExistsByStoneID(1));
    EXPECT_EQ(fresh.GetStone(0).Name, u"");
}

// A damaged file can leave stones whose size, colour or series is missing; they are named from
// what exists, and their lookups of the missing part raise.
TEST_F(CatalogClass, StonesNamingMissingItemsAreNamedFromWhatExists) {
    Fill(Lib);
    Lib.AddStone(Stone(4, 1, 1, 99));   // size missing
    Lib.AddStone(Stone(5, 1, 98, 1));   // colour missing
    Lib.AddStone(Stone(6, 97, 1, 1));   // series missing
    Lib.AddStone(Stone(7, 97, 98, 99)); // all missing
    Lib.AddStone(Stone(8, -1, -1, -1));
    ASSERT_NO_THROW(Lib.SortCatalog());
    // A part that cannot be found drops out together with its separator, so no stray commas
    // remain; with all three gone the name is empty.
    EXPECT_EQ(Lib.GetStonebyID(4).Name, u"Crystal, Main");
    EXPECT_EQ(Lib.GetStonebyID(5).Name, u"SS6, Main");
    EXPECT_EQ(Lib.GetStonebyID(6).Name, u"Crystal, SS6");
    EXPECT_EQ(Lib.GetStonebyID(7).Name, u"");
    EXPECT_EQ(Lib.GetStonebyID(8).Name, u"");
    // Each stone fails only for the part it lacks; stone 4 still finds its series below.
    EXPECT_THROW(Lib.GetSizeByStoneID(4), rtl::EListError);
    EXPECT_THROW(Lib.GetColorByStoneID(5), rtl::EListError);
    EXPECT_THROW(Lib.GetSeriesByStoneID(6), rtl::EListError);
    EXPECT_EQ(Lib.GetSeriesByStoneID(4).Name.Bytes(), "Main");
}

// IDs beyond what a catalog can reach get no order entry, so no order array grows with them.
TEST_F(CatalogClass, ImpossibleIDsGetNoOrderEntry) {
    Fill(Lib);
    // The largest 32-bit ID still raises the MaxID, so an order array sized by the MaxID alone
    // would be enormous.
    Lib.AddStone(Stone(INT32_MAX, 1, 1, 1));
    Lib.AddSeries(Series(GL2MaxCatalogID + 1, "far"));
    Lib.AddStone(Stone(GL2MaxCatalogID, GL2MaxCatalogID + 1, 1, 1));
    EXPECT_EQ(Lib.StonesListMaxID(), INT32_MAX);
    ASSERT_NO_THROW(Lib.SortCatalog());
    EXPECT_FALSE(Lib.IsStoneExistsByStoneID(INT32_MAX));
    // The limit itself is allowed; only IDs above it are left out.
    EXPECT_TRUE(Lib.IsStoneExistsByStoneID(GL2MaxCatalogID));
    // The series "far" is in the list, but its ID is one above the limit. Without an order entry
    // it cannot be found, so the name stops after the size.
    EXPECT_EQ(Lib.GetStonebyID(GL2MaxCatalogID).Name, u"Crystal, SS6");
    EXPECT_TRUE(Lib.IsStoneExistsByStoneID(3));
}
