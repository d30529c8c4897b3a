// The edit tools that convert objects to stones and back, replace the stone, colour or size of
// placed stones, convert shapes to stones and cut a stencil, on stand-in documents; and the connect
// row made into stones from the preview.
#include "EditTestSupport.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "illustrator/Document.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/preview/GL2PreviewForm.h"
#include "ui/KespDialogs.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace edittest;
using illustrator::TColorValue;
using illustrator::TPageItem;
using ItemPtr = std::shared_ptr<TPageItem>;

constexpr double P = MMPerPoint;

// Colours as the catalog stores them (R + G*256 + B*65536) and as the document paints them.
constexpr int32_t Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00;

TColorValue Paint(int32_t c) {
    return TColorValue::RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

double WidthMM(const TPageItem& item) {
    return illustrator::GeometricBounds(item).Width() * P;
}

class Convert : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        GL2PreviewFormInitialization();
        Small = AddCatalogStone(2, Red);  // stone 101
        Middle = AddCatalogStone(3, Red); // stone 102
        Large = AddCatalogStone(4, Blue); // stone 103
    }
    void TearDown() override {
        GL2PreviewFormFinalization();
        EditTest::TearDown();
    }

    // A closed path through these corners (mm), filled with `fill`.
    ItemPtr Shape(const std::vector<std::pair<double, double>>& corners, int32_t fill, bool closed = true,
                  bool selected = true) {
        std::vector<illustrator::TPathPoint> points;
        for (auto [x, y] : corners) points.push_back(At(x, y));
        ItemPtr item = AddPath(points, closed, selected);
        item->Filled = true;
        item->FillColor = Paint(fill);
        return item;
    }
    // An axis-parallel box of w x h mm centred at (x, y).
    ItemPtr Box(double x, double y, double w, double h, int32_t fill, bool selected = true) {
        return Shape(
            {{x - w / 2, y - h / 2}, {x + w / 2, y - h / 2}, {x + w / 2, y + h / 2}, {x - w / 2, y + h / 2}},
            fill, true, selected);
    }
    ItemPtr Circle(double x, double y, double d, int32_t fill, bool selected = true) {
        ItemPtr item = Stone(x, y, d, u"", selected);
        item->Filled = true;
        item->FillColor = Paint(fill);
        return item;
    }
    // The items of a layer, in stacking order, that are named `name`.
    static std::vector<ItemPtr> Named(const illustrator::TLayer& layer, const std::u16string& name) {
        std::vector<ItemPtr> found;
        for (const ItemPtr& item : layer.Items())
            if (item->Name == name) found.push_back(item);
        return found;
    }
    void ExpectCentre(const TPageItem& item, double x, double y) {
        const auto [cx, cy] = CentreMM(item);
        EXPECT_NEAR(cx, x, 1e-6);
        EXPECT_NEAR(cy, y, 1e-6);
    }
    // Adds series-1 records: a size, a colour and optionally the stone joining them.
    void AddSize(int32_t id, double d) {
        TOneSize size;
        size.ID = id;
        size.SeriesID = 1;
        size.D = d;
        StonesLib->AddSize(size);
    }
    void AddColour(int32_t id, int32_t color) {
        TOneColor c;
        c.ID = id;
        c.SeriesID = 1;
        c.Color = color;
        StonesLib->AddColor(c);
    }
    void AddStone(int32_t id, int32_t sizeId, int32_t colorId) {
        TOneStone stone;
        stone.ID = id;
        stone.SeriesID = 1;
        stone.SizesID = sizeId;
        stone.ColorsID = colorId;
        StonesLib->AddStone(stone);
    }

    int32_t Small = 0, Middle = 0, Large = 0;
};

TEST_F(Convert, StoneShapedPrimitivesBecomeTheNearestCatalogStone) {
    Circle(10, 10, 2.9, Red);                       // nearest 3 mm, the catalog colour: size and colour flags
    Box(30, 10, 4.2, 4.1, Green);                   // nearest 4 mm in its own colour: the size flag only
    Box(50, 10, 10, 4, Red);                        // not stone-shaped
    Shape({{0, 30}, {5, 30}, {5, 35}}, Red, false); // open
    Stone(70, 10, 2, Tag(Small, 1));                // a stone already
    ConvertToStones();

    const std::vector<ItemPtr> middle = Named(Layer(), Tag(Middle, 3));
    ASSERT_EQ(middle.size(), 1u);
    ExpectCentre(*middle[0], 10, 10);
    EXPECT_NEAR(WidthMM(*middle[0]), 3, 1e-6);
    EXPECT_EQ(middle[0]->FillColor, Paint(Red));
    EXPECT_TRUE(middle[0]->Selected);

    const std::vector<ItemPtr> large = Named(Layer(), Tag(Large, 1));
    ASSERT_EQ(large.size(), 1u);
    ExpectCentre(*large[0], 30, 10);
    EXPECT_NEAR(WidthMM(*large[0]), 4, 1e-6);
    EXPECT_EQ(large[0]->FillColor, Paint(Green)) << "the object keeps its colour";

    EXPECT_EQ(Named(Layer(), Tag(Small, 1)).size(), 1u);
    EXPECT_EQ(Named(Layer(), u"").size(), 2u) << "the wide box and the open path stay";
    EXPECT_EQ(Layer().Items().size(), 5u) << "the converted primitives are gone";
}

TEST_F(Convert, ChosenStonesLimitTheConversion) {
    ChooseStones({Small, Large});
    Circle(10, 10, 3.2, Red); // 3 mm is not chosen: 4 mm is nearer than 2
    ConvertToStones();
    const std::vector<ItemPtr> large = Named(Layer(), Tag(Large, 1));
    ASSERT_EQ(large.size(), 1u);
    ExpectCentre(*large[0], 10, 10);
}

TEST_F(Convert, StonesBecomePlainPrimitives) {
    const ItemPtr a = Stone(10, 10, 2, Tag(Small));
    const ItemPtr b = Stone(20, 10, 4, Tag(Large, 1));
    const ItemPtr other = Stone(30, 10, 3, Tag(Middle), false);
    const ItemPtr plain = Circle(40, 10, 2, Red);
    plain->Name = u"Sun";
    ConvertToPrimitives();
    EXPECT_EQ(a->Name, u"");
    EXPECT_EQ(b->Name, u"");
    EXPECT_EQ(other->Name, Tag(Middle)) << "not selected";
    EXPECT_EQ(plain->Name, u"Sun");
    EXPECT_EQ(Layer().Items().size(), 4u);
    ExpectCentre(*a, 10, 10);
    EXPECT_NEAR(WidthMM(*b), 4, 1e-6);
}

TEST_F(Convert, ReplaceStonesKeepsTheCentres) {
    Stone(10, 10, 2, Tag(Small));
    Stone(20, 15, 4, Tag(Large, 1));
    const ItemPtr other = Stone(30, 10, 2, Tag(Small), false);
    Circle(40, 10, 2, Red); // not a stone
    ReplaceStones(Middle);
    const std::vector<ItemPtr> made = Named(Layer(), Tag(Middle));
    ASSERT_EQ(made.size(), 2u);
    ExpectCentre(*made[0], 10, 10);
    ExpectCentre(*made[1], 20, 15);
    for (const ItemPtr& item : made) {
        EXPECT_NEAR(WidthMM(*item), 3, 1e-6);
        EXPECT_EQ(item->FillColor, Paint(Red));
    }
    EXPECT_EQ(Named(Layer(), Tag(Small)), std::vector<ItemPtr>{other});
    EXPECT_EQ(Layer().Items().size(), 4u);
}

TEST_F(Convert, ColourAndSizeFollowTheCatalog) {
    // Series 1: sizes 10 (3 mm), 12 (5 mm), 13 (6 mm); colours 10 red, 11 blue, 12 green.
    AddSize(10, 3);
    AddSize(12, 5);
    AddSize(13, 6);
    AddColour(10, Red);
    AddColour(11, Blue);
    AddColour(12, Green);
    AddStone(110, 10, 10);
    AddStone(111, 10, 11);
    AddStone(112, 12, 12);
    AddStone(113, 13, 10);
    StonesLib->SortCatalog();
    const struct {
        void (*Entry)(int32_t);
        int32_t Chosen;
        std::u16string Name;
        double D;
        int32_t Fill;
    } cases[] = {
        // The same series and size in blue is stone 111.
        {ReplaceStoneColor, 111, Tag(111, 3), 3, Blue},
        // Green comes only in 5 mm: the stone keeps its ID and loses its catalog colour.
        {ReplaceStoneColor, 112, Tag(110, 1), 3, Green},
        // 6 mm in red is stone 113.
        {ReplaceStoneSize, 113, Tag(113, 3), 6, Red},
        // 5 mm comes only in green: the ID stays, the catalog size goes, the colour stays red.
        {ReplaceStoneSize, 112, Tag(110, 2), 5, Red},
    };
    for (const auto& c : cases) {
        for (const ItemPtr& item : std::vector<ItemPtr>(Layer().Items())) Doc->Delete(*item);
        Stone(10, 20, 3, Tag(110, 3));
        c.Entry(c.Chosen);
        ASSERT_EQ(Layer().Items().size(), 1u) << c.Chosen;
        const TPageItem& made = *Layer().Items()[0];
        EXPECT_EQ(made.Name, c.Name);
        EXPECT_NEAR(WidthMM(made), c.D, 1e-6) << c.Chosen;
        EXPECT_EQ(made.FillColor, Paint(c.Fill)) << c.Chosen;
        ExpectCentre(made, 10, 20);
    }
}

TEST_F(Convert, ShapesBecomeTheChosenStoneNearestTheirSize) {
    ChooseStones({Small, Large});
    Box(20, 20, 10, 6, Green);                        // large: 4 mm is nearer to 10
    Shape({{40, 40}, {42.2, 40}, {41, 41.5}}, Green); // small: 2.2 mm wide
    Shape({{0, 0}, {5, 0}, {5, 5}}, Green, false);    // open: stays
    Stone(60, 10, 3, Tag(Middle));                    // a stone: stays
    ReplaceShapesWithStones();
    const std::vector<ItemPtr> large = Named(Layer(), Tag(Large));
    ASSERT_EQ(large.size(), 1u);
    ExpectCentre(*large[0], 20, 20);
    EXPECT_EQ(large[0]->FillColor, Paint(Blue)) << "the stone's own colour";
    const std::vector<ItemPtr> small = Named(Layer(), Tag(Small));
    ASSERT_EQ(small.size(), 1u);
    ExpectCentre(*small[0], 41.1, 40.75);
    EXPECT_EQ(Named(Layer(), Tag(Middle)).size(), 1u);
    EXPECT_EQ(Layer().Items().size(), 4u);
}

TEST_F(Convert, StencilHasOneCuttingCirclePerStoneOnALayerOfItsOwn) {
    Stone(10, 10, 2, Tag(Small));    // catalog size: 2 mm
    Stone(20, 30, 5, Tag(Large, 2)); // not the catalog size: its box, 5 mm
    Circle(40, 10, 3, Red);          // not a stone
    illustrator::TLayer& design = Layer();
    const size_t designItems = design.Items().size();
    MakeStencil();

    ASSERT_EQ(Doc->Layers().size(), 2u);
    const illustrator::TLayer& stencil = *Doc->Layers().back();
    EXPECT_EQ(stencil.Name, u"Stencil");
    EXPECT_EQ(Doc->CurrentLayer(), &design) << "later stones still go to the design";
    EXPECT_EQ(design.Items().size(), designItems);
    ASSERT_EQ(stencil.Items().size(), 2u);
    const double diameters[] = {2 + StencilClearance, 5 + StencilClearance};
    const std::pair<double, double> centres[] = {{10, 10}, {20, 30}};
    for (size_t k = 0; k < 2; ++k) {
        const TPageItem& hole = *stencil.Items()[k];
        EXPECT_NEAR(WidthMM(hole), diameters[k], 1e-6);
        ExpectCentre(hole, centres[k].first, centres[k].second);
        EXPECT_FALSE(hole.Filled);
        EXPECT_TRUE(hole.Stroked);
        EXPECT_EQ(hole.StrokeColor, TColorValue::RGB(0, 0, 0));
        EXPECT_DOUBLE_EQ(hole.StrokeWidth, StencilStrokeWidth);
        EXPECT_EQ(hole.Name, u"") << "a hole is no stone";
    }
}

TEST_F(Convert, StencilWithoutStonesSaysSoAndAddsNoLayer) {
    Circle(40, 10, 3, Red);
    WhenOnTop message(IsA<TDialogFm>(), ExpectMessage(u"Select objects!"));
    MakeStencil();
    EXPECT_TRUE(message.Done());
    EXPECT_EQ(Doc->Layers().size(), 1u);
}

// Every command on the selection asks for one when nothing is selected, and the window is not shown.
TEST_F(Convert, EachCommandAsksForASelection) {
    Stone(10, 10, 2, Tag(Small), false);
    ChooseStones({Small});
    const struct {
        const char* Name;
        std::function<void()> Run;
    } commands[] = {
        {"ConvertToStones", [] { ConvertToStones(); }},
        {"ConvertToPrimitives", [] { ConvertToPrimitives(); }},
        {"ReplaceStones", [this] { ReplaceStones(Large); }},
        {"ReplaceStoneColor", [this] { ReplaceStoneColor(Large); }},
        {"ReplaceStoneSize", [this] { ReplaceStoneSize(Large); }},
        {"ReplaceShapesWithStones", [] { ReplaceShapesWithStones(); }},
        {"MakeStencil", [] { MakeStencil(); }},
    };
    for (const auto& c : commands) {
        kesptest::ModalHelper modal;
        modal.Then(ExpectMessage(u"Select objects!"));
        c.Run();
        EXPECT_TRUE(modal.Finished()) << c.Name;
    }
    EXPECT_EQ(Named(Layer(), Tag(Small)).size(), 1u);
}

TEST_F(Convert, ShapesToStonesAndStencilNeedADocumentAndShapesAStone) {
    Box(20, 20, 10, 6, Green);
    {
        kesptest::ModalHelper modal;
        modal.Then(ExpectMessage(u"Select stone!"));
        ReplaceShapesWithStones();
        EXPECT_TRUE(modal.Finished());
    }
    EXPECT_EQ(Named(Layer(), u"").size(), 1u);

    ChooseStones({Small});
    App->Close(*Doc, 2);
    for (void (*command)() : {ReplaceShapesWithStones, MakeStencil}) {
        kesptest::ModalHelper modal;
        modal.Then(ExpectMessage(u"Create document!"));
        command();
        EXPECT_TRUE(modal.Finished());
    }
}

TEST_F(Convert, TheConnectRowBecomesStonesFromThePreview) {
    ChooseStones({Middle});
    Stone(10, 10, 2, Tag(Small));
    Stone(30, 10, 4, Tag(Large));
    PreviewCollect = true; // as the main window's command sets it
    ConnectStones(0.5);
    ASSERT_EQ(StonesList.count, 1);
    const int32_t laid = StonesList.StonesItem[0].count;
    ASSERT_GE(laid, 3);
    ShowPreview();
    ASSERT_NE(GL2PreviewFm, nullptr);
    GL2PreviewFm->Button1->Click(); // "Create stones and close window"
    EXPECT_FALSE(PreviewOpen);
    int32_t stones = 0;
    for (const ItemPtr& item : Layer().Items()) {
        TStoneTag tag;
        if (IsStoneTag(item->Name, tag) && tag.ID == Middle) {
            ++stones;
            EXPECT_NEAR(CentreMM(*item).second, 10, 1e-6);
            EXPECT_NEAR(WidthMM(*item), 3, 1e-6);
        }
    }
    EXPECT_EQ(stones, laid);
}

} // namespace
