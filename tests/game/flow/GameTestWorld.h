#pragma once
// A fresh headless engine for the game's flow and data tests, with its own saved store file,
// a fixed "today", reset app-wide state, and Restart() to stand for quitting and starting
// the program again (the store is closed and reopened; static state starts over).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/DateText.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"

namespace game_testing {

class GameTestWorld {
public:
    GameTestWorld() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        storeFile = engine::Paths::DataDir() / "game" / (name + ".sqlite");
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile.string() + suffix, ignored);
        EXPECT_TRUE(engine::KeyValueStore::Current().Open(storeFile));
        DateText::SetTodayForTesting(LocalDateTime{2026, 12, 23});
        GameSettings::Current() = GameSettings{};
        NewEngine();
    }
    ~GameTestWorld() {
        engineInstance.reset();
        GlobalController::ResetStatics();
        GlobalController::SetAds(nullptr);
        GlobalController::SetDevice(nullptr);
        DateText::SetTodayForTesting(std::nullopt);
        GameSettings::Current() = GameSettings{};
        engine::KeyValueStore::Current().Close();
    }

    engine::Engine& Engine() { return *engineInstance; }
    engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }
    void Frames(int n) { engineInstance->RunFrames(n); }

    // Quits the program cleanly (pending keys flushed) and starts it again on the same file.
    void Restart() {
        engineInstance.reset();
        engine::KeyValueStore::Current().Close();
        GlobalController::ResetStatics();
        EXPECT_TRUE(engine::KeyValueStore::Current().Open(storeFile));
        NewEngine();
    }

    std::filesystem::path storeFile;

private:
    void NewEngine() {
        engineInstance.reset();
        engine::EngineSettings settings;
        settings.headless = true;
        engineInstance = std::make_unique<engine::Engine>(settings);
        engineInstance->Scenes().Register("Test", [](engine::Scene&) {});
        engineInstance->LoadSceneNow("Test");
    }
    std::unique_ptr<engine::Engine> engineInstance;
};

}  // namespace game_testing
