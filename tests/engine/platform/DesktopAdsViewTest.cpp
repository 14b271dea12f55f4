// The desktop ad card on the interface: it covers the game and takes its touches, shows its
// countdown, and its close button appears and closes the ad.
#include <gtest/gtest.h>

#include "engine/platform/DesktopAds.h"
#include "engine/platform/DesktopAdsView.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace {

struct ViewRig {
    testing_support::TestWorld world;
    engine::UiSystem& ui = world.engine.System<engine::UiSystem>();
    engine::DesktopAds* ads = nullptr;
    engine::Button* gameButton = nullptr;
    int gameTaps = 0;
    std::vector<std::string> events;

    ViewRig() {
        ui.SetScreenSize({1080, 1920});
        engine::DesktopAdsSettings settings;
        settings.initDelaySeconds = 0.1;
        settings.loadDelaySeconds = 0.2;
        settings.closeButtonSeconds = 3;
        settings.rewardedSeconds = 6;
        ads = &engine::Platform::Current().Install(std::make_unique<engine::DesktopAds>(settings));
        ads->Rewarded.OnHidden.Add([this](const std::string&, const engine::AdInfo&) { events.push_back("hidden"); });
        ads->Rewarded.OnClicked.Add([this](const std::string&, const engine::AdInfo&) { events.push_back("clicked"); });
        ads->Rewarded.OnReceivedReward.Add(
            [this](const std::string&, const engine::AdReward&, const engine::AdInfo&) { events.push_back("reward"); });
        // The game's own interface: one full-screen button.
        engine::RectTransform& root = engine::CreateUiObject("Game canvas", nullptr);
        root.gameObject().AddComponent<engine::CanvasScaler>();
        root.gameObject().AddComponent<engine::Canvas>();
        engine::RectTransform& area = engine::CreateUiObject("Tap area", root);
        area.Stretch();
        area.gameObject().AddComponent<engine::Image>();
        gameButton = area.gameObject().AddComponent<engine::Button>();
        gameButton->Clicked.AddListener([this] { ++gameTaps; });
        ads->Initialize();
        world.Frames(10);
        ads->LoadRewardedAd("reward");
        world.Frames(20);
    }
    void Tap(engine::Vector2 at) {
        ui.QueuePointer(engine::PointerPhase::Down, 0, at);
        world.Frames(1);
        ui.QueuePointer(engine::PointerPhase::Up, 0, at);
        world.Frames(1);
    }
    engine::Vector2 ScreenCenterOf(engine::GameObject& object) {
        ui.UpdateLayout();
        auto& rect = engine::RectTransform::Of(object);
        return rect.GetCanvas()->CanvasToScreen(rect.CanvasBounds().Center());
    }
    engine::DesktopAdsView& View() { return *engine::Platform::Current().AdsView(); }
};

TEST(DesktopAdsView, TheCardCoversTheGameUntilItsCloseButtonIsTapped) {
    ViewRig rig;
    rig.Tap({540, 960});
    EXPECT_EQ(rig.gameTaps, 1);
    ASSERT_TRUE(rig.ads->IsRewardedAdReady("reward"));
    rig.ads->ShowRewardedAd("reward");
    rig.world.Frames(1);
    ASSERT_NE(engine::Platform::Current().AdsView(), nullptr);
    EXPECT_TRUE(rig.View().CardShown());
    EXPECT_FALSE(rig.View().CloseShown());
    EXPECT_EQ(rig.View().CountdownText()->GetText(), "Reward in 6 s");
    // Taps land on the ad, not on the game.
    rig.Tap(rig.ScreenCenterOf(*rig.View().CardPanel()));
    EXPECT_EQ(rig.gameTaps, 1);
    EXPECT_EQ(rig.events, std::vector<std::string>({"clicked"}));
    rig.world.Frames(3 * 60);
    EXPECT_TRUE(rig.View().CloseShown());
    rig.Tap(rig.ScreenCenterOf(*rig.View().CloseButton()));
    EXPECT_FALSE(rig.View().CardShown());
    EXPECT_EQ(rig.events, std::vector<std::string>({"clicked", "hidden"}));  // closed early: no reward
    rig.Tap({540, 960});
    EXPECT_EQ(rig.gameTaps, 2);
}

TEST(DesktopAdsView, TheCountdownEndsWithTheReward) {
    ViewRig rig;
    rig.ads->ShowRewardedAd("reward");
    rig.world.Frames(6 * 60 + 5);
    EXPECT_EQ(rig.View().CountdownText()->GetText(), "Reward granted!");
    EXPECT_TRUE(rig.View().CloseShown());
    rig.Tap(rig.ScreenCenterOf(*rig.View().CloseButton()));
    EXPECT_EQ(rig.events, std::vector<std::string>({"reward", "hidden"}));
}

TEST(DesktopAdsView, TheBannerStripSitsAtTheBottom) {
    ViewRig rig;
    rig.ads->CreateBanner("banner", engine::BannerPosition::BottomCenter);
    rig.world.Frames(20);
    rig.ads->ShowBanner("banner");
    rig.world.Frames(1);
    ASSERT_NE(engine::Platform::Current().AdsView(), nullptr);
    EXPECT_TRUE(rig.View().BannerShown());
    EXPECT_FALSE(rig.View().CardShown());
    rig.ads->HideBanner("banner");
    rig.world.Frames(1);
    EXPECT_FALSE(rig.View().BannerShown());
}

}  // namespace

namespace {

TEST(DesktopAdsView, AFullScreenCardCoversTheBanner) {
    ViewRig rig;
    rig.ads->CreateBanner("banner", engine::BannerPosition::BottomCenter);
    rig.world.Frames(20);
    rig.ads->ShowBanner("banner");
    rig.ads->ShowRewardedAd("reward");
    rig.world.Frames(1);
    ASSERT_TRUE(rig.View().BannerShown());
    ASSERT_TRUE(rig.View().CardShown());
    // The topmost element at the banner's place belongs to the card.
    engine::GameObject* hit = rig.ui.Raycast({540, 40});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Card");
}

}  // namespace

#include "engine/input/Input.h"

namespace {

TEST(DesktopAdsView, EscapeClosesTheCardOnlyOnceItsCloseButtonShows) {
    ViewRig rig;
    auto& input = rig.world.engine.System<engine::InputSystem>();
    rig.ads->ShowRewardedAd("reward");
    rig.world.Frames(1);
    auto press = [&] {
        input.InjectKey(engine::Key::Escape, true);
        rig.world.Frames(1);
        input.InjectKey(engine::Key::Escape, false);
        rig.world.Frames(1);
    };
    press();
    EXPECT_TRUE(rig.View().CardShown());
    rig.world.Frames(3 * 60);
    press();
    EXPECT_FALSE(rig.View().CardShown());
    EXPECT_EQ(rig.events, std::vector<std::string>({"hidden"}));
}

}  // namespace
