// The service controllers inside the real scene flow: they come with the splash scene, survive
// the loads of the play scene, and the stage flow's banner, analytics and win sound reach them.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedAds.h"
#include "engine/platform/ScriptedAnalytics.h"
#include "engine/platform/ScriptedAttribution.h"
#include "engine/platform/ScriptedRemoteConfig.h"
#include "game/services/AdsController.h"
#include "game/services/ServiceControllers.h"
#include "game/services/SoundController.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

class ServicesInFlow : public game_testing::FlowTest {
protected:
    void SetUp() override {
        engine::Platform& platform = world.Engine().System<engine::Platform>();
        sdk = &platform.Install(std::make_unique<engine::ScriptedAds>());
        events = &platform.Install(std::make_unique<engine::ScriptedAnalytics>());
        platform.Install(std::make_unique<engine::ScriptedAttribution>());
        platform.Install(std::make_unique<engine::ScriptedRemoteConfig>());
        FlowTest::SetUp();  // the program starts in the play scene, which sends it to the splash scene
        AddServicesToSplash();
        // The play scene's assets are a test folder: give it the win jingle.
        std::filesystem::create_directories(assets / "audio");
        std::filesystem::copy_file(previousAssets / "audio" / "win.wav", assets / "audio" / "win.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        FlowTest::TearDown();
        GlobalController::SetSound(nullptr);
    }
    engine::ScriptedAds* sdk = nullptr;
    engine::ScriptedAnalytics* events = nullptr;
};

TEST_F(ServicesInFlow, TheStageFlowReachesTheRealControllers) {
    WaitForLevel();
    AdsController* adsController = AdsController::Instance();
    ASSERT_NE(adsController, nullptr);
    EXPECT_EQ(GlobalController::Ads(), adsController);
    EXPECT_TRUE(adsController->gameObject().GetScene().IsPersistent());
    ASSERT_TRUE(SoundController::Instance);
    sdk->CompleteInitialization();
    EXPECT_GE(sdk->Count("ShowBanner"), 1);  // the flow asks for the banner at the start of a level
    events->ClearEvents();
    Play(true);
    std::vector<std::string> names = events->EventNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "level_complete");
    EXPECT_EQ(names[1], "complete_level_001");
    // The win jingle went to the effect pool.
    ASSERT_TRUE(SoundController::Instance->efxSource1);
    ASSERT_NE(SoundController::Instance->efxSource1->Clip(), nullptr);
    EXPECT_NE(SoundController::Instance->efxSource1->Clip()->Name().find("win"), std::string::npos);
}

TEST_F(ServicesInFlow, OneSetOfControllersServesEveryLoad) {
    WaitForLevel();
    AdsController* adsController = AdsController::Instance();
    ASSERT_NE(adsController, nullptr);
    Play(false);
    StageController::Instance->Restart();
    WaitForLevel();
    EXPECT_EQ(AdsController::Instance(), adsController);
    EXPECT_EQ(sdk->Count("Initialize"), 1);
    EXPECT_EQ(events->DependencyChecks(), 1);
}

}  // namespace
