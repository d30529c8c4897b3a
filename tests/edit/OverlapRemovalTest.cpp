// Overlap removal through the edit tools window on stand-in documents: which stones end up
// selected or deleted, and what is asked of the selection first.
#include "EditTestSupport.h"

#include "illustrator/Document.h"
#include "tools/edit/GL2FEditForm.h"
#include "ui/KespDialogs.h"

#include "bridge/IllustratorTLB.h"

#include <functional>

namespace {

using namespace edittest;

class OverlapRemoval : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Id = AddCatalogStone(2);
    }
    int32_t Id = 0;
};

TEST_F(OverlapRemoval, SelectsExactlyTheOverlappingStones) {
    // Centres 1.5 mm apart: the first drops the second; the first and the third are 3 mm apart.
    auto a = Stone(10, 10, 2, Tag(Id));
    auto b = Stone(11.5, 10, 2, Tag(Id));
    auto c = Stone(13, 10, 2, Tag(Id));
    auto other =
        AddPath({illustrator::TPathPoint::Corner({0, 0}), illustrator::TPathPoint::Corner({5, 5})}, false);
    RemoveIntersections(0, 0);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_FALSE(other->IsSelected()) << "every collected item is deselected first";
    EXPECT_EQ(Layer().Items().size(), 4u);
}

TEST_F(OverlapRemoval, DeletesTheLaterOfTwoStonesCloserThanTheClearance) {
    for (int32_t action : {1, 2}) {
        auto a = Stone(10, 10, 2, Tag(Id));
        auto b = Stone(12.05, 10, 2, Tag(Id)); // 0.05 mm apart, edge to edge
        RemoveIntersections(action, 0);
        EXPECT_FALSE(b->IsDeleted()) << "apart without clearance";
        RemoveIntersections(action, 0.1);
        EXPECT_FALSE(a->IsDeleted());
        EXPECT_TRUE(b->IsDeleted()) << action;
        Doc->Delete(*a);
    }
}

TEST_F(OverlapRemoval, ANegativeDistanceLetsStonesOverlapByThatMuch) {
    auto a = Stone(10, 10, 2, Tag(Id));
    auto b = Stone(11.6, 10, 2, Tag(Id));
    RemoveIntersections(1, -0.5);
    EXPECT_FALSE(b->IsDeleted());
    RemoveIntersections(1, -0.3);
    EXPECT_TRUE(b->IsDeleted());
}

TEST_F(OverlapRemoval, TheRadiusIsHalfTheBoxWidth) {
    using TItem = std::shared_ptr<illustrator::TPageItem>;
    struct Case {
        const char* Name;
        std::function<TItem()> Make; // a stone of a shape other than the round one, at (20, 20) mm
        double Apart;                // how far left of its box centre the round stone of 2 mm lies
        bool Deleted;
    } cases[] = {
        // a star of radius 2 mm: 3.80 mm wide, 3.62 mm high
        {"star",
         [&] {
             return Doc->AddStar(Layer(), 20 / MMPerPoint, 20 / MMPerPoint, 2 / MMPerPoint, 1 / MMPerPoint, 5,
                                 false);
         },
         2.86, true},
        {"tall ellipse, 2 by 4 mm",
         [&] {
             return Doc->AddEllipse(Layer(), 22 / MMPerPoint, 19 / MMPerPoint, 2 / MMPerPoint, 4 / MMPerPoint,
                                    false, true);
         },
         2.5, false},
        {"square of 2 mm turned by 45 degrees: 2.83 mm wide",
         [&] {
             TItem square = Doc->AddRectangle(Layer(), 21 / MMPerPoint, 19 / MMPerPoint, 2 / MMPerPoint,
                                              2 / MMPerPoint, false);
             Doc->Rotate(*square, 45, 6);
             return square;
         },
         2.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TItem round = Stone(0, 0, 2, Tag(Id)); // collected first, so it stays
        TItem shaped = c.Make();
        shaped->Name = Tag(Id);
        Doc->SetSelected(*shaped, true);
        const auto [x, y] = CentreMM(*shaped);
        Doc->SetPosition(*round, (x - c.Apart - 1) / MMPerPoint, (y + 1) / MMPerPoint);
        RemoveIntersections(1, 0);
        EXPECT_FALSE(round->IsDeleted());
        EXPECT_EQ(shaped->IsDeleted(), c.Deleted);
        Doc->Delete(*round);
        if (!shaped->IsDeleted()) Doc->Delete(*shaped);
    }
}

TEST_F(OverlapRemoval, RecognisesStonesByItsOwnTagTest) {
    // "GL" and a readable stone of the catalog; the third character is not looked at.
    auto a = Stone(10, 10, 2, u"GL_" + Tag(Id).substr(3));
    auto b = Stone(10.5, 10, 2, u"GLX" + Tag(Id, 2).substr(3));
    auto unknown = Stone(11, 10, 2, Tag(0x7777));
    auto path = Stone(10.2, 10, 2, u"Path");
    RemoveIntersections(1, 0);
    EXPECT_FALSE(a->IsDeleted());
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_FALSE(unknown->IsDeleted());
    EXPECT_FALSE(path->IsDeleted());
}

TEST_F(OverlapRemoval, OneRecognisedStoneChangesNothing) {
    auto a = Stone(10, 10, 2, Tag(Id));
    auto b = Stone(10.5, 10, 2, u"not a stone");
    RemoveIntersections(0, 0);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
}

TEST_F(OverlapRemoval, NeedsTwoSelectedObjects) {
    auto a = Stone(10, 10, 2, Tag(Id));
    Stone(10.5, 10, 2, Tag(Id), false);
    kesptest::ModalHelper modal;
    modal.Then(ExpectMessage(u"Select objects!"));
    RemoveIntersections(1, 0);
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(Layer().Items().size(), 2u);
}

} // namespace
