// Overlapping stones: which stones the overlap removal drops, and that the grid search agrees with
// comparing every pair.
#include "tools/edit/GL2FEditForm.h"

#include "rtl/System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The third number of each triple is the radius and lands in the node's offset. Each stone starts
// with key true, meaning kept, and its ID is its place in the list because size() is read before
// the push.
std::vector<TNode> Stones(std::initializer_list<std::array<double, 3>> xyr) {
    std::vector<TNode> nodes;
    for (const auto& s : xyr) nodes.push_back({s[0], s[1], s[2], true, static_cast<int32_t>(nodes.size())});
    return nodes;
}

std::vector<bool> Keys(const std::vector<TNode>& nodes) {
    std::vector<bool> keys;
    for (const TNode& n : nodes) keys.push_back(n.key);
    return keys;
}

// Takes the nodes by value because the search clears keys in place; the caller's layout stays
// intact and can go to Pairwise as well.
std::vector<bool> Grid(std::vector<TNode> nodes, double distance) {
    FindOverlappingStones(nodes, distance);
    return Keys(nodes);
}

std::vector<bool> Pairwise(std::vector<TNode> nodes, double distance) {
    FindOverlappingStonesPairwise(nodes, distance);
    return Keys(nodes);
}

TEST(Overlap, SmallCases) {
    const struct {
        const char* what;
        std::vector<TNode> nodes;
        double distance;
        std::vector<bool> keys;
    } cases[] = {
        // The first drops the second; the dropped second drops nothing; the first and the third are
        // 3 mm apart.
        {"chain", Stones({{0, 0, 1}, {1.5, 0, 1}, {3, 0, 1}}), 0, {true, false, true}},
        {"touching", Stones({{0, 0, 1}, {2, 0, 1}}), 0, {true, true}},
        {"touching with clearance", Stones({{0, 0, 1}, {2, 0, 1}}), 0.1, {true, false}},
        {"overlap allowed by a negative distance", Stones({{0, 0, 1}, {1.6, 0, 1}}), -0.5, {true, true}},
        {"more overlap than allowed", Stones({{0, 0, 1}, {1.4, 0, 1}}), -0.5, {true, false}},
        {"reach of both radii", Stones({{0, 0, 3}, {0, 3.9, 1}}), 0, {true, false}},
        {"the earlier stays", Stones({{5, 5, 1}, {0, 0, 1}, {5.5, 5, 1}}), 0, {true, true, false}},
        {"same centre", Stones({{1, 1, 0.5}, {1, 1, 0.5}}), 0, {true, false}},
        {"negative distance beyond both radii", Stones({{0, 0, 1}, {0, 0, 1}}), -2, {true, true}},
        {"one stone", Stones({{0, 0, 1}}), 0, {true}},
        {"none", {}, 0, {}},
    };
    // A stone is dropped when its centre is strictly nearer than both radii plus the distance.
    // With radii of 1 and a distance of -0.5 that reach is 1.5, so 1.6 apart stays and 1.4 goes;
    // touching stones 2 apart stay at distance 0.
    for (const auto& c : cases) {
        EXPECT_EQ(Grid(c.nodes, c.distance), c.keys) << c.what;
        EXPECT_EQ(Pairwise(c.nodes, c.distance), c.keys) << c.what;
    }
}

TEST(Overlap, StonesAlreadyDroppedAndUnreadablePositionsTakeNoPart) {
    std::vector<TNode> nodes = Stones({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}});
    // Dropped beforehand, the first stone cannot drop the second 1 mm away, so the second survives
    // and drops the third.
    nodes[0].key = false;
    FindOverlappingStones(nodes, 0);
    EXPECT_EQ(Keys(nodes), (std::vector<bool>{false, true, false}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so stones 0 and 2 neither drop nor are dropped, though stone
    // 2 shares its centre with stone 1. Stone 1 still drops stone 3, 0.5 away.
    std::vector<TNode> odd = Stones({{nan, 0, 1}, {0, 0, 1}, {0, 0, nan}, {0.5, 0, 1}});
    EXPECT_EQ(Grid(odd, 0), Pairwise(odd, 0));
    EXPECT_EQ(Grid(odd, 0), (std::vector<bool>{true, true, true, false}));
}

TEST(Overlap, InfiniteReachComparesEveryPair) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TNode> nodes = Stones({{0, 0, 1}, {1e6, 0, 1}, {-1e6, 5, inf}});
    EXPECT_EQ(Grid(nodes, 0), Pairwise(nodes, 0));
    // With an infinite distance even stones 1e6 apart overlap, so the first drops both others.
    EXPECT_EQ(Grid(nodes, inf), (std::vector<bool>{true, false, false}));
}

// Random layouts with mixed radii, clusters, far-off stones and distances of both signs: the grid
// search decides every stone as the pairwise search does.
TEST(Overlap, GridAgreesWithEveryPair) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Every third round crowds the 1500 stones into a 20 by 20 square, and every fourth allows
        // radii up to 6, so round 0 and each twelfth after it combine both.
        std::uniform_real_distribution<double> pos(0, round % 3 == 0 ? 20 : 200);
        std::uniform_real_distribution<double> radius(0.5, round % 4 == 0 ? 6 : 2);
        // The smallest radii add up to 1, so even a distance of -1 leaves a reach of at least 0.
        const double distance = std::uniform_real_distribution<double>(-1, 1.5)(random);
        std::vector<TNode> nodes;
        for (int k = 0; k < 1500; ++k) {
            TNode n;
            n.x = pos(random);
            n.y = pos(random);
            // Sixteen stones move by the same amount, so they can still overlap one another out
            // there.
            if (k % 97 == 0) n.x += 1e9; // a few far away
            n.offset = radius(random);
            n.ID = k;
            nodes.push_back(n);
        }
        const std::vector<bool> expected = Pairwise(nodes, distance);
        ASSERT_EQ(Grid(nodes, distance), expected) << "round " << round;
    }
}

TEST(Overlap, ProgressRisesFromFiftyToOneHundred) {
    std::vector<TNode> nodes;
    // Neighbours 1.5 apart overlap, while the next but one, 3 away, does not.
    for (int k = 0; k < 300; ++k) nodes.push_back({k * 1.5, 0, 1, true, k});
    std::vector<int32_t> seen;
    FindOverlappingStones(nodes, 0, [&](int32_t p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 50);
    EXPECT_EQ(seen.back(), 100);
    // Strictly rising whole numbers from 50 to 100 allow at most 51 calls for the 300 stones.
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_GT(seen[k], seen[k - 1]);
}

} // namespace
