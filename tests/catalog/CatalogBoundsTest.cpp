// What a damaged catalog file may make the catalog allocate: counts are checked against what the
// data can hold, default stones are bounded, and the order arrays grow with the items present, not
// with their highest ID.
#include "common/CatalogFixtures.h"
#include "common/HeapInUse.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unordered_map>

using namespace cattest;

namespace {

// Runs `load` and returns the message of the EInOutError it must raise.
std::u16string LoadErrorOf(TGlintorLib& lib) {
    try {
        lib.LoadFromFile();
    } catch (const rtl::EInOutError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "the load raised nothing";
    return {};
}

} // namespace

// A count the library's entries cannot hold (its items would read the next field's entries) is
// damage: nothing is made for it and nothing else is read.
TEST(CatalogBounds, AFactoryCountBeyondWhatItsEntriesHoldIsRefused) {
    struct Case {
        uint32_t Entry;
        const char16_t* Count;
        const char16_t* Kind;
    } cases[] = {{31000, u"2000000000", u"series"},
                 {21000, u"2000000000", u"sizes"},
                 {11000, u"1001", u"colours"},
                 {41000, u"2147483647", u"textures"},
                 {51000, u"1001", u"models"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        WriteFactory(SmallFactory(), {{c.Entry, c.Count}});
        MakeUserFolder();
        WriteUserFile("Series.cat", Bytes().U8(1).I32(4).I32(1).I32(4).Text("Pearl").I32(0).Str());
        const std::size_t before = kesptest::HeapInUse();
        TGlintorLib lib;
        EXPECT_EQ(LoadErrorOf(lib), u"The catalog library c:\\kesp\\lib\\GL64.dll is damaged: it counts " +
                                        std::u16string(c.Count) + u" " + c.Kind +
                                        u", more than the 1000 it can hold");
        EXPECT_LT(kesptest::HeapInUse(), before + (1u << 20));
        EXPECT_EQ(lib.SeriesCount(), 0);
        EXPECT_EQ(lib.SizesCount(), 0);
        EXPECT_EQ(lib.StonesCount(), 0);
    }
}

TEST(CatalogBounds, AThousandItemsWithoutEntriesAreRead) {
    WriteFactory(SmallFactory(), {{41000, u"1000"}});
    TGlintorLib lib;
    lib.LoadFromFile();
    ASSERT_EQ(lib.TexturesCount(), 1000);
    EXPECT_EQ(lib.GetTexture(0).Name.Bytes(), "Sand");
    EXPECT_EQ(lib.GetTexture(999).ID, -1);
}

// A first run makes one stone per series, colour and size; a library whose counts multiply to more
// than any catalog holds is refused with a clear error instead of making them.
TEST(CatalogBounds, DefaultStonesAreBounded) {
    struct Case {
        const char16_t *Series, *Colors, *Sizes;
        int64_t Stones;
    } cases[] = {{u"1000", u"1000", u"1000", 1000000000}, {u"101", u"100", u"100", 1010000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stones);
        WriteFactory(SmallFactory(), {{31000, c.Series}, {11000, c.Colors}, {21000, c.Sizes}});
        const std::size_t before = kesptest::HeapInUse();
        TGlintorLib lib;
        EXPECT_EQ(LoadErrorOf(lib),
                  u"The catalog library c:\\kesp\\lib\\GL64.dll is damaged: its series, colours and sizes "
                  u"would make " +
                      rtl::FromUtf8(std::to_string(c.Stones)) + u" stones, more than 1000000");
        EXPECT_LT(kesptest::HeapInUse(), before + (8u << 20));
        EXPECT_EQ(lib.StonesCount(), 0);
        EXPECT_EQ(lib.StonesListMaxID(), 0);
        EXPECT_EQ(lib.SeriesCount(), std::stoi(rtl::ToUtf8(c.Series)));
    }
}

// Four user files of 57 bytes in all whose highest ID is the highest a catalog reaches: the order
// arrays take memory for the items present, and every lookup gives what dense arrays give.
TEST(CatalogBounds, SparseIDsTakeMemoryForTheItemsPresentOnly) {
    WriteFactory(SmallFactory());
    MakeUserFolder();
    const std::string header = Bytes().U8(1).I32(GL2MaxCatalogID).I32(0).Str();
    WriteUserFile("Series.cat", header);
    WriteUserFile("Sizes.cat", header);
    WriteUserFile("Colors.cat", header);
    WriteUserFile(
        "Stones.cat",
        Bytes().U8(1).I32(1).I32(GL2MaxCatalogID).U8(1).I32(1).I32(2).I32(3).I32(150).Text("").Str());
    ASSERT_EQ(ReadUserFile("Series.cat").size() * 3 + ReadUserFile("Stones.cat").size(), 57u);

    const std::size_t before = kesptest::HeapInUse();
    LoadedCatalog c;
    EXPECT_LT(kesptest::HeapInUse(), before + (4u << 20)) << "dense arrays would take 256 MiB";

    EXPECT_EQ(c.Lib.SeriesListMaxID(), GL2MaxCatalogID);
    EXPECT_EQ(c.Lib.StonesListMaxID(), GL2MaxCatalogID);
    ASSERT_TRUE(c.Lib.IsStoneExistsByStoneID(GL2MaxCatalogID));
    EXPECT_EQ(c.Lib.GetStonebyID(GL2MaxCatalogID).Name, u"Siam, SS16, Main");
    EXPECT_EQ(c.Lib.GetStonebyID(GL2MaxCatalogID).Price, 1.5);
    EXPECT_EQ(c.Lib.GetColorByID(2).Name.Bytes(), "Siam");
    for (int32_t id : {0, 1, 255, 256, GL2MaxCatalogID - 1, GL2MaxCatalogID + 1, -1, INT_MIN, INT_MAX})
        EXPECT_FALSE(c.Lib.IsStoneExistsByStoneID(id)) << id;
}

// The order arrays answer for every ID as the dense arrays of the catalog's definition do: across
// the edges of their pages, for duplicates (the later item wins), and outside 0 .. MaxID.
TEST(CatalogBounds, OrderArraysAnswerAsDenseArraysDo) {
    WriteFactory(SmallFactory());
    TGlintorLib lib;
    const int32_t ids[] = {0, 255, 256, 257, 511, 512, 1000, 65535, 65536, 70000, 70000, GL2MaxCatalogID};
    for (int32_t id : ids) lib.AddStone(Stone(id, 1, 1, 1));
    lib.AddStone(Stone(-5, 1, 1, 1));
    lib.SortCatalog();
    std::unordered_map<int32_t, int32_t> present; // ID -> list index, the later one winning
    for (int32_t i = 0; i < lib.StonesCount(); ++i)
        if (lib.GetStone(i).ID >= 0) present[lib.GetStone(i).ID] = i;
    int32_t wrong = 0;
    for (int32_t id = -300; id <= GL2MaxCatalogID + 300; ++id) {
        const bool expected = present.contains(id);
        if (lib.IsStoneExistsByStoneID(id) != expected) ++wrong;
        if (expected && lib.GetStonebyID(id).ID != id) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lib.GetStonebyID(70000).ID, 70000);
    lib.SetStonebyID(70000, Stone(70000, 1, 1, 2, 9.5));
    EXPECT_EQ(lib.GetStone(10).Price, 9.5); // the second of the two stones 70000
    EXPECT_EQ(lib.GetStone(9).Price, 0);
}
