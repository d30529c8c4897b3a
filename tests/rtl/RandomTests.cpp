// The process-wide generator repeats its run under a fixed seed.
#include "RtlTestSupport.h"

using namespace rtl;

namespace {

// The order of the numbers matters, since each call moves RandSeed on. Checking the seed at the
// end also catches a call that takes an extra step.
TEST(RandomTest, SequenceUnderAFixedSeed) {
    RandSeed = 12345;
    const int32_t expected[] = {385, 289, 79, 553, 633, 341};
    for (int32_t e : expected) EXPECT_EQ(Random(1000), e);
    EXPECT_EQ(RandSeed, 1467157059u);
}

TEST(RandomTest, FloatsFromTheSameSteps) {
    RandSeed = 0;
    // The results are the stepped seed divided by 2^32: this one is 1 / 2^32, and the third is
    // 3698175007 / 2^32, the seed checked below.
    EXPECT_DOUBLE_EQ(Random(), 2.3283064365386963e-10);
    EXPECT_DOUBLE_EQ(Random(), 0.031379939522594213);
    EXPECT_DOUBLE_EQ(Random(), 0.8610484672244638);
    EXPECT_EQ(RandSeed, 3698175007u);
}

TEST(RandomTest, RangesAndRepeats) {
    RandSeed = 0xFFFFFFFFu;
    EXPECT_EQ(Random(2147483647), 2080095741);
    RandSeed = 7;
    std::vector<int32_t> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random(10));
    RandSeed = 7;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(10), first[i]);
    for (int32_t v : first) EXPECT_TRUE(v >= 0 && v < 10);
    // An empty or negative range yields 0 instead of an error.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    for (int i = 0; i < 1000; ++i) {
        const double d = Random();
        EXPECT_TRUE(d >= 0.0 && d < 1.0);
    }
}

TEST(RandomTest, RandomizeChangesTheSeed) {
    // Two calls in a row must not leave the same seed.
    Randomize();
    const uint32_t a = RandSeed;
    Randomize();
    EXPECT_NE(RandSeed, a);
}

} // namespace
