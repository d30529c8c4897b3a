// The catalog stones that converted and replaced objects become: nearest by diameter, the candidates,
// and the replace modes' answers for what the catalog lacks.
#include "ToolFixtures.h"
#include "tools/edit/GL2FEditForm.h"

#include "catalog/GL2LibClass.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class StoneChoice : public tools::ToolTest {};

TEST_F(StoneChoice, NearestByDiameterPrefersTheObjectsColourOnATie) {
    const int32_t red2 = AddStone(2, 0x0000FF);
    const int32_t red3 = AddStone(3, 0x0000FF);
    const int32_t blue3 = AddStone(3, 0xFF0000);
    const std::vector<int32_t> all = {red2, red3, blue3};
    const struct {
        double D;
        int32_t Color, Expected;
    } cases[] = {
        {2.4, 0x0000FF, red2},  {2.6, 0xFF0000, blue3}, // 3 mm in the object's own colour
        {2.6, 0x00FF00, red3},                          // 3 mm, no colour matches: the first
        {2.5, 0xFF0000, blue3}, // 2 and 3 mm equally near: the one in the object's colour
        {2.5, 0x00FF00, red2},  // equally near, no colour matches: the first
        {100, 0x0000FF, red3},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestStoneByDiameter(all, c.D, c.Color), c.Expected) << c.D;
    EXPECT_EQ(NearestStoneByDiameter({}, 2, 0), -1);
    EXPECT_EQ(NearestStoneByDiameter({999}, 2, 0), -1) << "not in the catalog";
}

TEST_F(StoneChoice, CandidatesAreTheChosenStonesElseTheCatalog) {
    const int32_t a = AddStone(2, 1), b = AddStone(3, 2), c = AddStone(4, 3);
    std::vector<int32_t> all = ConversionCandidates();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int32_t>{a, b, c}));
    ChooseStones({c, a});
    EXPECT_EQ(ConversionCandidates(), (std::vector<int32_t>{a, c}));
}

TEST_F(StoneChoice, ReplaceAnswersNothingForWhatTheCatalogLacks) {
    const int32_t stone = AddStone(2, 0x0000FF);
    const TStoneTag tag = ReadStoneTag(StoneNameTag(stone, 3));
    TStoneLook look;
    EXPECT_FALSE(ReplacedStoneLook(EditReplaceStones, 999, tag, 2, 0, look));
    EXPECT_FALSE(ReplacedStoneLook(EditReplaceColor, 999, tag, 2, 0, look));
    EXPECT_FALSE(ReplacedStoneLook(EditReplaceSize, 999, tag, 2, 0, look));
    EXPECT_FALSE(ReplacedStoneLook(EditConvertToStones, stone, tag, 2, 0, look));
    ASSERT_TRUE(ReplacedStoneLook(EditReplaceStones, stone, tag, 7, 0, look));
    EXPECT_EQ(look.ID, stone);
    EXPECT_DOUBLE_EQ(look.D, 2);
    EXPECT_EQ(look.Color, 0x0000FF);
    EXPECT_TRUE(look.CatalogColor && look.CatalogSize);
}

} // namespace
