// The device services behind the app-wide controller: haptics preparation, the review flow,
// links and the leaderboard, against the scripted platform doubles.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedAds.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedReview.h"
#include "game/flow/GlobalController.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/services/DeviceController.h"
#include "game/flow/GameScenes.h"
#include "game/services/ServiceControllers.h"
#include "game/services/SoundController.h"
#include "tests/game/flow/GameTestWorld.h"

namespace {

// Members are built in the order they are declared: the world, its platform, the doubles, then the
// app object. The constructor body adds the controllers last, so they find the doubles already
// installed. The platform takes over each double, and the references stay usable for as long as
// the world lives.
struct DeviceRig {
    game_testing::GameTestWorld game;
    engine::Platform& platform = game.Engine().System<engine::Platform>();
    engine::ScriptedHaptics& haptics = platform.Install(std::make_unique<engine::ScriptedHaptics>());
    engine::ScriptedReview& review = platform.Install(std::make_unique<engine::ScriptedReview>());
    engine::ScriptedLinks& links = platform.Install(std::make_unique<engine::ScriptedLinks>());
    engine::ScriptedLeaderboard& leaderboard = platform.Install(std::make_unique<engine::ScriptedLeaderboard>());
    engine::ScriptedAds& ads = platform.Install(std::make_unique<engine::ScriptedAds>());
    engine::GameObject* app = engine::CreateObject("App");
    GlobalController* global = nullptr;

    // The flag picks whether the service controllers or the global controller is added first.
    // Either way both are on the object before the first frame runs.
    explicit DeviceRig(bool deviceFirst = true) {
        if (deviceFirst) AddServiceControllers(*app);
        global = app->AddComponent<GlobalController>();
        if (!deviceFirst) AddServiceControllers(*app);
        game.Frames(1);
    }
};

// Builds a new rig for each order of the two components. The count must be one in both, so neither
// order may skip the preparation or do it twice.
TEST(DeviceController, HapticsArePreparedOnceWhicheverComesFirst) {
    for (bool deviceFirst : {true, false}) {
        DeviceRig rig(deviceFirst);
        EXPECT_EQ(rig.haptics.preparations, 1) << deviceFirst;
        GlobalController::IsHapticOn = true;  // the saved setting's default
        DeviceController::SelectionPulse();
        EXPECT_EQ(rig.haptics.pulses, std::vector<engine::HapticPulse>({engine::HapticPulse::Selection}));
    }
}

TEST(DeviceController, RateGameLaunchesTheFlowTheRequestReturned) {
    DeviceRig rig;
    // The game counts as rated as soon as the request goes out. The launch waits for the answer,
    // so the list is still empty here.
    rig.global->RateGame();
    EXPECT_TRUE(GlobalController::IsRated);
    EXPECT_EQ(rig.review.requests, 1);
    EXPECT_TRUE(rig.review.launched.empty());
    // The answer holds a success flag, an error text and the review info. Token 42 must come back
    // in the launch, which shows that the returned info is passed on.
    ASSERT_TRUE(rig.review.Answer({true, "", engine::ReviewInfo{42}}));
    ASSERT_EQ(rig.review.launched.size(), 1u);
    EXPECT_EQ(rig.review.launched[0].token, 42u);
}

// The rated mark is set with the request and is not taken back when the answer reports a failure.
TEST(DeviceController, AFailedReviewRequestLaunchesNothingAndStaysRated) {
    DeviceRig rig;
    rig.global->RateGame();
    ASSERT_TRUE(rig.review.Answer({false, "no store", {}}));
    EXPECT_TRUE(rig.review.launched.empty());
    EXPECT_TRUE(GlobalController::IsRated);
}

TEST(DeviceController, LinksAndTheLeaderboardReachThePlatform) {
    DeviceRig rig;
    rig.global->MoreGames();
    GlobalController::LikePageFacebook(nullptr);
    // One link from each of the two calls above.
    EXPECT_EQ(rig.links.opened.size(), 2u);
    rig.global->ShowLeaderboard();
    // Until the player is signed in, the request shows nothing; the same call after signing in
    // counts once.
    EXPECT_EQ(rig.leaderboard.shown, 0);
    rig.leaderboard.signedIn = true;
    rig.global->ShowLeaderboard();
    EXPECT_EQ(rig.leaderboard.shown, 1);
    // The double counts a file address under refused.
    rig.app->GetComponent<DeviceController>()->OpenLink("file:///etc/passwd");
    EXPECT_EQ(rig.links.refused, 1);
}

// Compares with the platform's own settings instead of fixed texts, so the test holds whatever
// values those settings carry.
TEST(DeviceController, TheSettingsFillInTheAdsKeyAndUnits) {
    DeviceRig rig;
    AdsController* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    const auto& settings = engine::Platform::Current().Settings().ads;
    EXPECT_EQ(ads->sdkKey, settings.sdkKey);
    EXPECT_EQ(ads->adUnitIdInter, settings.interstitialAdUnitId);
    EXPECT_EQ(GlobalController::Ads(), ads);
    EXPECT_NE(AnalyticsController::Instance(), nullptr);
    EXPECT_EQ(GlobalController::Device(), rig.app->GetComponent<DeviceController>());
}

}  // namespace

namespace {

TEST(ServiceControllers, TheSplashSceneGetsTheServicesOnItsAppObject) {
    game_testing::GameTestWorld game;
    game.Engine().System<engine::Platform>().Install(std::make_unique<engine::ScriptedAds>());
    // Parts are cleared before and after the test, so that none pass between tests. The services
    // have to be added before the splash scene is loaded, because the load is what builds the app
    // object looked up below.
    GameScenes::ClearParts();
    AddServicesToSplash();
    GameScenes::Register(game.Engine());
    game.Engine().LoadSceneNow("Splash");
    engine::GameObject* app = engine::FindObject("App");
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->GetComponent<AdsController>(), nullptr);
    EXPECT_NE(app->GetComponent<DeviceController>(), nullptr);
    EXPECT_NE(GlobalController::Analytics(), nullptr);
    EXPECT_EQ(GlobalController::Ads(), app->GetComponent<AdsController>());
    ASSERT_TRUE(SoundController::Instance);
    EXPECT_EQ(GlobalController::Sound(), SoundController::Instance.Get());
    EXPECT_NE(SoundController::Instance->SfxButton, nullptr);
    EXPECT_TRUE(SoundController::Instance->musicSource->Music());
    GameScenes::ClearParts();
    // The sound pointer is static and would otherwise outlive the controller it points to.
    GlobalController::SetSound(nullptr);
}

}  // namespace

namespace {

TEST(DeviceController, TheVibrationSettingSilencesThePulses) {
    DeviceRig rig;
    // Off, on and off again: the pulse count must grow by 0, 1 and 0. The last step shows that the
    // setting is read at each pulse and not remembered from an earlier one.
    for (bool on : {false, true, false}) {
        GlobalController::IsHapticOn = on;
        const size_t before = rig.haptics.pulses.size();
        DeviceController::SelectionPulse();
        EXPECT_EQ(rig.haptics.pulses.size(), before + (on ? 1u : 0u)) << on;
    }
}

}  // namespace
