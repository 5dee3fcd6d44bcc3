// The random source's range rules and its seed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Random.h"

using engine::Random;

TEST(RandomTest, IntegerRangesExcludeTheirUpperBoundAndReachEveryOtherValue) {
    Random::InitState(7);
    const struct {
        int min, max;
    } cases[] = {{0, 2}, {-3, 3}, {5, 6}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    // An empty or reversed range gives its lower end instead of failing.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
    Random::InitState(11);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    auto draw = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 16; ++i) v.push_back(Random::Range(0, 1000) + Random::value());
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

// However many cosmetic draws come between them (a burst of particles, a camera shake), the
// gameplay draws of a seed stay the same; and the two streams are not one sequence twice.
TEST(RandomTest, CosmeticDrawsNeverMoveTheGameplayStream) {
    auto gameplay = [](int cosmeticBetween) {
        Random::InitState(5);
        std::vector<int> v;
        for (int i = 0; i < 32; ++i) {
            for (int c = 0; c < cosmeticBetween; ++c) Random::cosmetic().value();
            v.push_back(Random::Range(0, 1 << 20));
        }
        return v;
    };
    const std::vector<int> plain = gameplay(0);
    EXPECT_EQ(gameplay(1), plain);
    EXPECT_EQ(gameplay(7), plain);

    Random::InitState(5);
    std::vector<int> cosmetic;
    for (int i = 0; i < 32; ++i) cosmetic.push_back(Random::cosmetic().Range(0, 1 << 20));
    EXPECT_NE(cosmetic, plain);
    EXPECT_EQ(Random::seed(), 5u);

    // The cosmetic stream is seeded too: the same seed, the same effects.
    auto effects = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::cosmetic().value());
        return v;
    };
    EXPECT_EQ(effects(9), effects(9));
    EXPECT_NE(effects(9), effects(10));
}
