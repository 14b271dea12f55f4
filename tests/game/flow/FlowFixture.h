#pragma once
// The play scene end to end with scripted stand-ins: levels that end at once when started, a
// screen controller, a reward screen, ads and analytics that record what they were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "game/data/DataController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/LevelModes.h"
#include "game/levels/SingleLevel.h"
#include "tests/game/flow/GameTestWorld.h"

namespace game_testing {

// Calls in the order they were made, as text. Has needs the whole line, including its arguments,
// while Count matches a prefix, so "analytics.complete" counts completions of whatever level.
struct Record {
    std::vector<std::string> calls;
    bool Has(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.starts_with(prefix);
        return n;
    }
    void Clear() { calls.clear(); }
};

// Being a static local of an inline function, the record is a single object for all source files
// of the program and is created on first use.
inline Record& Calls() {
    static Record record;
    return record;
}

// A level mode that ends as soon as the level starts, with the outcome the test chose.
class ScriptedLevel : public SingleLevel {
public:
    // These switches are static because the scene creates the level object itself, so a test has
    // to choose the outcome before there is an instance to set it on.
    static inline bool winNext = true;
    static inline bool endAtOnce = true;
    void SetUp() override {
        SingleLevel::SetUp();
        Calls().calls.push_back("level.SetUp " + gameObject().name);
    }
    void StartLevel() override {
        Calls().calls.push_back("level.StartLevel " + gameObject().name);
        // The stage is ended while its own StartLevel call is still running, so End has to cope
        // with that. With endAtOnce off, the level stays open until something else ends it.
        if (endAtOnce && StageController::Instance) StageController::Instance->End(winNext);
    }
};

class ScriptedScreens : public StageScreens {
public:
    static inline bool rateNext = false;  // the rate-us popup: a positive rating, or a close
    // Zero means that no level has been shown yet; WaitForLevel relies on this, so real level
    // numbers must be above zero.
    int32_t shownLevel = 0;
    void ShowNewLevel(int32_t level, bool) override {
        shownLevel = level;
        Calls().calls.push_back("ui.ShowNewLevel " + std::to_string(level));
    }
    void UpdateLevelProgress(float) override {}
    void ShowInGameUI() override { Calls().calls.push_back("ui.ShowInGameUI"); }
    void ShowGameEnd(bool win) override { Calls().calls.push_back(std::string("ui.ShowGameEnd ") + (win ? "win" : "loss")); }
    void ClearResultScreen(std::function<void()> done) override {
        Calls().calls.push_back("ui.ClearResultScreen");
        // The callback runs before this method returns, so the flow moves on in the same step
        // instead of waiting for an animation.
        done();
    }
    void ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive) override {
        Calls().calls.push_back("ui.ShowRateUs");
        if (rateNext) {
            // What the popup does when it closes after a rating.
            GlobalController::IsRated = true;
            // The flag in memory covers the current run, and the stored key lets the next load
            // read the rating back.
            engine::KeyValueStore::Current().SetInt("RateUs", 1);
            onRatePositive();
        } else {
            onClose();
        }
    }
};

class ScriptedReward : public RewardScreen {
public:
    void SetUp(int32_t earn, int32_t earnX) override {
        Calls().calls.push_back("reward.SetUp " + std::to_string(earn) + " " + std::to_string(earnX));
    }
    void Show() override { Calls().calls.push_back("reward.Show"); }
    void UpdateCashAmount(int32_t add, std::function<void()> done) override {
        Calls().calls.push_back("reward.UpdateCashAmount " + std::to_string(add));
        // The callback may be empty, and calling an empty std::function throws.
        if (done) done();
    }
};

class ScriptedAds : public AdsRequests {
public:
    // The reward callback is kept and not run, so a test decides whether and when the video counts
    // as watched by calling it. A second request replaces the first.
    std::function<void()> pendingReward;
    void ShowBanner() override { Calls().calls.push_back("ads.ShowBanner"); }
    void HideBanner() override { Calls().calls.push_back("ads.HideBanner"); }
    void ShowInter() override { Calls().calls.push_back("ads.ShowInter"); }
    void ShowRewarded(std::function<void()> onReward) override {
        Calls().calls.push_back("ads.ShowRewarded");
        pendingReward = std::move(onReward);
    }
};

// The unnamed parameters are not written to the call list, so tests cannot check them through it.
class ScriptedAnalytics : public AnalyticsRequests {
public:
    void LogLevelComplete(int32_t level, int32_t, int32_t attempts) override {
        Calls().calls.push_back("analytics.complete " + std::to_string(level) + " " + std::to_string(attempts));
    }
    void LogLevelFail(int32_t level, int32_t, int32_t attempts) override {
        Calls().calls.push_back("analytics.fail " + std::to_string(level) + " " + std::to_string(attempts));
    }
    void LogEarnCurrency(const std::string& name, int32_t value, const std::string& source) override {
        Calls().calls.push_back("analytics.earn " + name + " " + std::to_string(value) + " " + source);
    }
    void LogCustomEvent(const std::string& name, const std::string&, const std::string&) override {
        Calls().calls.push_back("analytics.event " + name);
    }
};

// The title is pasted into the JSON without escaping, so it must not contain quotes or
// backslashes.
inline std::string MiniLevel(const std::string& title) {
    return R"({"Mode":"HideNSeek","Title":")" + title +
           R"(","Floor":[{"Kind":"floor","Position":[0,0,0],"Size":[20,0.2,30]}],)"
           R"("Humans":[{"Position":[-5,0,-10]}],"Monsters":[{"Position":[0,0,10]}]})";
}

class FlowTest : public ::testing::Test {
protected:
    GameTestWorld world;
    ScriptedAds ads;
    ScriptedAnalytics analytics;
    std::filesystem::path assets;
    std::filesystem::path previousAssets;
    static constexpr int kLevels = 3;

    void SetUp() override {
        Calls().Clear();
        ScriptedLevel::winNext = true;
        ScriptedLevel::endAtOnce = true;
        ScriptedScreens::rateNext = false;
        // Derived from the store file's name, so a store called run.json gives assets-run beside
        // it and each store has its own directory.
        assets = world.storeFile.parent_path() / ("assets-" + world.storeFile.stem().string());
        std::filesystem::create_directories(assets / "levels");
        for (int i = 1; i <= kLevels; ++i)
            std::ofstream(assets / "levels" / ("Level_" + std::to_string(i) + ".json")) << MiniLevel("Level " + std::to_string(i));
        // Has to come before SetAssetsDir, since AssetsDir still names the shipped directory here
        // and would afterwards name the copy.
        std::filesystem::copy_file(engine::Paths::AssetsDir() / "catalog.json", assets / "catalog.json",
                                   std::filesystem::copy_options::overwrite_existing);
        previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(assets);
        // Replaces the HideNSeek mode, the one that MiniLevel names, so the generated files
        // produce a ScriptedLevel.
        LevelModes::Register(GameMode::HideNSeek, [](engine::GameObject& root) -> SingleLevel* {
            return root.AddComponent<ScriptedLevel>();
        });
        // Parts are added to a shared list, so it is emptied first and the play scene gets just
        // the scripted screens.
        GameScenes::ClearParts();
        GameScenes::AddToGame([](engine::Scene&) {
            engine::GameObject* ui = engine::CreateObject("UI");
            ui->AddComponent<ScriptedScreens>();
            engine::CreateObject("RewardRoom", ui)->AddComponent<ScriptedReward>();
        });
        StartProgram();
    }

    void TearDown() override {
        LevelModes::Register(GameMode::HideNSeek, nullptr);
        GameScenes::ClearParts();
        engine::Paths::SetAssetsDir(previousAssets);
    }

    // A fresh program run that starts (as the editor would) in the play scene.
    void StartProgram() {
        GameScenes::Register(world.Engine());
        GlobalController::SetAds(&ads);
        GlobalController::SetAnalytics(&analytics);
        world.Engine().LoadSceneNow("Game");
    }

    void RestartProgram() {
        world.Restart();
        StartProgram();
    }

    // Looks up the live controller on each call. A reference kept across RestartProgram would
    // belong to the previous run.
    GameData& Data() { return DataController::Instance->Data; }

    // Steps until the level of the current play scene is set up and shown; returns its number.
    int32_t WaitForLevel() {
        // Drops earlier calls, so a test must check those before it waits. Play also depends on
        // this, because a leftover reward.Show would look like the end of the new level.
        Calls().Clear();
        world.Frames(1);  // a pending reload happens at the end of this frame
        bool ready = world.Engine().RunUntil(
            [] {
                // Searched again at each step, because a reload replaces the screens object and a
                // pointer found earlier would be stale.
                auto* ui = engine::FindObjectOfType<ScriptedScreens>();
                return StageController::Instance && ui && ui->shownLevel > 0;
            },
            300);
        EXPECT_TRUE(ready) << "the level never got set up";
        // A timeout yields 0, which is no valid level number, and avoids dereferencing screens
        // that may not exist.
        return ready ? engine::FindObjectOfType<ScriptedScreens>()->shownLevel : 0;
    }

    // Starts the set-up level with the outcome given and steps until its end is on screen.
    void Play(bool win) {
        // Set before StartLevel, which reads it during the call. A win is finished when the reward
        // screen shows, a loss when the end screen does.
        ScriptedLevel::winNext = win;
        StageController::Instance->StartLevel();
        bool ended = world.Engine().RunUntil(
            [win] { return Calls().Has(win ? "reward.Show" : "ui.ShowGameEnd loss"); }, 300);
        EXPECT_TRUE(ended) << "the level's end never showed";
    }

    // Returns an empty string when there is no level controller or it has no level, so a test can
    // compare names without checking pointers.
    std::string LiveLevelName() {
        LevelController* levels = LevelController::Instance();
        return levels && levels->Level ? levels->Level->gameObject().name : "";
    }
};

}  // namespace game_testing
