#include "support/FreshRun.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/data/DateText.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "game/levels/LevelModes.h"
#include "game/levels/LevelTemplates.h"

namespace testing_support {

void ResetToFreshRun() {
    engine::Random::Seed(1);
    engine::Resources::ClearFolderMappings();
    engine::Paths::SetAssetsDir({});
    engine::Log::SetQuiet(true);
    engine::KeyValueStore::Current().Close();
    GlobalController::ResetStatics();
    GlobalController::SetAds(nullptr);
    GlobalController::SetDevice(nullptr);
    GlobalController::SetAnalytics(nullptr);
    GlobalController::SetSound(nullptr);
    GameSettings::Reset();
    DateText::SetTodayForTesting(std::nullopt);
    GameScenes::ClearParts();
    LevelModes::Register(GameMode::HideNSeek, nullptr);
    LevelModes::Register(GameMode::BloodyFactory, nullptr);
    LevelModes::Register(GameMode::ToysInfection, nullptr);
    LevelTemplates::Characters() = {};
}

void FreshRun::OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) {
    if (!GTEST_FLAG_GET(shuffle)) return;
    std::printf("tests shuffled (round %d) with seed %d: run again with --gtest_shuffle --gtest_random_seed=%d\n",
                iteration + 1, unitTest.random_seed(), unitTest.random_seed());
    std::fflush(stdout);
}

void FreshRun::OnTestStart(const ::testing::TestInfo&) { ResetToFreshRun(); }
void FreshRun::OnTestEnd(const ::testing::TestInfo&) { ResetToFreshRun(); }

}  // namespace testing_support
