// The shared design state: the stone lists the tools write and the preview entries.
#include "bridge/IllustratorTLB.h"
#include "common/UnitGlobalProbe.h"
#include "tools/design-state/GL2Vars.h"

#include <gtest/gtest.h>

namespace {

// Each test runs between a fresh set-up and a finalization of the global state, so it may change
// StonesToDraw, StonesList, PreviewList and PreviewCollect without putting them back.
class DesignState : public testing::Test {
protected:
    // The design state and the application object, which the preview entries ask for the document.
    void SetUp() override {
        IllustratorTLBInitialization();
        GL2VarsInitialization();
    }
    // Taken down in the reverse order of SetUp, so the application object outlives the state whose
    // entries ask it for the document.
    void TearDown() override {
        GL2VarsFinalization();
        IllustratorTLBFinalization();
    }

    // Builds the row in the global StonesToDraw and returns a copy, so each call also replaces
    // what the global held. Row(3, 0) gives stones at x 0, 1 and 2 with the IDs 100 to 102.
    static TAllStonesToDraw Row(int stones, double x0) {
        // Only the count is reset; the first AddStoneToDraw then drops what an earlier row left in
        // the array.
        StonesToDraw.count = 0;
        for (int k = 0; k < stones; ++k) AddStoneToDraw(x0 + k, 0, 0, 100 + k, 1, 255, true, true, true);
        return StonesToDraw;
    }
};

TEST_F(DesignState, StartsEmpty) {
    EXPECT_EQ(StoneFilter.Count, 0);
    EXPECT_EQ(StonesToDraw.count, 0);
    EXPECT_EQ(StonesList.count, 0);
    EXPECT_EQ(PreviewList.Count, 0);
    EXPECT_FALSE(PreviewCollect);
    EXPECT_EQ(rtl::UnicodeString(ConfFileName), u"c:\\kesp\\ini\\Glintor\\Conf.ini");
    EXPECT_EQ(rtl::UnicodeString(FavoriteFileName), u"c:\\kesp\\ini\\Glintor\\Favorite.cat");
}

TEST_F(DesignState, AddStoneToDrawAppendsWithAngleZero) {
    StonesToDraw.count = 0;
    AddStoneToDraw(1.5, -2.5, 0.25, 7, 1.2, 0x00FF8040, true, false, true);
    ASSERT_EQ(StonesToDraw.count, 1);
    ASSERT_EQ(StonesToDraw.Stone.size(), 1u);
    const TOneStoneToDraw& s = StonesToDraw.Stone[0];
    EXPECT_EQ(s.x, 1.5);
    EXPECT_EQ(s.y, -2.5);
    EXPECT_EQ(s.offset, 0.25);
    EXPECT_EQ(s.angle, 0);
    EXPECT_EQ(s.ID, 7);
    EXPECT_EQ(s.R, 1.2);
    EXPECT_EQ(s.Color, 0x00FF8040);
    EXPECT_TRUE(s.UseColor);
    EXPECT_FALSE(s.UseSize);
    EXPECT_TRUE(s.Enable);
}

TEST_F(DesignState, LoweredCountShowsOnlyCountStones) {
    Row(3, 0);
    StonesToDraw.Stone[2].angle = 45;
    StonesToDraw.count = 1; // a tool drops two stones without shrinking the array
    AppendToStonesList(StonesToDraw);
    EXPECT_EQ(StonesList.StonesItem[0].count, 1);
    AddStoneToDraw(9, 9, 0, 1, 1, 0, true, true, true);
    // The new stone goes to index count, here 1, and the array is cut to the new count, so the
    // third old stone is gone.
    EXPECT_EQ(StonesToDraw.count, 2);
    EXPECT_EQ(StonesToDraw.Stone.size(), 2u);
    EXPECT_EQ(StonesToDraw.Stone[1].x, 9);
    EXPECT_EQ(StonesToDraw.Stone[1].angle, 0);
}

TEST_F(DesignState, AppendToStonesListCopies) {
    TAllStonesToDraw row = Row(2, 0);
    row.Path.SbpCount = 1;
    row.Path.Sbp.resize(1);
    AppendToStonesList(row);
    // Changes to the source after the append must not show in the list, neither in the stones nor
    // in the nested Path.Sbp array.
    row.Stone[0].x = 99;
    row.Path.Sbp.clear();
    AppendToStonesList(Row(1, 5));
    ASSERT_EQ(StonesList.count, 2);
    EXPECT_EQ(StonesList.StonesItem[0].Stone[0].x, 0);
    EXPECT_EQ(StonesList.StonesItem[0].Path.Sbp.size(), 1u);
    EXPECT_EQ(StonesList.StonesItem[1].Stone[0].x, 5);
    ClearStonesList();
    EXPECT_EQ(StonesList.count, 0);
    EXPECT_TRUE(StonesList.StonesItem.empty());
}

TEST_F(DesignState, PreviewCollectsOnlyWhenSwitchedOn) {
    AppendToStonesList(Row(2, 0));
    AddListToPreview(u"AlongCurve");
    EXPECT_EQ(PreviewList.Count, 0);
    EXPECT_TRUE(PreviewList.List.empty());

    PreviewCollect = true;
    AddListToPreview(u"Fill Grid");
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_TRUE(PreviewList.List[0].Enabled);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Fill Grid");
    // The count is of rows, not stones: one row of two stones gives 1.
    EXPECT_EQ(PreviewList.List[0].Stones.count, 1);
}

TEST_F(DesignState, PreviewEntriesKeepTheirStones) {
    PreviewCollect = true;
    AppendToStonesList(Row(3, 0));
    AddListToPreview(u"AlongCurve");
    // Each entry keeps its own copy of the whole StonesList, so clearing and refilling the list
    // must leave the first entry with its row of three.
    ClearStonesList();
    AppendToStonesList(Row(1, 50));
    AddListToPreview(u"Fill Random");
    ASSERT_EQ(PreviewList.Count, 2);
    ASSERT_EQ(PreviewList.List[0].Stones.count, 1);
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, 3);
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].Stone[2].x, 2);
    EXPECT_EQ(PreviewList.List[1].Stones.StonesItem[0].Stone[0].x, 50);
    ClearPreviewList();
    EXPECT_EQ(PreviewList.Count, 0);
    EXPECT_TRUE(PreviewList.List.empty());
}

TEST_F(DesignState, FinalizationEmptiesEverything) {
    PreviewCollect = true;
    // Something goes into each of the four lists first, as the checks below would prove nothing on
    // lists that were empty anyway.
    StoneFilter.Count = 1;
    StoneFilter.Stone.resize(1);
    AppendToStonesList(Row(2, 0));
    AddListToPreview(u"BM3F");
    // TearDown calls this again, so finalization must bear running twice in a row.
    GL2VarsFinalization();
    EXPECT_TRUE(kesptest::HoldsNoValue(StoneFilter));
    EXPECT_TRUE(kesptest::HoldsNoValue(StonesToDraw));
    EXPECT_TRUE(kesptest::HoldsNoValue(StonesList));
    EXPECT_TRUE(kesptest::HoldsNoValue(PreviewList));
    EXPECT_FALSE(PreviewCollect);
}

} // namespace
