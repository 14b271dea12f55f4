// The screen controller: new level labels, coin counter, sound toggle, width or height matching
// and the shop badge, on the canvas the game builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasScaler.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/GlobalController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/UILevelProgress.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "WidgetFixture.h"

namespace {

// Runs the real screen controller on a freshly built set of screens, calling its public methods
// directly and reading labels, alphas and active flags back. A test that expects a fade or a count
// steps the clock before checking its end state, while checks made straight after a call require
// an immediate effect. The derived SettingsSavedAtOnce reuses this setup and compares against the
// file on disk instead of the store in memory. Screen size and the sound flag are static, so they
// outlive the screens: the size is restored after each test, and tests that depend on the sound
// flag set it first.
class ScreenController : public widget_testing::WidgetTest {
protected:
    void SetUp() override {
        screens = GameScreens::Build();
        ui.world.Frames(1);
    }
    // The matching test changes this static size; left alone, it would decide how screens built by
    // a later test are scaled.
    void TearDown() override { GlobalController::ScreenPixels = {1080, 1920}; }
    GameUIController* screens = nullptr;
};

TEST_F(ScreenController, NewLevelWritesTheTitleAndBothEndsOfTheBarAndRevealsTheHomeScreen) {
    screens->ShowNewLevel(7, false);
    EXPECT_EQ(screens->txtLevel->GetText(), "Level 7");
    EXPECT_EQ(screens->txtLevelCurrent->GetText(), "7");
    // The right end of the bar is the level after the current one: 7 + 1 = 8.
    EXPECT_EQ(screens->txtLevelNext->GetText(), "8");
    EXPECT_EQ(screens->startUI->Alpha, 1.0f);
    EXPECT_EQ(screens->inGameUI->Alpha, 0.0f);
    Seconds(0.3f);
    EXPECT_NEAR(screens->cover->GetColor().a, 0.0f, 1e-4f);
    // An invisible cover that still took raycasts would swallow the taps meant for the home screen
    // beneath it.
    EXPECT_FALSE(screens->cover->RaycastTarget);
    EXPECT_TRUE(screens->tapToStart->ActiveSelf());

    screens->ShowInGameUI();
    Seconds(0.3f);
    EXPECT_NEAR(screens->inGameUI->Alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(screens->startUI->Alpha, 0.0f, 1e-4f);
    EXPECT_FALSE(screens->tapToStart->ActiveSelf());
}

TEST_F(ScreenController, ASecondCoinUpdateCancelsTheFirstAndEndsOnItsValue) {
    screens->UpdateCoin(0, 500, 1.0f);
    Seconds(0.1f);
    screens->UpdateCoin(500, 800, 0.5f);
    // Long enough to expose a first count that was not cancelled: it would have 0.9 seconds left,
    // outlast the second count's 0.5 and finish by writing 500.
    Seconds(1.2f);
    EXPECT_EQ(screens->txtCoin->GetText(), "800");
    // The label must also return to its normal size, even though the first update was cut short.
    EXPECT_NEAR(screens->txtCoin->transform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(ScreenController, SoundToggleMutesAndStoresThenUnmutes) {
    GlobalController::IsSoundOn = true;
    screens->tgSfx->SetIsOn(true);
    screens->ToggleSound(false);
    EXPECT_FALSE(GlobalController::IsSoundOn);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("IsSoundOn", -1), 0);
    screens->ToggleSound(true);
    EXPECT_TRUE(GlobalController::IsSoundOn);
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("IsSoundOn", -1), 1);
}

TEST_F(ScreenController, NarrowScreensMatchWidthAndWideOnesHeight) {
    struct Case {
        engine::Vector2 screen;
        bool matchWidth;
    };
    // The width-to-height ratios are about 0.46, 0.75 and 0.56, so the switch to matching width
    // has to fall between 0.46 and 0.56.
    for (Case c : {Case{{1080, 2340}, true}, Case{{1536, 2048}, false}, Case{{1080, 1920}, false}}) {
        GlobalController::ScreenPixels = c.screen;
        EXPECT_EQ(GameUIController::IsUIMatchWidth(), c.matchWidth) << c.screen.x << "x" << c.screen.y;
    }
    // The size is set before building, so the new screens must take it up themselves. A match
    // value of 0 means width and 1 means height.
    GlobalController::ScreenPixels = {1080, 2340};
    GameUIController* fresh = GameScreens::Build();
    ui.world.Frames(1);
    EXPECT_EQ(fresh->canvasScalers[0]->MatchWidthOrHeight, 0.0f);
}

TEST_F(ScreenController, TheResultScreenOffersReplayOnlyAfterALoss) {
    // Both results are shown on the same screens, so the loss also proves that what the win turned
    // on is turned off again.
    for (bool win : {true, false}) {
        screens->ShowGameEnd(win);
        Seconds(0.3f);
        EXPECT_TRUE(screens->resultLabel->ActiveSelf());
        EXPECT_EQ(screens->resultWin->gameObject().ActiveSelf(), win);
        EXPECT_EQ(screens->resultFail->gameObject().ActiveSelf(), !win);
        EXPECT_EQ(screens->btnReplay->ActiveSelf(), !win);
        EXPECT_FALSE(screens->btnNext->ActiveSelf());
        EXPECT_TRUE(screens->resultButtons->BlocksRaycasts);
    }
    int reloads = 0;
    // Touches are blocked at once, but the callback has until the cover is fully opaque, and it
    // must run exactly once.
    screens->ClearResultScreen([&] { ++reloads; });
    EXPECT_FALSE(screens->resultButtons->BlocksRaycasts);
    Seconds(0.6f);
    EXPECT_EQ(reloads, 1);
    EXPECT_NEAR(screens->cover->GetColor().a, 1.0f, 1e-4f);
}

TEST_F(ScreenController, TheLossBannerSaysWhatEndedTheLevelForTheRole) {
    struct Case {
        CharacterRole role;
        GameMode mode;
        const char* words;
    };
    // A role of None gets the same words as a hider in both modes; the hunting roles lose by
    // running out of time.
    for (const Case& c : {Case{CharacterRole::None, GameMode::HideNSeek, "CAUGHT!"},
                          Case{CharacterRole::Hide, GameMode::HideNSeek, "CAUGHT!"},
                          Case{CharacterRole::Seek, GameMode::HideNSeek, "TIME'S UP!"},
                          Case{CharacterRole::Hide, GameMode::BloodyFactory, "KILLED!"},
                          Case{CharacterRole::None, GameMode::BloodyFactory, "KILLED!"},
                          Case{CharacterRole::Killer, GameMode::BloodyFactory, "TIME'S UP!"}})
        EXPECT_STREQ(GameUIController::FailWords(c.role, c.mode), c.words)
            << static_cast<int>(c.role) << " in mode " << static_cast<int>(c.mode);
    // The banner's words are set at each loss; with no level playing, a hider's.
    engine::Transform* words = screens->resultFail->transform().FindDeep("Words");
    ASSERT_NE(words, nullptr);
    auto* text = words->gameObject().GetComponent<engine::Text>();
    // Plants the wrong words first, so the check passes only if ShowGameEnd rewrites them.
    text->SetText("TIME'S UP!");
    screens->ShowGameEnd(false);
    EXPECT_EQ(text->GetText(), "CAUGHT!");
}

// Every setting the player changes is on disk at once: a killed process keeps it. The store is
// read back from its file by a second store.
struct SettingCase {
    const char* name;
    const char* key;
    // What the file must hold under the key after the change.
    int32_t value;
    std::function<void(GameUIController&)> change;
};
class SettingsSavedAtOnce : public ScreenController, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingsSavedAtOnce, TheChangeIsDurableWithoutALaterSave) {
    const SettingCase& c = GetParam();
    // Starts with sound on, so that switching it off in the first case is a real change.
    GlobalController::IsSoundOn = true;
    c.change(*screens);
    EXPECT_FALSE(engine::KeyValueStore::Current().HasPendingChanges());
    // A separate store has none of the first one's memory, so what it returns must have come from
    // the file.
    engine::KeyValueStore reader;
    ASSERT_TRUE(reader.Open(storeFile));
    EXPECT_EQ(reader.GetInt(c.key, -1), c.value);
}
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSavedAtOnce,
    ::testing::Values(SettingCase{"Sound", "IsSoundOn", 0, [](GameUIController& ui) { ui.ToggleSound(false); }},
                      SettingCase{"RateUs", "RateUs", 1,
                                  [](GameUIController& ui) { ui.rateUI->Close(false); }}),
    [](const ::testing::TestParamInfo<SettingCase>& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
