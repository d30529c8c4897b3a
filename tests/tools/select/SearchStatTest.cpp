// Selection by tag (the reference and each mode's rule) and the statistics count.
#include "ToolFixtures.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/statistics/GL2StatForm.h"

#include "catalog/GL2LibClass.h"

#include <gtest/gtest.h>

namespace {

// Stones 5 (colour 1, size 1), 26 (colour 1, size 2) and 27 (colour 2, size 2).
class TagCatalog : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        GL2StatFormInitialization();
        // Sizes 1 and 2 and colours 1 and 2 share their numbers, so the expected lists below hold
        // only if the size rule reads SizesID and the colour rule reads ColorsID; stone 26, colour
        // 1 and size 2, tells the two apart.
        for (int32_t id : {1, 2}) {
            TOneSize size;
            size.ID = id;
            size.SeriesID = 1;
            size.D = id;
            StonesLib->AddSize(size);
            TOneColor color;
            color.ID = id;
            color.SeriesID = 1;
            StonesLib->AddColor(color);
        }
        AddCatalogStone(5, 1, 1, 0.5);
        AddCatalogStone(26, 1, 2, 1.25);
        AddCatalogStone(27, 2, 2, 2);
        StonesLib->SortCatalog();
    }
    void TearDown() override {
        GL2StatFormFinalization();
        CollectorFormInitialization();
        ToolTest::TearDown();
    }
    void AddCatalogStone(int32_t id, int32_t color, int32_t size, double price) {
        TOneStone stone;
        stone.ID = id;
        stone.SeriesID = 1;
        stone.ColorsID = color;
        stone.SizesID = size;
        stone.Price = price;
        StonesLib->AddStone(stone);
    }
    // A name that is refused fails the test here but does not stop it; the reference is returned
    // as ReadSearchReference left it.
    TSearchReference Reference(const std::u16string& name) {
        TSearchReference ref;
        EXPECT_TRUE(ReadSearchReference(name, ref));
        return ref;
    }
    // The names among `names` that mode selects against the reference.
    std::vector<std::u16string> Selected(int32_t mode, const TSearchReference& ref,
                                         const std::vector<std::u16string>& names) {
        std::vector<std::u16string> out;
        for (const auto& n : names)
            if (SearchMatches(mode, ref, n)) out.push_back(n);
        return out;
    }
};

using Names = std::vector<std::u16string>;

TEST_F(TagCatalog, ReferenceMustBeAStoneOfTheCatalog) {
    TSearchReference ref;
    // The four digits are the stone's ID in hexadecimal, in either letter case: 001a is 26. The
    // last two are flags, bit 0 for the catalog size and bit 1 for the catalog colour, so 03 sets
    // both.
    EXPECT_TRUE(ReadSearchReference(u"GL-001a03", ref));
    EXPECT_EQ(ref.ID, 26);
    EXPECT_TRUE(ref.Size);
    EXPECT_TRUE(ref.Color);
    EXPECT_EQ(ref.SizesID, 2);
    EXPECT_EQ(ref.ColorsID, 1);
    EXPECT_FALSE(ReadSearchReference(u"GL-00FF03", ref)); // not in the catalog
    EXPECT_FALSE(ReadSearchReference(u"GL_001A03", ref));
    EXPECT_FALSE(ReadSearchReference(u"GL-001A0", ref));
    EXPECT_FALSE(ReadSearchReference(u"Path", ref));
}

TEST_F(TagCatalog, EachModeSelectsByItsOwnRule) {
    // 001A is stone 26, 0005 stone 5 and 001B stone 27. Flags 01 keep only the size and 02 only
    // the colour, so GL-001A01 and GL-001B02 each drop out of one of the two modes.
    const Names names = {u"GL-001A03", u"GL-001A01", u"GL-000503", u"GL-001B03", u"GL-001B02",
                         u"GL-001a03", u"GL-00FF03", u"GL_001A03", u"Path"};
    // The flags count as part of the identity: GL-001A01 is the same stone 26 but is not selected,
    // while the lower-case spelling is.
    EXPECT_EQ(Selected(SearchIdentical, Reference(u"GL-001A03"), names), (Names{u"GL-001A03", u"GL-001a03"}));
    // Colour 1 is shared by stones 5 and 26; 27 has colour 2; flags without bit 1 never match.
    EXPECT_EQ(Selected(SearchSameColor, Reference(u"GL-001A03"), names),
              (Names{u"GL-001A03", u"GL-000503", u"GL-001a03"}));
    // Size 2 is shared by 26 and 27; flags without bit 0 never match.
    EXPECT_EQ(Selected(SearchSameSize, Reference(u"GL-001A03"), names),
              (Names{u"GL-001A03", u"GL-001A01", u"GL-001B03", u"GL-001a03"}));
    // A reference with a custom colour selects nothing by colour, not even itself.
    EXPECT_TRUE(Selected(SearchSameColor, Reference(u"GL-001A01"), names).empty());
    // The same from the other side: flags 02 lack bit 0, so the reference has no catalog size to
    // compare.
    EXPECT_TRUE(Selected(SearchSameSize, Reference(u"GL-001A02"), names).empty());
    // Every well-formed tag, in the catalog or not.
    EXPECT_EQ(Selected(SearchAllStones, TSearchReference(), names),
              (Names{u"GL-001A03", u"GL-001A01", u"GL-000503", u"GL-001B03", u"GL-001B02", u"GL-001a03",
                     u"GL-00FF03"}));
    // The statistics mode has no rule by tag, so even the reference's own name is not selected.
    EXPECT_TRUE(Selected(SearchStatistics, Reference(u"GL-001A03"), names).empty());
}

void Collect(const Names& names) {
    // Items are appended below, so the list has to start empty: older items would stay in front
    // and count would cover them in place of the new names.
    CollectorFormInitialization();
    for (const auto& n : names) {
        TOneShapeData item;
        item.Name = n;
        item.Enabled = true;
        ShapeData.Shape.push_back(item);
    }
    ShapeData.count = static_cast<int32_t>(names.size());
}

TEST_F(TagCatalog, StatisticsGroupByCatalogStone) {
    // Seven items, six of them stones: Path is skipped. GL-001A01 has a custom colour, so it is no
    // longer catalog stone 26 and is counted under ID 0.
    Collect({u"GL-001A03", u"GL-000503", u"GL-001A03", u"Path", u"GL-001A01", u"GL-000503", u"GL-001A03"});
    std::vector<int32_t> progress;
    CountStatisticsStones([&](int32_t p) { progress.push_back(p); });
    EXPECT_EQ(StatStoneCount, 6);
    // One ID per stone in ascending order, which puts equal stones side by side: 0 once, 5 twice,
    // 26 three times, the same as the three rows below.
    EXPECT_EQ(StatStoneIds, (std::vector<int32_t>{0, 5, 5, 26, 26, 26}));
    ASSERT_EQ(StatRows.size(), 3u);
    // The row of stones that are not plain catalog stones; at price 0 it raises the count but not
    // the cost.
    EXPECT_EQ(StatRows[0].ID, 0);
    EXPECT_EQ(StatRows[0].Count, 1);
    EXPECT_EQ(StatRows[0].Price, 0);
    EXPECT_EQ(StatRows[1].ID, 5);
    EXPECT_EQ(StatRows[1].Count, 2);
    EXPECT_EQ(StatRows[1].Price, 0.5);
    EXPECT_EQ(StatRows[2].ID, 26);
    EXPECT_EQ(StatRows[2].Count, 3);
    EXPECT_EQ(StatRows[2].Price, 1.25);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 85); // 6 * 100 / 7 before the last item

    // Cost: 2 * 0.5 + 3 * 1.25 = 4.75.
    EXPECT_DOUBLE_EQ(StatStonesCost(0), 4.75);
    // The argument is a percentage added to the cost: 100 doubles 4.75 to 9.5 and -100 brings it
    // to 0.
    EXPECT_DOUBLE_EQ(StatStonesCost(100), 9.5);
    EXPECT_DOUBLE_EQ(StatStonesCost(-100), 0);
    // The 3 is 0.5 for each of the 6 counted stones, the one under ID 0 included. The total thus
    // depends on the count made above: 4.75 + 3 + 10 = 17.75.
    EXPECT_DOUBLE_EQ(StatTotalPrice(4.75, 0.5, 10), 4.75 + 3 + 10);
}

TEST_F(TagCatalog, StoneNoLongerInTheCatalogKeepsItsRowAtPriceZero) {
    Collect({u"GL-00FF03", u"GL-00FF03", u"GL-000503"});
    CountStatisticsStones();
    ASSERT_EQ(StatRows.size(), 2u);
    // Row 0 is stone 5, although 0xFF was collected first. Unlike a custom stone, one with both
    // flags set keeps its own ID and is not put under 0.
    EXPECT_EQ(StatRows[1].ID, 0xFF);
    EXPECT_EQ(StatRows[1].Count, 2);
    EXPECT_EQ(StatRows[1].Price, 0);
    // A second run on an empty selection has to drop the rows and the count of the first.
    Collect({});
    CountStatisticsStones();
    EXPECT_EQ(StatStoneCount, 0);
    EXPECT_TRUE(StatRows.empty());
}

} // namespace
