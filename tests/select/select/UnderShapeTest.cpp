// Select stones under a shape: compound guides with a hole, the guide's box in the outline mode,
// and the errors before the window opens.
#include "SelectTestSupport.h"

#include "illustrator/Document.h"
#include "tools/edit/GL2FEditForm.h"

namespace {

using namespace edittest;
using namespace selecttest;

std::vector<illustrator::TPathPoint> Square(double x0, double y0, double x1, double y1) {
    return {At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)};
}

class UnderShape : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        Id = AddCatalogStone(2);
    }
    // A compound path of a 40 mm square with a 20 mm square hole in its middle, selected.
    void Ring() {
        auto ring = std::make_shared<illustrator::TPageItem>(illustrator::TItemKind::CompoundPath);
        ring->AddMember(illustrator::TPageItem::NewPath(Square(0, 0, 40, 40), true));
        ring->AddMember(illustrator::TPageItem::NewPath(Square(10, 10, 30, 30), true));
        AddItem(ring);
    }
    int32_t Id = 0;
};

TEST_F(UnderShape, FillOfACompoundGuideLeavesItsHoleOut) {
    Ring();
    auto inRing = Stone(5, 20, 2, Tag(Id), false);
    auto inHole = Stone(20, 20, 2, Tag(Id), false);
    SelectStonesUnder(1);
    EXPECT_TRUE(inRing->IsSelected());
    EXPECT_FALSE(inHole->IsSelected());
}

TEST_F(UnderShape, OutlineOfACompoundGuideIncludesTheHolesEdge) {
    Ring();
    auto nearHole = Stone(20, 28.5, 2, Tag(Id), false); // 1.5 mm below the hole's top edge
    auto middle = Stone(20, 20, 2, Tag(Id), false);
    SelectStonesUnder(0);
    EXPECT_TRUE(nearHole->IsSelected());
    EXPECT_FALSE(middle->IsSelected());
}

TEST_F(UnderShape, OutlineTakesOnlyStonesWhoseBoxOverlapsTheGuides) {
    AddPath(Square(0, 0, 40, 40), true);
    // Both 1.5 mm from the right edge, within the reach of 2 mm; the outer one's box lies beside
    // the guide's box.
    auto inner = Stone(38.5, 20, 2, Tag(Id), false);
    auto outer = Stone(41.5, 20, 2, Tag(Id), false);
    SelectStonesUnder(0);
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_FALSE(outer->IsSelected());
}

TEST_F(UnderShape, StonesInsideAGroupAreFoundOneByOne) {
    AddPath(Square(0, 0, 40, 40), true); // stacking position 1 on its layer
    auto first = LooseStone(10, 20, 2, Tag(Id));
    auto second = LooseStone(20, 20, 2, Tag(Id));
    auto outside = LooseStone(60, 20, 2, Tag(Id));
    Group({first, second, outside}, u"Row", false);
    SelectStonesUnder(1);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    // The group's first member has the guide's stacking position (it counts within each container)
    // but not its box: it is not taken for the guide.
    EXPECT_TRUE(first->IsSelected());
}

TEST_F(UnderShape, WithoutADocumentAsksForObjects) {
    CloseDocument();
    kesptest::ModalHelper modal;
    modal.Then(ExpectMessage(u"Select objects!")).Then(ExpectMessage(u"Select objects!"));
    SelectStonesUnder(0);
    SelectStonesUnder(1);
    EXPECT_TRUE(modal.Finished());
}

} // namespace
