#include "support/FreshRun.h"

#include <cstdio>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "game/flow/GlobalController.h"

namespace testing_support {

void ResetGameState() {
    // The run's settings, links, test date and scene parts are the context's: a fresh one starts
    // without them. The app-wide statics the game names are reset here, as a new engine does.
    GlobalController::ResetStatics();
}

void FreshRun::OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) {
    if (!GTEST_FLAG_GET(shuffle)) return;
    std::printf("tests shuffled (round %d) with seed %d: run again with --gtest_shuffle --gtest_random_seed=%d\n",
                iteration + 1, unitTest.random_seed(), unitTest.random_seed());
    std::fflush(stdout);
}

void FreshRun::OnTestStart(const ::testing::TestInfo&) {
    context = std::make_unique<engine::Context::Scope>();
    folder = root / ("test-" + std::to_string(++tests));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    engine::Paths::SetDataDir(folder);
    engine::Random::Seed(1);
    ResetGameState();
}

void FreshRun::OnTestEnd(const ::testing::TestInfo&) {
    ResetGameState();
    context.reset();  // the store closes, the handle table and the mappings go
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace testing_support
