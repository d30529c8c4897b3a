// Picture to stones without the window: the grid walk, the sampling by brightness and by nearest
// colour, the transparent colour, the dots and the hand-over to the preview.
#include "ToolFixtures.h"
#include "bridge/IllustratorTLB.h"
#include "tools/picture/GL2FBMPFormFill.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

constexpr int32_t Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

TPixelGrid Grid(int32_t width, int32_t height, std::vector<int32_t> pixels) {
    TPixelGrid g;
    g.Width = width;
    g.Height = height;
    g.Pixel = std::move(pixels);
    return g;
}

class PictureFill : public testing::Test {
protected:
    // The design state and the application object, which the preview entries ask for the document.
    void SetUp() override {
        IllustratorTLBInitialization();
        GL2VarsInitialization();
        GL2FBMPFormFillReset();
        GridStepX = GridStepY = 2;
    }
    void TearDown() override {
        GL2FBMPFormFillReset();
        GL2VarsFinalization();
        IllustratorTLBFinalization();
    }

    // A sampler that hands out `picture` and notes the size it was asked for.
    TPictureSampler Sampler(TPixelGrid picture) {
        return [this, picture](int32_t cols, int32_t rows, TPixelGrid& B) {
            AskedCols = cols;
            AskedRows = rows;
            B = picture;
            return true;
        };
    }
    int32_t AskedCols = 0, AskedRows = 0;

    static std::vector<std::pair<double, double>> Positions() {
        std::vector<std::pair<double, double>> out;
        for (int32_t k = 0; k < ImageStones.count; ++k)
            out.push_back({ImageStones.Stone[k].x, ImageStones.Stone[k].y});
        return out;
    }
    static std::vector<int32_t> IDs() {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < ImageStones.count; ++k) out.push_back(ImageStones.Stone[k].ID);
        return out;
    }
};

// 10 × 10 mm, gaps of 2 mm, one stone 2 mm across: steps of 4 mm, nodes at 0, 4 and 8 each way.
TEST_F(PictureFill, TheGridStepsAreTheGapsPlusTheLargestStone) {
    tools::ChooseFilter({{7, 2, Red}});
    FillFromImage(10, 10, Sampler(Grid(3, 3, std::vector<int32_t>(9, White))));
    EXPECT_EQ(AskedCols, 3);
    EXPECT_EQ(AskedRows, 3);
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{
                               {0, 0}, {4, 0}, {8, 0}, {0, 4}, {4, 4}, {8, 4}, {0, 8}, {4, 8}, {8, 8}}));
    EXPECT_EQ(StonesToDraw.count, 9);
    for (const TOneStoneToDraw& s : ImageStones.Stone) {
        EXPECT_EQ(s.ID, 7);
        EXPECT_EQ(s.R, 1);
        EXPECT_EQ(s.Color, Red);
        EXPECT_TRUE(s.UseColor && s.UseSize && s.Enable);
        EXPECT_EQ(s.angle, 0);
        EXPECT_EQ(s.offset, 0);
    }
}

struct WalkCase {
    const char* Name;
    int32_t Kind;
    double W, H;
    std::vector<std::pair<double, double>> Nodes;
    int32_t Rows, Cols;
};

class PictureGridWalk : public testing::TestWithParam<WalkCase> {};

// Steps of 4 across and 2 up.
TEST_P(PictureGridWalk, NodesRowsAndColumns) {
    const WalkCase& c = GetParam();
    std::vector<std::pair<double, double>> nodes;
    int32_t rows = -1, cols = -1;
    WalkPictureGrid(
        c.W, c.H, 4, 2, c.Kind,
        [&](int32_t, int32_t, double x, double y) {
            nodes.push_back({x, y});
        },
        rows, cols);
    EXPECT_EQ(nodes, c.Nodes);
    EXPECT_EQ(rows, c.Rows);
    EXPECT_EQ(cols, c.Cols);
    EXPECT_EQ(PictureGridNodeCount(c.W, c.H, 4, 2, c.Kind), static_cast<int64_t>(c.Nodes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureGridWalk,
    testing::Values(
        // A node exactly at W or H is not made.
        WalkCase{"Grid", 0, 8, 4, {{0, 0}, {4, 0}, {0, 2}, {4, 2}}, 2, 2},
        // Row 2 (Round(2 / 2) = 1) starts half a step in, row 3 at 0 again; the last row counts.
        WalkCase{
            "RowsShifted", 1, 9, 5, {{0, 0}, {4, 0}, {8, 0}, {2, 2}, {6, 2}, {0, 4}, {4, 4}, {8, 4}}, 3, 3},
        WalkCase{"RowsShiftedLastRowShort", 1, 7, 3, {{0, 0}, {4, 0}, {2, 2}, {6, 2}}, 2, 2},
        // Column 2 starts half a step up; the last column's nodes are the rows.
        WalkCase{"ColumnsShifted", 2, 5, 4, {{0, 0}, {0, 2}, {4, 1}, {4, 3}}, 2, 2},
        WalkCase{"ColumnsShiftedLastColumnShort", 2, 5, 3, {{0, 0}, {0, 2}, {4, 1}}, 1, 2},
        WalkCase{"UnknownKind", 3, 9, 9, {}, 0, 0}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.Name; });

TEST(PictureGridWalkSteps, AStepThatIsNotPositiveMakesNoNode) {
    int32_t rows = -1, cols = -1, visits = 0;
    WalkPictureGrid(
        10, 10, 0, 2, 0, [&](int32_t, int32_t, double, double) { ++visits; }, rows, cols);
    WalkPictureGrid(
        10, 10, 2, -1, 2, [&](int32_t, int32_t, double, double) { ++visits; }, rows, cols);
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cols, 0);
}

// The count made from the steps is the number of nodes the walk visits.
TEST(PictureGridCount, CountsTheNodesTheWalkMakes) {
    const struct {
        double W, H, stepX, stepY;
    } grids[] = {{10, 10, 4, 4},      {48, 16, 2.5, 2.5}, {100, 37, 3.3, 0.7}, {5, 200, 0.9, 2.1},
                 {1, 1, 4, 4},        {0, 10, 1, 1},      {10, 0, 1, 1},       {999.5, 12.25, 2.5, 0.5},
                 {333, 333, 3.7, 3.7}};
    for (const auto& g : grids)
        for (int32_t kind = 0; kind <= 3; ++kind) {
            int64_t visits = 0;
            int32_t rows = 0, cols = 0;
            WalkPictureGrid(
                g.W, g.H, g.stepX, g.stepY, kind, [&](int32_t, int32_t, double, double) { ++visits; }, rows,
                cols);
            EXPECT_EQ(PictureGridNodeCount(g.W, g.H, g.stepX, g.stepY, kind), visits)
                << g.W << " x " << g.H << ", steps " << g.stepX << " " << g.stepY << ", kind " << kind;
        }
    EXPECT_EQ(PictureGridNodeCount(10, 10, 0, 1, 0), 0);
    EXPECT_EQ(PictureGridNodeCount(10, 10, 1, -1, 1), 0);
    EXPECT_EQ(PictureGridNodeCount(1e300, 1e300, 1e-300, 1e-300, 0), INT64_MAX);
}

// A grid of more nodes than the limit is refused before a node is made: the picture is not
// sampled, the last run's stones and the collected result stay, and the refusal names the count.
TEST_F(PictureFill, AGridAboveTheLimitIsRefusedAndChangesNothing) {
    tools::ChooseFilter({{7, 0.5, Red}});
    GridStepX = GridStepY = 0; // steps of 0.5 mm
    ASSERT_TRUE(FillFromImage(2, 2, Sampler(Grid(4, 4, std::vector<int32_t>(16, Red)))).Laid);
    const auto before = Positions();
    ASSERT_EQ(before.size(), 16u);
    StonesList.count = 1;
    StonesList.StonesItem.resize(1);
    PreviewCollect = false;

    const struct {
        double W, H;
        int32_t kind;
        int64_t nodes;
    } cases[] = {
        {5000, 5000, 0, 100000000},         {1001, 1001, 0, 4008004},
        {1001, 1001, 1, 4008004},           {4000.5, 500.25, 2, 4001 * 1001 + 4000 * 1000},
        {1e9, 1e9, 0, 4000000000000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << ", kind " << c.kind);
        GridKind = c.kind;
        AskedCols = AskedRows = -1;
        for (const TPictureRun run :
             {FillFromImage(c.W, c.H, Sampler(Grid(1, 1, {Blue}))),
              ApplyPictureFill(c.W, c.H, Sampler(Grid(1, 1, {Blue}))),
              FillDotsFromImage(2, 0.5, 0.25, c.W, c.H, Sampler(Grid(1, 1, {Blue})))}) {
            EXPECT_FALSE(run.Laid);
            EXPECT_EQ(run.Nodes, c.nodes);
        }
        EXPECT_EQ(AskedCols, -1);
        EXPECT_EQ(Positions(), before);
        EXPECT_EQ(StonesToDraw.count, 16);
        EXPECT_EQ(StonesList.count, 1);
        EXPECT_FALSE(PreviewCollect);
        EXPECT_EQ(StoneFilter.Count, 1);
        EXPECT_EQ(StoneFilter.Stone[0].ID, 7);
    }
    EXPECT_EQ(
        PictureGridTooLargeText(100000000),
        u"The grid has 100000000 stones; at most 4000000 can be laid. Choose larger gaps or a smaller true "
        u"size.");
    // Within the limit the grid is laid.
    GridKind = 0;
    const TPictureRun run = ApplyPictureFill(50, 25, Sampler(Grid(100, 50, std::vector<int32_t>(5000, Red))));
    EXPECT_TRUE(run.Laid);
    EXPECT_EQ(run.Nodes, 5000);
    EXPECT_EQ(ImageStones.count, 5000);
    EXPECT_EQ(StonesList.count, 0);
    EXPECT_TRUE(PreviewCollect);
}

// Row 1 (y = 0) reads the bottom row of the scaled picture, column 1 its left pixel.
TEST_F(PictureFill, RowOneReadsTheBottomOfThePicture) {
    tools::ChooseFilter({{1, 2, Red}, {2, 2, Green}, {3, 2, Blue}, {4, 2, Black}});
    StoneMode = 1;
    // Top row red, green; bottom row blue, black.
    FillFromImage(8, 8, Sampler(Grid(2, 2, {Red, Green, Blue, Black})));
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{0, 0}, {4, 0}, {0, 4}, {4, 4}}));
    EXPECT_EQ(IDs(), (std::vector<int32_t>{3, 4, 1, 2}));
}

TEST_F(PictureFill, TheColourModeTakesTheNearestChosenStoneAndTheFirstOfEquals) {
    // Two chosen stones of the same red: the earlier one wins.
    tools::ChooseFilter({{10, 2, 0x1010F0}, {11, 2, 0x1010F0}, {12, 2, 0xF0F0F0}});
    StoneMode = 1;
    FillFromImage(8, 4, Sampler(Grid(2, 1, {0x0000FF, 0xFFFFFF})));
    EXPECT_EQ(IDs(), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(ImageStones.Stone[1].Color, 0xF0F0F0);
    EXPECT_EQ(ImageStones.Stone[1].R, 1);
}

TEST_F(PictureFill, NearestStoneColourWeighsGreenMostAndBlueLeast) {
    tools::ChooseFilter({{1, 2, Red}, {2, 2, Green}, {3, 2, Blue}});
    // Each the same distance from black: blue weighs 11, red 30, green 59.
    EXPECT_EQ(NearestStoneColour(Black), 2);
    tools::ChooseFilter({{1, 2, Green}, {2, 2, Red}});
    EXPECT_EQ(NearestStoneColour(Black), 1);
    tools::ChooseFilter({});
    EXPECT_EQ(NearestStoneColour(Black), 0);
}

// Three stones by size; a picture of black, grey and white pixels.
TEST_F(PictureFill, TheSizeModeGivesTheDarkestPartsTheLargestStonesUnlessInverted) {
    tools::ChooseFilter({{1, 1, Red}, {2, 2, Red}, {3, 3, Red}});
    GridStepX = GridStepY = 1; // steps of 4
    const TPixelGrid picture = Grid(3, 1, {0x000000, 0x808080, 0xFFFFFF});
    FillFromImage(12, 4, Sampler(picture));
    EXPECT_EQ(IDs(), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(ImageStones.Stone[0].R, 1.5);

    InvertColours = true; // "Invert colors (sizes)": the brightest parts get the largest
    FillFromImage(12, 4, Sampler(picture));
    EXPECT_EQ(IDs(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PictureFill, AUniformPictureGivesTheFirstChosenStoneEverywhere) {
    tools::ChooseFilter({{1, 1, Red}, {2, 2, Green}});
    FillFromImage(12, 12, Sampler(Grid(3, 3, std::vector<int32_t>(9, 0x404040))));
    EXPECT_EQ(IDs(), std::vector<int32_t>(9, 1));
}

// A node beyond the scaled picture, whose size the last row or column set, reads the nearest pixel
// on its edge.
TEST_F(PictureFill, ANodeBeyondTheSampledPictureReadsItsEdge) {
    tools::ChooseFilter({{1, 2, Red}, {2, 2, Green}, {3, 2, Blue}, {4, 2, Black}});
    StoneMode = 1;
    // Steps of 4. Rows shifted, W = 9: row 1 holds 0, 4, 8, row 2 (the last) only 2, 6.
    GridKind = 1;
    FillFromImage(9, 5, Sampler(Grid(2, 2, {Red, Green, Blue, Black})));
    EXPECT_EQ(AskedCols, 2);
    EXPECT_EQ(AskedRows, 2);
    EXPECT_EQ(IDs(), (std::vector<int32_t>{3, 4, 4, 1, 2}));

    // Columns shifted, H = 9: column 1 holds 0, 4, 8, column 2 (the last) only 2, 6; row 3 lies
    // above the picture and reads its top row.
    GridKind = 2;
    FillFromImage(5, 9, Sampler(Grid(2, 2, {Red, Green, Blue, Blue})));
    EXPECT_EQ(AskedCols, 2);
    EXPECT_EQ(AskedRows, 2);
    EXPECT_EQ(IDs(), (std::vector<int32_t>{3, 1, 1, 3, 2}));
}

TEST_F(PictureFill, WithoutAPictureTheStonesKeepTheirFirstValues) {
    tools::ChooseFilter({{5, 2, Red}});
    FillFromImage(8, 4, [](int32_t, int32_t, TPixelGrid&) { return false; });
    ASSERT_EQ(ImageStones.count, 2);
    for (const TOneStoneToDraw& s : ImageStones.Stone) {
        EXPECT_EQ(s.ID, 1);
        EXPECT_EQ(s.R, 1.0);
        EXPECT_EQ(s.Color, 0);
        EXPECT_TRUE(s.UseColor && s.UseSize && s.Enable);
    }
}

struct TransparentCase {
    const char* Name;
    int32_t Mode;
    bool Invert;
    int32_t Transparent;
    int32_t Tolerance;
    std::vector<bool> Enabled;
};

class PictureTransparent : public PictureFill, public testing::WithParamInterface<TransparentCase> {};

// By colour the stones are 0x0000F8 (for the red pixel), green and blue; by size a uniform picture
// gives every node the first stone, 0x0000F8.
TEST_P(PictureTransparent, StonesNearTheColourInEveryChannelAreHidden) {
    const TransparentCase& c = GetParam();
    tools::ChooseFilter({{1, 2, 0x0000F8}, {2, 2, Green}, {3, 2, Blue}});
    StoneMode = c.Mode;
    InvertColours = c.Invert;
    UseTransparentColour = true;
    TransparentColour = c.Transparent;
    ColourTolerance = c.Tolerance;
    const TPixelGrid picture =
        c.Mode == 1 ? Grid(3, 1, {Red, Green, Blue}) : Grid(3, 1, std::vector<int32_t>(3, 0x404040));
    FillFromImage(12, 4, Sampler(picture));
    std::vector<bool> enabled;
    for (const TOneStoneToDraw& s : ImageStones.Stone) enabled.push_back(s.Enable);
    EXPECT_EQ(enabled, c.Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTransparent,
    testing::Values(
        TransparentCase{"ToleranceZeroHidesNothing", 1, false, 0x0000F8, 0, {true, true, true}},
        TransparentCase{"DifferencesMustBeStrictlyLess", 1, false, 0x0000FF, 7, {true, true, true}},
        TransparentCase{"NearInEveryChannel", 1, false, 0x0000FF, 8, {false, true, true}},
        TransparentCase{"FarInOneChannel", 1, false, 0x0800FF, 8, {true, true, true}},
        // The size mode inverts the picture unless ticked, and the transparent colour with it:
        // 0xFFFF07 inverted is 0x0000F8.
        TransparentCase{"SizeModeComparesTheInvertedColour", 0, false, 0xFFFF07, 1, {false, false, false}},
        TransparentCase{"SizeModeTickedComparesItAsItIs", 0, true, 0x0000F8, 1, {false, false, false}},
        TransparentCase{"SizeModeNotInverted", 0, true, 0xFFFF07, 1, {true, true, true}}),
    [](const testing::TestParamInfo<TransparentCase>& info) { return info.param.Name; });

TEST_F(PictureFill, DotsInTheSizeModeAreWhiteAndGraded) {
    tools::ChooseFilter({{9, 4, Red}});
    const TFilterStones before = StoneFilter;
    GridStepX = GridStepY = 1;
    // CircleMin above CircleMax: swapped. Three dots 1, 3 and 5 across; steps of 1 + 5.
    FillDotsFromImage(3, 5, 1, 18, 6, Sampler(Grid(3, 1, {0x000000, 0x808080, 0xFFFFFF})));
    EXPECT_TRUE(DotsMode);
    EXPECT_EQ(AskedCols, 3);
    ASSERT_EQ(ImageStones.count, 3);
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{0, 0}, {6, 0}, {12, 0}}));
    const double radii[] = {2.5, 1.5, 0.5};
    for (int k = 0; k < 3; ++k) {
        const TOneStoneToDraw& s = ImageStones.Stone[k];
        EXPECT_EQ(s.R, radii[k]);
        EXPECT_EQ(s.Color, White);
        EXPECT_EQ(s.ID, 1);
        EXPECT_FALSE(s.UseColor);
        EXPECT_FALSE(s.UseSize);
    }
    // The chosen stones are back.
    ASSERT_EQ(StoneFilter.Count, 1);
    EXPECT_EQ(StoneFilter.Stone[0].ID, before.Stone[0].ID);
    EXPECT_EQ(StoneFilter.Stone[0].Color, Red);
    EXPECT_TRUE(PreviewCollect);
}

TEST_F(PictureFill, DotsInTheColourModeKeepThePicturesColoursAtOneSize) {
    tools::ChooseFilter({{9, 4, Red}});
    StoneMode = 1;
    GridStepX = GridStepY = 1;
    FillDotsFromImage(5, 2, 8, 9, 3, Sampler(Grid(3, 1, {Red, 0x123456, Blue})));
    ASSERT_EQ(ImageStones.count, 3);
    const int32_t colours[] = {Red, 0x123456, Blue};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ImageStones.Stone[k].R, 1);
        EXPECT_EQ(ImageStones.Stone[k].Color, colours[k]);
        EXPECT_FALSE(ImageStones.Stone[k].UseColor);
        EXPECT_FALSE(ImageStones.Stone[k].UseSize);
    }
    EXPECT_EQ(StoneFilter.Stone[0].D, 4);
}

TEST_F(PictureFill, SendingToThePreviewAddsOneEntryThatKeepsItsStones) {
    tools::ChooseFilter({{5, 2, Red}});
    StoneMode = 1;
    FillFromImage(8, 4, Sampler(Grid(2, 1, {Red, Red})));
    PreviewCollect = false;
    SendImageStonesToPreview();
    ASSERT_EQ(PreviewList.Count, 1);
    const TOnePreviewList& entry = PreviewList.List[0];
    EXPECT_EQ(entry.Caption, u"BM3F");
    EXPECT_TRUE(entry.Enabled);
    ASSERT_EQ(entry.Stones.count, 1);
    EXPECT_EQ(entry.Stones.StonesItem[0].count, 2);
    EXPECT_EQ(entry.Stones.StonesItem[0].Path.SbpCount, 0);
    // A later run changes neither the entry nor what was sent.
    FillFromImage(4, 4, Sampler(Grid(1, 1, {Red})));
    ClearStonesList();
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, 2);
    EXPECT_EQ(ImageStones.count, 1);
}

TEST(PictureInvert, EveryChannelIsComplemented) {
    TPixelGrid g = Grid(2, 1, {0x000000, 0x123456});
    InvertBitmap(g);
    EXPECT_EQ(g.Pixel, (std::vector<int32_t>{0xFFFFFF, 0xEDCBA9}));
}

} // namespace
