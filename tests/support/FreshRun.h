#pragma once
// A test listener that runs every test in a fresh engine context (engine::Context::Scope): its
// own handle table, random source (seeded 1), folder mappings, store handle and data folder, the
// game's run state (settings, caches, scene parts...) fresh, and the app-wide statics the game
// names at their start values. Tests then pass in any order and repeated.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Context.h"

namespace testing_support {

class FreshRun : public ::testing::EmptyTestEventListener {
public:
    // Each test gets a folder of its own under dataRoot for its saved data and logs.
    explicit FreshRun(std::filesystem::path dataRoot) : root(std::move(dataRoot)) {}

    // Prints the seed of a shuffled order, so that a failing order can be run again.
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) override;
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    std::filesystem::path root;
    std::filesystem::path folder;
    std::unique_ptr<engine::Context::Scope> context;
    int tests = 0;
};

// The app-wide statics the game names back to a fresh run's (FreshRun does it around each test).
void ResetGameState();

}  // namespace testing_support
