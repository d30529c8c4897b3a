// Master-shape replacement on documents of the stand-in: copies centred on the replaced items'
// boxes, the master left alone, stacking positions, groups, and the master taken from a selection.
#include "ToolFixtures.h"
#include "tools/master-shape/GL2ReplaceForm.h"

#include "bridge/IllustratorTLB.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using illustrator::TPageItem;
// Factor from the document's points to the millimetres of the collected boxes.
constexpr double P = MMPerPoint;

// Fixture for the replacement below the command level. A test takes a master from the selection,
// builds the collector's data with Collected and passes it to ReplaceCollectedByMaster, which
// returns how many items it replaced.
class MasterShape_ : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        IllustratorTLBInitialization();
        GL2ReplaceFormInitialization();
        App = std::make_shared<illustrator::TApplication>();
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        Doc = App->NewDocument(1, 600, 400);
        // Select reads the selection through the automation reference, so without a connection the
        // tests could not go on.
        ASSERT_TRUE(IllustratorState().AppOk);
    }
    void TearDown() override {
        // Taken down in reverse: the replace form, then the automation unit, and only then the
        // server they refer to.
        GL2ReplaceFormFinalization();
        IllustratorTLBFinalization();
        Server.reset();
        ToolTest::TearDown();
    }
    // Selects exactly these items and returns the document's selection as automation references.
    std::vector<ole::OleVariant> Select(const std::vector<std::shared_ptr<TPageItem>>& items) {
        for (const auto& i : Doc->AllItems()) Doc->SetSelected(*i, false);
        for (const auto& i : items) Doc->SetSelected(*i, true);
        // Read back through automation, so the tests work with the kind of references the program
        // itself receives.
        const ole::OleVariant sel = IllustratorApp.Get("aiAD").Get("sele");
        return {sel.Elements().begin(), sel.Elements().end()};
    }
    // The collector's record of a selection: each item's reference and its box in millimetres.
    TShapeData Collected(const std::vector<std::shared_ptr<TPageItem>>& items) {
        TShapeData data;
        // This also changes the document's selection, so the master has to be taken before
        // Collected is called.
        std::vector<ole::OleVariant> refs = Select(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const illustrator::TRectD b = illustrator::GeometricBounds(*items[i]);
            TOneShapeData shape;
            // References and items are paired by index, so the items must be passed in the order
            // in which the document lists its selection.
            shape.OriginalShape = refs[i];
            // Filled by position: left, right, bottom, top.
            shape.BoundBox = {b.Left * P, b.Right * P, b.Bottom * P, b.Top * P};
            data.Shape.push_back(shape);
        }
        // The count is kept beside the vector and has to match its size.
        data.count = static_cast<int32_t>(data.Shape.size());
        return data;
    }
    std::shared_ptr<TPageItem> Box(double left, double top, double width, double height) {
        return Doc->AddRectangle(*Doc->CurrentLayer(), top, left, width, height, false);
    }
    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
};

TEST_F(MasterShape_, CopiesAreCentredOnTheBoxesTheyReplaceAndTheMasterStays) {
    auto master = Doc->AddEllipse(*Doc->CurrentLayer(), 300, 10, 40, 20, false, true);
    auto small = Box(100, 200, 10, 10); // smaller than the master: the copy overhangs equally
    auto wide = Box(300, 100, 80, 30);
    Select({master});
    ASSERT_TRUE(TakeMasterFromSelection());
    const TShapeData data = Collected({master, small, wide});
    // Three items are collected but two replaced: the master among them is skipped.
    EXPECT_EQ(ReplaceCollectedByMaster(data), 2);
    EXPECT_FALSE(master->IsDeleted());
    EXPECT_TRUE(small->IsDeleted());
    EXPECT_TRUE(wide->IsDeleted());
    const auto& items = Doc->CurrentLayer()->Items();
    ASSERT_EQ(items.size(), 3u);
    // The centres of the replaced boxes in points: 100 .. 110 by 190 .. 200 gives (105, 195), and
    // 300 .. 380 by 70 .. 100 gives (340, 85).
    const struct {
        double cx, cy;
    } centres[] = {{105, 195}, {340, 85}};
    for (int i = 0; i < 2; ++i) {
        // Item 0 is the master; the copies follow in the order of the boxes they replaced.
        const illustrator::TRectD b = illustrator::GeometricBounds(*items[static_cast<std::size_t>(i) + 1]);
        EXPECT_NEAR((b.Left + b.Right) / 2, centres[i].cx, 1e-6);
        EXPECT_NEAR((b.Bottom + b.Top) / 2, centres[i].cy, 1e-6);
        // The copy keeps the master's 40 x 20 whatever the size of the box. Over the small one it
        // reaches from 85 to 125, 15 beyond each side.
        EXPECT_NEAR(b.Right - b.Left, 40, 1e-6);
        EXPECT_NEAR(b.Top - b.Bottom, 20, 1e-6);
    }
}

TEST_F(MasterShape_, AnItemWithTheMastersStackingPositionElsewhereIsLeftAlone) {
    auto master = Box(10, 300, 20, 20);
    auto& other = Doc->AddLayer(u"Other");
    auto twin = Doc->AddRectangle(other, 100, 100, 10, 10, false); // first in its layer, as the master
    auto replaced = Doc->AddRectangle(other, 200, 200, 10, 10, false);
    // The premise of the test: positions count within a layer, so the first items of two layers
    // have the same one.
    ASSERT_EQ(twin->ZOrderPosition(), master->ZOrderPosition());
    Select({master});
    ASSERT_TRUE(TakeMasterFromSelection());
    // The master is recognised by its stacking position, not by identity, so the twin counts as
    // the master and only the other item is replaced.
    EXPECT_EQ(ReplaceCollectedByMaster(Collected({twin, replaced})), 1);
    EXPECT_FALSE(twin->IsDeleted());
    EXPECT_TRUE(replaced->IsDeleted());
}

TEST_F(MasterShape_, AGroupIsReplacedAsAWhole) {
    auto master = Box(10, 300, 20, 20);
    auto group = std::make_shared<TPageItem>(illustrator::TItemKind::Group);
    // The two members span 100 .. 200 across and 60 .. 140 up, so the group's centre is (150,
    // 100), a point that lies in neither of them.
    group->AddMember(TPageItem::NewBox(illustrator::TItemKind::Raster, illustrator::TRectD{100, 140, 120, 100, false}));
    group->AddMember(TPageItem::NewBox(illustrator::TItemKind::Raster, illustrator::TRectD{180, 80, 200, 60, false}));
    Doc->Insert(illustrator::TContainerRef{Doc->CurrentLayer(), nullptr}, group);
    Select({master});
    ASSERT_TRUE(TakeMasterFromSelection());
    // The group counts as one item and gets one copy, not one for each member.
    EXPECT_EQ(ReplaceCollectedByMaster(Collected({group})), 1);
    EXPECT_TRUE(group->IsDeleted());
    const illustrator::TRectD b = illustrator::GeometricBounds(*Doc->CurrentLayer()->Items().back());
    EXPECT_NEAR((b.Left + b.Right) / 2, 150, 1e-6);
    EXPECT_NEAR((b.Bottom + b.Top) / 2, 100, 1e-6);
}

TEST_F(MasterShape_, AMasterThatIsGoneReplacesNothing) {
    auto master = Box(10, 300, 20, 20);
    auto item = Box(100, 100, 10, 10);
    Select({master});
    ASSERT_TRUE(TakeMasterFromSelection());
    Doc->Delete(*master);
    // With no master to copy, the item must survive: nothing may be deleted unless a copy takes
    // its place.
    EXPECT_EQ(ReplaceCollectedByMaster(Collected({item})), 0);
    EXPECT_FALSE(item->IsDeleted());
}

TEST_F(MasterShape_, NoMasterBeforeOneIsTakenAndAFailedReadKeepsTheOldOne) {
    EXPECT_FALSE(MasterShape.IsObject());
    auto master = Box(10, 300, 20, 20);
    Select({master});
    ASSERT_TRUE(TakeMasterFromSelection());
    Doc->Close();
    EXPECT_FALSE(TakeMasterFromSelection()); // no active document
    // The old reference is kept even though its document is closed. IsObject only tells that a
    // reference is held, not that the object behind it still exists.
    EXPECT_TRUE(MasterShape.IsObject());
}

} // namespace
