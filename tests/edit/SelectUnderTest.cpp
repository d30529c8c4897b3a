// Select stones under a shape, by outline and by fill, on stand-in documents.
#include "EditTestSupport.h"

#include "illustrator/Document.h"
#include "tools/edit/GL2FEditForm.h"

namespace {

using namespace edittest;

class SelectUnder : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Id = AddCatalogStone(2);
    }
    // A closed square guide of 40 mm, selected.
    std::shared_ptr<illustrator::TPageItem> Square() {
        return AddPath({At(0, 0), At(40, 0), At(40, 40), At(0, 40)}, true);
    }
    int32_t Id = 0;
};

TEST_F(SelectUnder, OutlineWithinHalfTheStonesWidthAndHeight) {
    auto guide = Square();
    auto near = Stone(20, 38.1, 2, Tag(Id), false); // 1.9 mm from the top edge
    // 6 pt across with its centre 6 pt above the bottom edge: in millimetres the distance and the
    // reach (w + h) / 2 come out as the same number, and that is not within.
    auto apart = Doc->AddEllipse(Layer(), 9, 20, 6, 6, false, true);
    apart->Name = Tag(Id);
    auto inside = Stone(20, 20, 2, Tag(Id), false);
    auto broken = Stone(1, 20, 2, u"GL-whatever", false); // any name with the prefix counts here
    auto plain = Stone(39, 20, 2, u"Path", false);
    SelectStonesUnder(0);
    EXPECT_TRUE(near->IsSelected());
    EXPECT_FALSE(apart->IsSelected());
    EXPECT_FALSE(inside->IsSelected());
    EXPECT_TRUE(broken->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_TRUE(guide->IsSelected()) << "nothing is deselected";
}

TEST_F(SelectUnder, FillTakesTheStonesCentredInside) {
    Square();
    auto inside = Stone(20, 20, 2, Tag(Id), false);
    auto edge = Stone(39.5, 20, 2, Tag(Id), false);
    auto touching = Stone(41, 20, 2, Tag(Id), false); // its box ends where the guide's begins
    auto outside = Stone(45, 20, 2, Tag(Id), false);
    SelectStonesUnder(1);
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_TRUE(edge->IsSelected());
    EXPECT_FALSE(touching->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
}

TEST_F(SelectUnder, AnOpenGuideHasNoFill) {
    AddPath({At(0, 0), At(40, 0), At(40, 40), At(0, 40)}, false);
    auto inside = Stone(20, 20, 2, Tag(Id), false);
    SelectStonesUnder(1);
    EXPECT_FALSE(inside->IsSelected());
}

TEST_F(SelectUnder, AsksForOneShape) {
    kesptest::ModalHelper modal;
    modal.Then(ExpectMessage(u"Select objects!")).Then(ExpectMessage(u"Select ONE shape!"));
    SelectStonesUnder(0);
    Square();
    Stone(20, 20, 2, Tag(Id));
    SelectStonesUnder(0);
    EXPECT_TRUE(modal.Finished());
}

} // namespace
