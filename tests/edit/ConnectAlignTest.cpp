// Connect stones and align stones through the edit tools window on stand-in documents.
#include "EditTestSupport.h"

#include "illustrator/Document.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "ui/KespDialogs.h"

#include <cmath>

namespace {

using namespace edittest;

// Fixture with three catalog stones: Small and Large stand at the ends, and Filter, the one chosen
// stone, is what the row between them is made of.
class Connect : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Small = AddCatalogStone(2);
        Large = AddCatalogStone(4);
        Filter = AddCatalogStone(3);
        ChooseStones({Filter});
        // With this set the tests look for the result in PreviewList and StonesList, not among the
        // layer's items.
        PreviewCollect = true;
    }
    int32_t Small = 0, Large = 0, Filter = 0;
};

TEST_F(Connect, RowBetweenTwoStonesGoesToThePreview) {
    Stone(10, 10, 2, Tag(Small));
    Stone(30, 10, 4, Tag(Large, 1));
    ConnectStones(0.5);
    // From 1 + 0.5 + 1.5 right of the first centre to 2 + 0.5 + 1.5 left of the second.
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"Connect stones");
    ASSERT_EQ(StonesList.count, 1);
    const TAllStonesToDraw& row = StonesList.StonesItem[0];
    // The end centres lie 13 mm apart, no whole multiple of 3 + 0.5 mm, so the test fixes both
    // ends and only a lower bound for the count.
    ASSERT_GE(row.count, 3);
    EXPECT_NEAR(row.Stone[0].x, 13, 1e-6);
    EXPECT_NEAR(row.Stone[row.count - 1].x, 26, 1e-6);
    for (int32_t k = 0; k < row.count; ++k) {
        EXPECT_NEAR(row.Stone[k].y, 10, 1e-6);
        EXPECT_EQ(row.Stone[k].ID, Filter);
    }
    EXPECT_EQ(Layer().Items().size(), 2u) << "the row is not drawn into the document";
}

TEST_F(Connect, AStoneWithoutItsCatalogSizeLaysNothing) {
    Stone(10, 10, 2, Tag(Small));
    // Drawn 4 mm wide like the catalog stone, but flag 2 lacks the size flag 1, and the tag
    // decides.
    Stone(20, 10, 4, Tag(Large, 2));
    ConnectStones(0.5);
    ASSERT_EQ(PreviewList.Count, 1) << "handed over all the same";
    // The run is listed even when empty, so a run in PreviewList does not mean that it holds
    // stones.
    EXPECT_EQ(PreviewList.List[0].Stones.count, 0);
}

TEST_F(Connect, AsksForTwoStonesAndForADocument) {
    Stone(10, 10, 2, Tag(Small));
    Stone(20, 10, 2, Tag(Small));
    // A third selected stone is refused too, although the message speaks only of more than one.
    Stone(30, 10, 2, Tag(Small));
    {
        // Set up before the call, because the message is modal and ConnectStones returns only once
        // it is answered.
        WhenOnTop message(IsA<TDialogFm>(), ExpectMessage(u"Select more than one stone"));
        ConnectStones(0.5);
        EXPECT_TRUE(message.Done());
    }
    EXPECT_EQ(PreviewList.Count, 0);

    App->Close(*Doc, 2);
    kesptest::ModalHelper modal;
    modal.Then(ExpectMessage(u"Create document!"));
    ConnectStones(0.5);
    EXPECT_TRUE(modal.Finished());
}

class Align : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Id = AddCatalogStone(2);
    }
    int32_t Id = 0;
};

// The guide is the only selected object; the stones are added unselected and found by their
// distance to it. A 2 mm stone is taken within 2/3 mm, so 0.4 and 0.5 mm off are near enough.
TEST_F(Align, ToPathMovesCapturedStonesOntoTheGuide) {
    AddPath({At(0, 50), At(100, 50)}, false);
    auto a = Stone(10, 50.4, 2, Tag(Id), false);
    auto b = Stone(40, 49.5, 2, Tag(Id, 1), false);
    auto far = Stone(30, 51, 2, Tag(Id), false);         // 1 mm off: beyond 2/3 mm
    // This stone and the next are only 0.2 mm off, well within reach, so it is their names alone
    // that keep them in place.
    auto custom = Stone(60, 50.2, 2, Tag(Id, 2), false); // not the catalog size
    auto plain = Stone(70, 50.2, 2, u"Path", false);
    AlignStones(AlignToPath);
    const auto [ax, ay] = CentreMM(*a);
    EXPECT_NEAR(ax, 10, 1e-6);
    EXPECT_NEAR(ay, 50, 1e-6);
    const auto [bx, by] = CentreMM(*b);
    EXPECT_NEAR(bx, 40, 1e-6);
    EXPECT_NEAR(by, 50, 1e-6);
    EXPECT_NEAR(CentreMM(*far).second, 51, 1e-6);
    EXPECT_NEAR(CentreMM(*custom).second, 50.2, 1e-6);
    EXPECT_NEAR(CentreMM(*plain).second, 50.2, 1e-6);
}

// Stacking positions repeat from layer to layer. If the guide were told apart by that number
// alone, the stone would be skipped as the guide and stay at y = 50.4.
TEST_F(Align, AStoneWithTheGuidesStackingPositionElsewhereIsNotTheGuide) {
    AddPath({At(0, 50), At(100, 50)}, false); // stacking position 1 on its layer
    Doc->AddLayer(u"Stones");
    auto stone = Stone(10, 50.4, 2, Tag(Id), false); // stacking position 1 on the new layer
    AlignStones(AlignToPath);
    const auto [x, y] = CentreMM(*stone);
    EXPECT_NEAR(x, 10, 1e-6);
    EXPECT_NEAR(y, 50, 1e-6) << "moved onto the guide";
}

TEST_F(Align, AlongAnOpenCurveFromEndToEnd) {
    AddPath({At(0, 50), At(100, 50)}, false);
    // Added out of path order, so that the result shows sorting by place on the curve: three
    // stones on 100 mm stand 100 / (3 - 1) = 50 mm apart.
    auto a = Stone(80, 50.3, 2, Tag(Id), false);
    auto b = Stone(10, 50.3, 2, Tag(Id), false);
    auto c = Stone(30, 49.8, 2, Tag(Id), false);
    AlignStones(AlignAlongCurve);
    // In the order along the path: b, c, a at 0, 50 and the end.
    EXPECT_NEAR(CentreMM(*b).first, 0, 1e-6);
    EXPECT_NEAR(CentreMM(*c).first, 50, 1e-6);
    EXPECT_NEAR(CentreMM(*a).first, 100, 0.011);
    for (auto* s : {a.get(), b.get(), c.get()}) EXPECT_NEAR(CentreMM(*s).second, 50, 1e-6);
}

TEST_F(Align, BetweenTwoSelectedAnchors) {
    auto guide = AddPath({At(0, 50), At(25, 50), At(50, 50), At(75, 50), At(100, 50)}, false, false);
    // The path itself is added unselected; the anchors at 25 and 75 mm mark the section. Their
    // selection is written straight into the points, so Changed is called by hand.
    guide->Points[1].Selection = illustrator::psAnchor;
    guide->Points[3].Selection = illustrator::psAnchor;
    Doc->Changed();
    auto a = Stone(30, 50.2, 2, Tag(Id), false);
    auto b = Stone(60, 50.2, 2, Tag(Id), false);
    auto c = Stone(50, 50.2, 2, Tag(Id), false);
    // Only 0.2 mm from the guide but past the second anchor, so it must keep both its coordinates.
    auto outside = Stone(90, 50.2, 2, Tag(Id), false);
    AlignStones(AlignBetweenNodes);
    // 50 mm between the anchors for three stones of 2 mm: centres at 25, 50 and 75.
    EXPECT_NEAR(CentreMM(*a).first, 25, 1e-6);
    EXPECT_NEAR(CentreMM(*c).first, 50, 1e-6);
    EXPECT_NEAR(CentreMM(*b).first, 75, 1e-6);
    EXPECT_NEAR(CentreMM(*outside).first, 90, 1e-6);
    EXPECT_NEAR(CentreMM(*outside).second, 50.2, 1e-6);
}

TEST_F(Align, AsksForOneShape) {
    kesptest::ModalHelper modal;
    // The answers are used in this order: the first call finds nothing selected, the second finds
    // two selected paths.
    modal.Then(ExpectMessage(u"Select objects!")).Then(ExpectMessage(u"Select ONE shape!"));
    AlignStones(AlignToPath);
    AddPath({At(0, 50), At(100, 50)}, false);
    AddPath({At(0, 60), At(100, 60)}, false);
    AlignStones(AlignToPath);
    EXPECT_TRUE(modal.Finished());
}

} // namespace
