#pragma once
// A test listener that starts every test from the state of a fresh program run: the shared
// random source reseeded, no folder mappings, the default assets folder, a quiet console, the
// game's app-wide state and its registries (modes, character builders, scene parts) at their
// start values, and the saved store closed. Tests then pass in any order and repeated.
#include <gtest/gtest.h>

namespace testing_support {

class FreshRun : public ::testing::EmptyTestEventListener {
public:
    // Prints the seed of a shuffled order, so that a failing order can be run again.
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) override;
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;
};

// What FreshRun does before and after each test.
void ResetToFreshRun();

}  // namespace testing_support
