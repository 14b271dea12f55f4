// Array helpers: lengths and order after each change.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/core/ArrayUtils.h"

namespace ArrayUtils = Game::Utilities::ArrayUtils;
using Ints = std::vector<int>;

// Runs the vector helpers on small lists and compares the whole vector after each change, which
// covers length, order and content at once. The helpers change the vector passed in, so steps
// within one test build on each other. Wrong indexes and counts are expected to give a warning and
// leave a usable vector.
TEST(ArrayUtilsTest, RemoveAtKeepsTheOtherElementsInOrder) {
    struct Case {
        Ints before;
        size_t index;
        Ints after;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 3, {1, 2, 3}},
        {{1, 2, 3, 4}, 0, {2, 3, 4}},
        {{1, 2, 3, 4}, 1, {1, 3, 4}},
        {{7}, 0, {}},
    };
    for (const Case& c : cases) {
        Ints values = c.before;
        ArrayUtils::RemoveAt(values, c.index);
        EXPECT_EQ(values, c.after);
    }
}

TEST(ArrayUtilsTest, RemoveAtOutsideTheArrayWarnsAndKeepsIt) {
    engine::LogCapture capture;
    Ints values{1, 2};
    // Index 2 equals the size and is thus the first one out of range.
    ArrayUtils::RemoveAt(values, 2);
    EXPECT_EQ(values, (Ints{1, 2}));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

TEST(ArrayUtilsTest, AddAndRemoveByValue) {
    Ints values{5, 6, 5};
    ArrayUtils::Add(values, 9);
    EXPECT_EQ(values, (Ints{5, 6, 5, 9}));
    ArrayUtils::Remove(values, 5);  // the first only
    EXPECT_EQ(values, (Ints{6, 5, 9}));
    ArrayUtils::Remove(values, 42);
    EXPECT_EQ(values, (Ints{6, 5, 9}));
}

TEST(ArrayUtilsTest, AddRangeAppendsInOrderAndSurvivesAWrongCount) {
    Ints values{1};
    ArrayUtils::AddRange(values, 2, Ints{2, 3});
    EXPECT_EQ(values, (Ints{1, 2, 3}));
    engine::LogCapture capture;
    // The count asks for 5 but there is one item, so that one is appended with a warning.
    ArrayUtils::AddRange(values, 5, Ints{4});
    EXPECT_EQ(values, (Ints{1, 2, 3, 4}));
    // Here the count is the smaller number and wins: 5 is appended, 6 is left out, and the second
    // warning is logged.
    ArrayUtils::AddRange(values, 1, Ints{5, 6});
    EXPECT_EQ(values, (Ints{1, 2, 3, 4, 5}));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
}
