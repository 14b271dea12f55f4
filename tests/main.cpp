// Test runner: a fresh temporary data folder, and each test started from a fresh run's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "game/levels/LevelTemplates.h"
#include "support/FreshRun.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::random_device device;
    auto dir = std::filesystem::temp_directory_path() / ("hidehunt-test-" + std::to_string(device()));
    engine::Paths::SetDataDir(dir);
    engine::Log::SetQuiet(true);
    engine::Random::Seed(1);
    // The level loader reads the level files as the game does (each test's context starts so).
    LevelTemplates::UseAsLevelSource();
    // Every test starts from a fresh run's state, whatever ran before it.
    testing::UnitTest::GetInstance()->listeners().Append(new testing_support::FreshRun(dir));
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
