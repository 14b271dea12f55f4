// The comfort settings on the home screen's settings card and the pause card: each switch
// applies its setting, saves it at once (nothing is left unflushed, so a killed game keeps it)
// and shows the saved value when its card opens; the sound switch and the home screen's corner
// toggle agree; a fresh load reads the music setting back.
#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/KeyValueStore.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/GlobalController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsCard.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "game/ui/UiTweens.h"
#include "engine/scene/Scene.h"
#include "WidgetFixture.h"

namespace {

class SettingsCards : public widget_testing::WidgetTest {
protected:
    void SetUp() override {
        GlobalController::IsSoundOn = GlobalController::IsMusicOn = GlobalController::IsHapticOn = true;
        screens = GameScreens::Build();
        menu = PauseScreens::Build(screens->canvasScalers);
        menu->SetEnabled(false);  // no stage flow here: the cards are opened by hand
        ui.world.Frames(1);
        screens->ShowNewLevel(1, false);  // the cover lifts off the home screen
        Seconds(0.3f);
    }
    // Taps a switch like a finger (its centre on the screen).
    void TapSwitch(UIToggleSpriteSwap& toggle) {
        const engine::RectTransform& rect = engine::RectTransform::Of(toggle.gameObject());
        const engine::Vector2 centre = rect.CanvasBounds().Center() * rect.GetCanvas()->ScaleFactor();
        ui.Tap(centre);
    }
    GameUIController* screens = nullptr;
    PauseMenu* menu = nullptr;
};

struct Setting {
    const char* key;
    std::function<bool()> value;
    std::function<engine::Ref<UIToggleSpriteSwap>(SettingsCard&)> toggle;
};

TEST_F(SettingsCards, EachSwitchAppliesAndSavesItsSettingAtOnceOnBothCards) {
    const Setting settings[] = {
        {"IsSoundOn", [] { return GlobalController::IsSoundOn; }, [](SettingsCard& c) { return c.tgSound; }},
        {"IsMusicOn", [] { return GlobalController::IsMusicOn; }, [](SettingsCard& c) { return c.tgMusic; }},
        {"IsHapticOn", [] { return GlobalController::IsHapticOn; }, [](SettingsCard& c) { return c.tgHaptics; }},
    };
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    for (SettingsCard* card : {menu->homeSettings.Get(), menu->pauseSettings.Get()}) {
        ASSERT_NE(card, nullptr);
        // The pause card's switches sit on the pause card's group.
        if (card == menu->pauseSettings.Get()) {
            menu->card->gameObject().SetActive(true);
            UiTweens::FadeGroup(menu->card, 1.0f, 0.0f, true);
        } else {
            card->Show();
        }
        Seconds(0.3f);
        for (const Setting& s : settings) {
            for (bool expected : {false, true}) {
                UIToggleSpriteSwap* toggle = s.toggle(*card).Get();
                ASSERT_NE(toggle, nullptr) << s.key;
                TapSwitch(*toggle);
                EXPECT_EQ(s.value(), expected) << s.key;
                EXPECT_EQ(toggle->IsOn(), expected) << s.key;
                EXPECT_EQ(store.GetInt(s.key, -1), expected ? 1 : 0) << s.key;
                EXPECT_FALSE(store.HasPendingChanges()) << s.key << " was not flushed";
            }
        }
        if (card == menu->homeSettings.Get()) card->Hide();
        Seconds(0.3f);
    }
}

TEST_F(SettingsCards, TheCardsShowTheSavedSettingsAndTheCornerToggleFollowsTheSound) {
    SettingsCard& card = *menu->homeSettings;
    GlobalController::IsMusicOn = false;
    GlobalController::IsHapticOn = false;
    card.Show();
    Seconds(0.3f);
    EXPECT_TRUE(card.tgSound->IsOn());
    EXPECT_FALSE(card.tgMusic->IsOn());
    EXPECT_FALSE(card.tgHaptics->IsOn());
    screens->tgSfx->SetIsOn(GlobalController::IsSoundOn);
    TapSwitch(*card.tgSound);
    EXPECT_FALSE(GlobalController::IsSoundOn);
    EXPECT_FALSE(screens->tgSfx->IsOn()) << "the corner toggle shows the sound is off";
    // A tap beside the card closes it; its switches no longer take taps.
    ui.Tap({20, 20});
    Seconds(0.3f);
    EXPECT_FALSE(card.IsShown());
    TapSwitch(*card.tgMusic);
    EXPECT_FALSE(GlobalController::IsMusicOn);
}

TEST_F(SettingsCards, AFreshLoadReadsTheMusicSettingBack) {
    engine::GameObject* host = engine::CreateObject("Data");
    {
        engine::BuildBatch batch;
        host->AddComponent<AssetController>()->catalogPath.clear();
    }
    DataController* data = host->AddComponent<DataController>();
    EXPECT_TRUE(GlobalController::IsMusicOn) << "on by default";
    for (int stored : {0, 1, 0}) {
        engine::KeyValueStore::Current().SetInt("IsMusicOn", stored);
        data->LoadData();
        EXPECT_EQ(GlobalController::IsMusicOn, stored == 1);
    }
}

}  // namespace
