// The document model: kinds, boxes in points with y up, stacking positions per container, the list
// of all items, selection, deletion, duplication, rotation and moving.
#include "IllustratorTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

using namespace illustratortest;

// Takes left before top, while RectangleOutline wants top first. The path belongs to no container
// yet, so it can be passed to AddItem or AddMember.
std::shared_ptr<TPageItem> Square(double left, double top, double side) {
    return TPageItem::NewPath(RectangleOutline(top, left, side, side, false), true);
}

TEST(ModelTest, KindCodes) {
    EXPECT_EQ(int(TItemKind::CompoundPath), 1);
    EXPECT_EQ(int(TItemKind::Group), 3);
    EXPECT_EQ(int(TItemKind::Path), 5);
    // The codes run from 1 to 12 without a gap, so 0 and 13 are the nearest values outside.
    for (int code = 1; code <= 12; ++code) EXPECT_TRUE(IsValidKind(code)) << code;
    EXPECT_FALSE(IsValidKind(0));
    EXPECT_FALSE(IsValidKind(13));
    // A group's extent comes from its members, so it can't be made from a box.
    EXPECT_THROW(TPageItem::NewBox(TItemKind::Group, TRectD::Of(0, 1, 1, 0)), EDocumentError);
}

TEST(ModelTest, BoundsArePointsWithYUp) {
    auto doc = SampleDocument();
    const TLayer& art = *doc->Layers()[0];
    TRectD box = GeometricBounds(*art.Items()[1]); // rectangle top 200, left 100, 50 x 30
    EXPECT_DOUBLE_EQ(box.Left, 100);
    EXPECT_DOUBLE_EQ(box.Top, 200);
    EXPECT_DOUBLE_EQ(box.Right, 150);
    EXPECT_DOUBLE_EQ(box.Bottom, 170);
    // A curve's box holds the curve itself, not its control points.
    TRectD curve = GeometricBounds(*art.Items()[0]);
    // The top comes from the smooth anchor at (50, 60), whose handles are level, and the right
    // edge from the end anchor at (90, 20).
    EXPECT_NEAR(curve.Top, 60, 1e-9);
    EXPECT_NEAR(curve.Right, 90, 1e-9);
    EXPECT_LT(curve.Right, 90.0001);
    // A group's box joins its members'.
    TRectD group = GeometricBounds(*art.Items()[2]);
    // Inner supplies the left and bottom edges with its corner (0, 0). The circle, two levels
    // down, supplies the right edge, 300 + 40 = 340, and the top, 150, so the union must reach
    // through the nested group.
    EXPECT_NEAR(group.Left, 0, 1e-9);
    EXPECT_NEAR(group.Top, 150, 1e-9);
    EXPECT_NEAR(group.Right, 340, 1e-9);
    EXPECT_NEAR(group.Bottom, 0, 1e-9);
    // An empty group has no box.
    EXPECT_TRUE(GeometricBounds(TPageItem(TItemKind::Group)).Empty);
}

TEST(ModelTest, StackingPositionsCountWithinTheirOwnContainer) {
    auto doc = SampleDocument();
    const TLayer& art = *doc->Layers()[0];
    // Positions start at 1 and follow the index in the layer's list, so the bottom item is 1.
    for (std::size_t i = 0; i < art.Items().size(); ++i)
        EXPECT_EQ(art.Items()[i]->ZOrderPosition(), int(i) + 1);
    const TPageItem& group = *art.Items()[2];
    EXPECT_EQ(group.Members()[0]->ZOrderPosition(), 1) << "the first member of a group is 1 again";
    EXPECT_EQ(group.Members()[1]->Members()[0]->ZOrderPosition(), 1);
    EXPECT_EQ(doc->Layers()[1]->Items()[0]->ZOrderPosition(), 1)
        << "and so is the first item of another layer";
    // Deleting renumbers the ones above.
    doc->Delete(*art.Items()[0]);
    // The box was second and takes the place of the deleted curve.
    EXPECT_EQ(art.Items()[0]->ZOrderPosition(), 1);
    EXPECT_EQ(art.Items()[0]->Name, u"GL-001A03");
}

// A container comes just before its members, and the lower layer before the upper one. Hidden and
// locked layers are listed too, as Ghost shows.
TEST(ModelTest, AllItemsDepthFirstInDrawingOrder) {
    auto doc = SampleDocument();
    std::vector<UnicodeString> names;
    for (auto& item : doc->AllItems()) names.push_back(item->Name);
    // The two empty names after Ring are its unnamed members; the one after Picture is the text
    // frame.
    std::vector<UnicodeString> expected = {u"Open curve", u"GL-001A03", u"Group (A)", u"Inner",
                                           u"Deep",       u"Circle",    u"Ring",      u"",
                                           u"",           u"Picture",   u"",          u"Ghost"};
    EXPECT_EQ(names, expected);
    // The list follows changes.
    doc->CurrentLayer()->AddItem(Square(0, 10, 10));
    // The square is added through the layer, not the document, and the next call of AllItems still
    // has to count it: 12 + 1 = 13.
    EXPECT_EQ(doc->AllItems().size(), expected.size() + 1);
}

TEST(ModelTest, SelectionReportsTheOutermostSelectedItems) {
    auto doc = SampleDocument();
    const TLayer& art = *doc->Layers()[0];
    EXPECT_TRUE(doc->Selection().empty());
    TPageItem& group = *art.Items()[2];
    TPageItem& box = *art.Items()[1];
    // The group is selected before the box, although the box lies below it, so the order of the
    // result can't come from the order of the calls.
    doc->SetSelected(group, true);
    doc->SetSelected(box, true);
    auto sel = doc->Selection();
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].get(), &box) << "in drawing order";
    EXPECT_EQ(sel[1].get(), &group);
    EXPECT_TRUE(group.Members()[0]->IsSelected()) << "inside a selected group";
    // Selecting a whole path marks each of its anchors, the same state the next step writes by
    // hand.
    for (const TPathPoint& p : box.Points) EXPECT_EQ(p.Selection, psAnchor);

    // One selected anchor selects its path; a selected member of a compound path selects the compound.
    doc->DeselectAll();
    // The marks are set straight on the points, without SetSelected, so the selection has to be
    // worked out from the points themselves.
    art.Items()[0]->Points[1].Selection = psAnchor;
    art.Items()[3]->Members()[1]->Points[0].Selection = psAnchor;
    sel = doc->Selection();
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0]->Name, u"Open curve");
    EXPECT_EQ(sel[1]->Name, u"Ring");
    // A member selected alone is reported itself.
    doc->DeselectAll();
    // The circle is the only member of Deep, yet neither Deep nor Group (A) is reported in its
    // place: unlike a compound path, a group doesn't stand in for a selected member.
    doc->SetSelected(*group.Members()[1]->Members()[0], true);
    sel = doc->Selection();
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0]->Name, u"Circle");
}

TEST(ModelTest, DeletedItemsAndTheirMembersStayDeleted) {
    auto doc = SampleDocument();
    // These shared pointers keep the group and the circle alive after removal, so their state can
    // still be asked.
    std::shared_ptr<TPageItem> group = doc->Layers()[0]->Items()[2];
    std::shared_ptr<TPageItem> circle = group->Members()[1]->Members()[0];
    doc->SetSelected(*group, true);
    doc->Delete(*group);
    EXPECT_TRUE(group->IsDeleted());
    // Deletion reaches members at depth, here the circle inside Deep inside the group.
    EXPECT_TRUE(circle->IsDeleted());
    EXPECT_EQ(group->Document(), nullptr);
    EXPECT_TRUE(doc->Selection().empty());
    EXPECT_THROW(doc->Delete(*group), EDocumentError);
    EXPECT_THROW(doc->CurrentLayer()->AddItem(group), EDocumentError) << "a deleted item cannot come back";
    // Closing marks everything deleted.
    auto box = doc->Layers()[0]->Items()[1];
    // The layers can still be reached through the closed document; they are only marked as
    // deleted.
    doc->Close();
    EXPECT_TRUE(box->IsDeleted());
    EXPECT_TRUE(doc->Layers()[0]->IsDeleted());
}

// Items and layers are shared, so a caller may hold them longer than the document. Their links
// back must then read as deleted or null and not lead to freed memory.
TEST(ModelTest, DestroyedDocumentsLeaveNoDanglingLinks) {
    std::shared_ptr<TPageItem> survivor;
    std::shared_ptr<TLayer> layer;
    {
        auto doc = SampleDocument();
        // This is Deep, a nested group, so its links upwards pass through a parent group as well
        // as the layer.
        survivor = doc->Layers()[0]->Items()[2]->Members()[1];
        layer = doc->Layers()[0];
    }
    EXPECT_TRUE(survivor->IsDeleted());
    EXPECT_TRUE(layer->IsDeleted());
    EXPECT_EQ(layer->Document(), nullptr);
    // Letting go of the layer first makes sure the item's answers below don't depend on it.
    layer.reset();
    EXPECT_EQ(survivor->Document(), nullptr);
    EXPECT_FALSE(survivor->IsSelected());
}

TEST(ModelTest, DuplicatesGoAboveTheOriginalOrOnTopOfTheTarget) {
    auto doc = SampleDocument();
    TLayer& art = *doc->Layers()[0];
    TPageItem& box = *art.Items()[1];
    doc->SetSelected(box, true);
    // An empty target means the original's own container, directly above the original: the box has
    // index 1, so the copy gets index 2 and position 3.
    auto copy = doc->Duplicate(box, {});
    ASSERT_EQ(art.Items()[2], copy);
    EXPECT_EQ(copy->ZOrderPosition(), 3);
    EXPECT_EQ(copy->Name, box.Name);
    EXPECT_FALSE(copy->IsSelected()) << "a copy is not selected";
    EXPECT_EQ(GeometricBounds(*copy).Left, GeometricBounds(box).Left);

    TLayer& second = doc->AddLayer(u"Second");
    // The copy of the box pushed the group from index 2 to 3.
    auto group = art.Items()[3];
    auto moved = doc->Duplicate(*group, {&second, nullptr});
    ASSERT_EQ(second.Items().size(), 1u);
    EXPECT_EQ(moved->Layer(), &second);
    EXPECT_EQ(moved->Members()[1]->Members()[0]->Layer(), &second) << "members follow to the layer";
    // A target names either a layer or a group. The copied group already holds Inner and Deep, so
    // the new member lands on top at position 3.
    auto intoGroup = doc->Duplicate(box, {nullptr, moved.get()});
    EXPECT_EQ(intoGroup->Parent(), moved.get());
    EXPECT_EQ(intoGroup->ZOrderPosition(), 3);
    // Locked and hidden layers take nothing.
    EXPECT_THROW(doc->Duplicate(box, {doc->Layers()[1].get(), nullptr}), EDocumentError);
}

TEST(ModelTest, RotationAboutTheCentreAndTheOtherPoints) {
    auto doc = std::make_shared<TDocument>(200, 200);
    auto box = doc->AddRectangle(*doc->CurrentLayer(), 40, 10, 20, 10, false); // x 10..30, y 30..40
    // Reference point 6 is the centre, here (20, 35). The half sizes 10 and 5 change places,
    // giving x 15 to 25 and y 25 to 45. The corner (10, 40) lies at (-10, 5) from the centre and
    // turns to (-5, -10), which is (15, 25).
    doc->Rotate(*box, 90, 6);
    TRectD b = GeometricBounds(*box);
    EXPECT_NEAR(b.Left, 15, 1e-9);
    EXPECT_NEAR(b.Right, 25, 1e-9);
    EXPECT_NEAR(b.Top, 45, 1e-9);
    EXPECT_NEAR(b.Bottom, 25, 1e-9);
    // Counter-clockwise: the first corner (top left) goes to the bottom left.
    ExpectNear({15, 25}, box->Points[0].Anchor);

    auto other = doc->AddRectangle(*doc->CurrentLayer(), 40, 10, 20, 10, false);
    doc->Rotate(*other, 180, 2); // about the top-left corner (10, 40)
    b = GeometricBounds(*other);
    // Half a turn about (10, 40) takes x 10 to 30 into -10 to 10, and y 30 to 40 into 40 to 50.
    EXPECT_NEAR(b.Left, -10, 1e-9);
    EXPECT_NEAR(b.Top, 50, 1e-9);
    // Reference point 1 only has to be accepted; the result isn't measured.
    doc->Rotate(*other, 45, 1);
    EXPECT_THROW(doc->Rotate(*other, 10, 11), EDocumentError);
    // An angle that is not a number would spoil each coordinate, so it is refused like a bad
    // reference point.
    EXPECT_THROW(doc->Rotate(*other, std::nan(""), 6), EDocumentError);

    // Handles turn with their anchors.
    auto circle = doc->AddEllipse(*doc->CurrentLayer(), 100, 0, 100, 100, false, true);
    doc->Rotate(*circle, 30, 6);
    TRectD c = GeometricBounds(*circle);
    EXPECT_NEAR(c.Width(), 100, 0.05); // the four arcs bulge slightly beyond the circle between anchors
    EXPECT_NEAR(c.Centre().X, 50, 1e-9);
}

TEST(ModelTest, MovingSetsTheTopLeftCorner) {
    auto doc = SampleDocument();
    auto group = doc->Layers()[0]->Items()[2];
    // The group's box starts at left 0 and top 150, so everything in it moves by (-5, 350). Its
    // width of 340 stays, as members keep their places relative to each other.
    doc->SetPosition(*group, -5, 500);
    TRectD b = GeometricBounds(*group);
    EXPECT_NEAR(b.Left, -5, 1e-9);
    EXPECT_NEAR(b.Top, 500, 1e-9);
    EXPECT_NEAR(b.Width(), 340, 1e-9);
    EXPECT_NEAR(group->Members()[0]->Points[1].Anchor.X, 0, 1e-9); // (5, 5) moved by -5
}

TEST(ModelTest, PathLength) {
    auto doc = std::make_shared<TDocument>(200, 200);
    auto circle = doc->AddEllipse(*doc->CurrentLayer(), 100, 0, 100, 100, false, true);
    EXPECT_NEAR(PathLength(*circle), std::numbers::pi * 100, 0.05) << "four arcs of a circle";
    auto box = doc->AddRectangle(*doc->CurrentLayer(), 40, 10, 20, 10, false);
    // The sides give 2 * (20 + 10) = 60. Opening the path drops the closing side from (10, 30) to
    // (10, 40), 10 long, which leaves 50. A single point has no segment, so its length is 0.
    EXPECT_DOUBLE_EQ(PathLength(*box), 60);
    box->Closed = false;
    EXPECT_DOUBLE_EQ(PathLength(*box), 50);
    EXPECT_EQ(PathLength(*TPageItem::NewPath({TPathPoint::Corner({1, 1})}, false)), 0);
}

TEST(ModelTest, GroupsRefuseWhatTheyCannotHold) {
    auto compound = std::make_shared<TPageItem>(TItemKind::CompoundPath);
    // A group is refused as a member of a compound path, while the sample's ring takes plain
    // paths.
    EXPECT_THROW(compound->AddMember(std::make_shared<TPageItem>(TItemKind::Group)), EDocumentError);
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    auto inner = std::make_shared<TPageItem>(TItemKind::Group);
    group->AddMember(inner);
    // inner already sits in group, so taking group in would make each the ancestor of the other,
    // and a walk over members would never end.
    EXPECT_THROW(inner->AddMember(group), EDocumentError) << "a cycle";
    EXPECT_THROW(group->AddMember(inner), EDocumentError) << "already in a container";
    // A path has no members, so it refuses even another path.
    EXPECT_THROW(Square(0, 0, 1)->AddMember(Square(0, 0, 1)), EDocumentError);
}

} // namespace
