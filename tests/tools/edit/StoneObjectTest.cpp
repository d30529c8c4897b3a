// Stone objects written into documents of the stand-in through automation: outline by series,
// paint, tag, rotation, the stone at the view's centre, and the cases that create nothing.
#include "ToolFixtures.h"
#include "tools/edit/GL2FEditForm.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using illustrator::TColorValue;
using illustrator::TPageItem;

class StoneObject : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        IllustratorTLBInitialization();
        App = std::make_shared<illustrator::TApplication>();
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        Doc = App->NewDocument(1, 600, 400);
        // Series 2 star, 3 square, 4 a captured shape; stone 26 round, 30 star, 31 square, 32 shape.
        for (const auto& [id, type] : {std::pair{2, 1}, {3, 2}, {4, 3}}) {
            TOneSeries series;
            series.ID = id;
            series.Type_ = type;
            StonesLib->AddSeries(series);
        }
        TOneSize size;
        size.ID = 1;
        size.SeriesID = 1;
        size.D = 4;
        StonesLib->AddSize(size);
        TOneColor colour;
        colour.ID = 1;
        colour.SeriesID = 1;
        colour.Color = 0x00FF8040;
        StonesLib->AddColor(colour);
        for (const auto& [id, series] : {std::pair{26, 1}, {30, 2}, {31, 3}, {32, 4}}) {
            TOneStone stone;
            stone.ID = id;
            stone.SeriesID = series;
            stone.SizesID = 1;
            stone.ColorsID = 1;
            StonesLib->AddStone(stone);
        }
        StonesLib->SortCatalog();
    }
    void TearDown() override {
        IllustratorTLBFinalization();
        Server.reset();
        ToolTest::TearDown();
    }
    // The probe creates the application object that the stone routines call.
    void Connect() { ASSERT_TRUE(IllustratorState().AppOk); }
    const std::vector<std::shared_ptr<TPageItem>>& Items() { return Doc->CurrentLayer()->Items(); }

    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
};

constexpr double P = MMPerPoint;

TEST_F(StoneObject, OutlineByTheStonesSeries) {
    Connect();
    const struct {
        int32_t stone;
        size_t anchors;
        bool smooth;
    } cases[] = {
        {26, 4, true},   // circle
        {30, 10, false}, // five-pointed star
        {31, 4, false},  // square
        {32, 4, true},   // a captured shape is drawn as a circle
        {999, 4, true},  // a stone the catalog does not hold: a circle too
    };
    for (const auto& c : cases) {
        const ole::OleVariant created = CreateStoneObject(10, 20, 2, 0, c.stone, false, true, 0);
        ASSERT_TRUE(created.IsObject()) << c.stone;
        const std::shared_ptr<TPageItem> item = illustrator::ItemOf(created);
        ASSERT_TRUE(item) << c.stone;
        EXPECT_EQ(item, Items().back()) << c.stone;
        EXPECT_EQ(item->Points.size(), c.anchors) << c.stone;
        EXPECT_EQ(item->Points[0].PointType == illustrator::ptSmooth, c.smooth) << c.stone;
        const illustrator::TRectD box = illustrator::GeometricBounds(*item);
        // Every outline reaches the radius above the centre; the circle and the square fill the box.
        EXPECT_NEAR(box.Top, 22 / P, 1e-9) << c.stone;
        if (c.stone != 30) {
            EXPECT_NEAR(box.Left, 8 / P, 1e-9) << c.stone;
            EXPECT_NEAR(box.Right, 12 / P, 1e-9) << c.stone;
            EXPECT_NEAR(box.Bottom, 18 / P, 1e-9) << c.stone;
        }
    }
    // The star's inner corners lie at 0.7 of the outer radius.
    const std::shared_ptr<TPageItem> star = Items()[1];
    const double cx = 10 / P, cy = 20 / P;
    EXPECT_NEAR(std::hypot(star->Points[0].Anchor.X - cx, star->Points[0].Anchor.Y - cy), 2 / P, 1e-9);
    EXPECT_NEAR(std::hypot(star->Points[1].Anchor.X - cx, star->Points[1].Anchor.Y - cy), 0.7 * 2 / P, 1e-9);
}

TEST_F(StoneObject, PaintAndTag) {
    Connect();
    const struct {
        int32_t stone;
        bool color, size;
        std::u16string name;
    } cases[] = {
        {26, true, true, u"GL-001A03"},
        {255, false, true, u"GL-00FF01"},
        {0, false, false, u"GL-000000"},
        {65536, true, true, u"GL-1000003"}, // created, though no reader takes the longer name
    };
    for (const auto& c : cases) {
        const std::shared_ptr<TPageItem> item =
            illustrator::ItemOf(CreateStoneObject(1, 1, 1, 0x00FF8040, c.stone, c.color, c.size, 0));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_TRUE(item->Filled);
        EXPECT_EQ(item->FillColor, TColorValue::RGB(64, 128, 255));
        EXPECT_TRUE(item->Stroked);
        EXPECT_EQ(item->StrokeColor, TColorValue::RGB(0, 0, 0));
        EXPECT_EQ(item->StrokeWidth, 1);
    }
}

TEST_F(StoneObject, RotatedOnlyByAnAngle) {
    Connect();
    const illustrator::TRectD plain =
        illustrator::GeometricBounds(*illustrator::ItemOf(CreateStoneObject(10, 20, 2, 0, 31, true, true, 0)));
    EXPECT_NEAR(plain.Right - plain.Left, 4 / P, 1e-9);
    const illustrator::TRectD turned =
        illustrator::GeometricBounds(*illustrator::ItemOf(CreateStoneObject(10, 20, 2, 0, 31, true, true, 45)));
    // A square turned by 45 degrees about its centre: its box is the diagonal wide, still centred.
    EXPECT_NEAR(turned.Right - turned.Left, 4 * std::sqrt(2.0) / P, 1e-9);
    EXPECT_NEAR((turned.Right + turned.Left) / 2, 10 / P, 1e-9);
    EXPECT_NEAR((turned.Top + turned.Bottom) / 2, 20 / P, 1e-9);
}

TEST_F(StoneObject, NothingCreatedGivesTheIntegerZero) {
    Connect();
    Doc->CurrentLayer()->Locked = true; // the host refuses new paths
    const ole::OleVariant refused = CreateStoneObject(10, 20, 2, 0, 26, true, true, 30);
    EXPECT_FALSE(refused.IsObject());
    EXPECT_EQ(refused.AsInteger(), 0);
    EXPECT_TRUE(Items().empty());

    App->Close(*Doc, 2);
    const ole::OleVariant none = CreateStoneObject(10, 20, 2, 0, 26, true, true, 0);
    EXPECT_EQ(none.ValueType(), ole::VarType::Integer);
    EXPECT_EQ(none.AsInteger(), 0);
}

TEST_F(StoneObject, PlacedAtTheViewCentreWithItsCatalogSizeAndColour) {
    Doc->Views[0].Centre = {150, 90};
    PlaceOneStone(26);
    ASSERT_EQ(Items().size(), 1u);
    const TPageItem& item = *Items()[0];
    EXPECT_EQ(item.Name, u"GL-001A03");
    EXPECT_EQ(item.FillColor, TColorValue::RGB(64, 128, 255));
    const illustrator::TRectD box = illustrator::GeometricBounds(item);
    EXPECT_NEAR((box.Left + box.Right) / 2, 150, 1e-9);
    EXPECT_NEAR((box.Top + box.Bottom) / 2, 90, 1e-9);
    EXPECT_NEAR(box.Right - box.Left, 4 / P, 1e-9);

    PlaceOneStone(999); // not in the catalog: nothing, silently
    EXPECT_EQ(Items().size(), 1u);
}

TEST_F(StoneObject, PlacingWithoutADocumentDoesNothing) {
    App->Close(*Doc, 2);
    PlaceOneStone(26);
    EXPECT_TRUE(App->Documents().empty());
    Server.reset(); // nor without the application
    IllustratorTLBFinalization();
    IllustratorTLBInitialization();
    PlaceOneStone(26);
}

} // namespace
