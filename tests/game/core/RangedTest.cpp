// Ranged values: clamping on access, random draws within the bounds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "game/core/Ranged.h"

// Always qualified: the C library declares a global function rint.


TEST(RangedTest, IntegerReadsClampWhileTheStoredNumberStays) {
    // One row: the raw stored number, its bounds, and what each read should return.
    struct Case {
        int stored, min, max;
        int expectedValue;
        bool isMin, isMax;
        float percent;
    };
    const Case cases[] = {
        {9, 2, 5, 5, false, true, 1.0f},   // above Max
        {-3, 2, 5, 2, true, false, 0.4f},  // below Min: Percent is the value over Max
        {4, 2, 5, 4, false, false, 0.8f},
        {3, 5, 2, 2, false, true, 1.0f},  // inverted bounds: Max is tested first
        {1, 5, 2, 5, true, false, 2.5f},
    };
    for (const Case& c : cases) {
        Ranged::rint range(c.min, c.max);
        // Written straight to the field, because the constructor and SetValue() would clamp it.
        range.value = c.stored;
        EXPECT_EQ(range.Value(), c.expectedValue) << c.stored;
        EXPECT_EQ(range.value, c.stored);
        EXPECT_EQ(range.IsMin(), c.isMin) << c.stored;
        EXPECT_EQ(range.IsMax(), c.isMax) << c.stored;
        // Percent is the clamped value over Max: 9 in [2, 5] reads as 5, so 5/5 = 1. With bounds 5
        // and 2, a stored 1 reads as 5, so 5/2 = 2.5, above 1.
        EXPECT_FLOAT_EQ(range.Percent(), c.percent) << c.stored;
    }
}

TEST(RangedTest, PercentOfAZeroMaxIsNotFinite) {
    Ranged::rint range(0, 0);
    EXPECT_FALSE(std::isfinite(range.Percent()));
}

TEST(RangedTest, ConstructingOrWritingTheValueStoresItClamped) {
    EXPECT_FLOAT_EQ(Ranged::rfloat(7.0f, 0.0f, 5.0f).value, 5.0f);
    EXPECT_EQ(Ranged::rint(-4, 0, 5).value, 0);
    Ranged::rfloat range(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(range.value, 0.0f);  // (min, max) leaves the number at 0, unclamped
    range.SetValue(10.0f);
    EXPECT_FLOAT_EQ(range.value, 2.0f);
}

TEST(RangedTest, RandomIntegersCoverTheClosedRange) {
    // A fixed seed makes the draws repeatable.
    engine::Random::Seed(7);
    std::set<int> seen;
    Ranged::rint range(1, 3);
    for (int i = 0; i < 300; ++i) seen.insert(range.RandomValue());
    // Both ends must turn up, so Max is inclusive.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    Ranged::rint single(4, 4);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(single.RandomValue(), 4);
}

TEST(RangedTest, RandomIntegersAtTheTypeLimitsStayInRange) {
    engine::Random::Seed(7);
    // Forming Max + 1 for a closed range would overflow int here.
    Ranged::rint top(INT_MAX - 1, INT_MAX);
    Ranged::rint inverted(5, 3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(top.RandomValue(), INT_MAX - 1);
        // Bounds given the wrong way round still yield numbers from 3 to 5.
        int v = inverted.RandomValue();
        EXPECT_TRUE(v >= 3 && v <= 5) << v;
    }
}

TEST(RangedTest, RandomFloatsStayWithinTheBounds) {
    engine::Random::Seed(7);
    Ranged::rfloat range(-1.5f, 2.5f);
    // Both start outside the bounds, so the first draw replaces them.
    float low = 10, high = -10;
    for (int i = 0; i < 500; ++i) {
        float v = range.RandomValue();
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The bounds are 4 wide, so this and the next check each need one of 500 draws to land in an
    // outer eighth.
    EXPECT_LT(low, -1.0f);
    EXPECT_GT(high, 2.0f);
    EXPECT_FLOAT_EQ(Ranged::rfloat(3.0f, 3.0f).RandomValue(), 3.0f);
}
