// The app-wide controller's entry points: ads with the testing switch and NoAds, the review
// prompt, links, the social operations, and the app-wide object kept across loads.
#include <gtest/gtest.h>

#include "engine/platform/LinkService.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Json.h"
#include "game/data/DataController.h"
#include "game/core/Constants.h"
#include "game/flow/DontDestroyController.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "tests/game/flow/FlowFixture.h"

namespace game_testing {
namespace {

// Checks the app-wide controller by swapping its two outside services, ads and device, for
// scripted ones that write what they are asked to the shared Calls() log. SetUp empties that log,
// installs both services and then creates the controller, so each test begins with the haptics
// call already logged. A test then calls the controller and reads the log, the static fields or
// the store. Callbacks handed to a service are kept until the test runs them, which lets it look
// at the state before and after a video or review ends. The settings tests load small JSON files
// and compare the links in Constants before and after.
class ScriptedDevice : public DeviceRequests {
public:
    bool reviewFails = false;
    bool signedIn = false;
    // Empty until a review is requested; a later request replaces the callback kept from the
    // earlier one.
    std::function<void(bool)> pendingReview;
    void PrepareHaptics() override { Calls().calls.push_back("device.PrepareHaptics"); }
    void RequestReviewFlow(std::function<void(bool)> done) override {
        Calls().calls.push_back("device.RequestReviewFlow");
        // Kept instead of run, so the test decides when the review answers and whether with true
        // or false.
        pendingReview = std::move(done);
    }
    void LaunchReviewFlow() override { Calls().calls.push_back("device.LaunchReviewFlow"); }
    void OpenLink(const std::string& url) override { Calls().calls.push_back("device.OpenLink " + url); }
    bool IsGameServicesSignedIn() override { return signedIn; }
    void ShowLeaderboardScreen() override { Calls().calls.push_back("device.ShowLeaderboardScreen"); }
};

class GlobalControllerTest : public ::testing::Test {
protected:
    GameTestWorld world;
    ScriptedAds ads;
    ScriptedDevice device;
    GlobalController* global = nullptr;

    // The order matters: the log is emptied first and the device is in place before the controller
    // exists, because creating the controller already calls PrepareHaptics.
    void SetUp() override {
        Calls().Clear();
        GlobalController::SetAds(&ads);
        GlobalController::SetDevice(&device);
        engine::GameObject* app = engine::CreateObject("App");
        app->AddComponent<DontDestroyController>();
        global = app->AddComponent<GlobalController>();
    }
    // Creates the DataController on first use. Adding the component sets Instance at once, which
    // is why it can be dereferenced without running a frame.
    DataController& Data() {
        if (!DataController::Instance) engine::CreateObject("Data")->AddComponent<DataController>();
        return *DataController::Instance;
    }
};

TEST_F(GlobalControllerTest, CreationResetsTheStartMarkerAndPreparesHaptics) {
    EXPECT_EQ(GlobalController::Instance.Get(), global);
    EXPECT_EQ(GlobalController::StartSceneName, "Game");
    EXPECT_TRUE(Calls().Has("device.PrepareHaptics"));
}

TEST_F(GlobalControllerTest, TestingSwitchGrantsRewardsAtOnceAndShowsNoAds) {
    global->ForTesting = true;
    bool rewarded = false;
    global->ShowRewardedVideo([&] { rewarded = true; });
    EXPECT_TRUE(rewarded) << "the reward arrives before ShowRewardedVideo returns";
    global->ShowBanner();
    global->ShowInterstitial();
    // The single entry is PrepareHaptics from SetUp, so a size of 1 shows that none of the three
    // ad calls got through, whatever name it would have been logged under.
    EXPECT_TRUE(Calls().calls.size() == 1) << "only the haptics preparation reached a service";
}

TEST_F(GlobalControllerTest, NoAdsStopsBannerAndInterstitialButNotRewardedVideosOrHiding) {
    Data().Stats.NoAds = true;
    global->ShowBanner();
    global->ShowInterstitial();
    EXPECT_FALSE(Calls().Has("ads.ShowBanner"));
    EXPECT_FALSE(Calls().Has("ads.ShowInter"));
    bool rewarded = false;
    global->ShowRewardedVideo([&] { rewarded = true; });
    EXPECT_TRUE(Calls().Has("ads.ShowRewarded"));
    EXPECT_FALSE(rewarded) << "the reward waits for the video";
    // Running the kept callback stands for the video being watched to its end.
    ads.pendingReward();
    EXPECT_TRUE(rewarded);
    global->HideBanner();
    EXPECT_TRUE(Calls().Has("ads.HideBanner"));
}

TEST_F(GlobalControllerTest, WithAdsAllowedTheBannerAndInterstitialReachTheAdsController) {
    // Called for its side effect: the controller now has a DataController to ask, with NoAds left
    // as a new record has it.
    Data();
    global->ShowBanner();
    global->ShowInterstitial();
    EXPECT_TRUE(Calls().Has("ads.ShowBanner"));
    EXPECT_TRUE(Calls().Has("ads.ShowInter"));
}

// The rating is marked in memory and in the store as soon as RateGame is called, before the review
// answers, so a failed review cannot take it back.
TEST_F(GlobalControllerTest, RateGameMarksRatedEvenWhenTheReviewFails) {
    global->RateGame();
    EXPECT_TRUE(GlobalController::IsRated);
    EXPECT_EQ(world.Store().GetInt("RateGame"), 1);
    // Stops the test here if no callback was kept, since calling an empty std::function throws.
    ASSERT_TRUE(device.pendingReview);
    device.pendingReview(false);
    EXPECT_FALSE(Calls().Has("device.LaunchReviewFlow"));
    EXPECT_TRUE(GlobalController::IsRated);
    // Being rated already does not block a second request; this one replaces the callback used
    // above and is answered with true.
    global->RateGame();
    device.pendingReview(true);
    EXPECT_TRUE(Calls().Has("device.LaunchReviewFlow"));
}

TEST_F(GlobalControllerTest, SocialOperationsRaiseTheirCodeAndOnlyFacebookOpensItsPage) {
    std::vector<int32_t> codes;
    MissionSuccessEvent event;
    event.AddListener([&](int32_t code) { codes.push_back(code); });
    GlobalController::LikePageInstagram(&event);
    GlobalController::FollowTwitter(&event);
    GlobalController::SubscribeYoutube(&event);
    GlobalController::LikePageFacebook(&event);
    // The codes follow the order of the calls: Instagram 0, Twitter 1, YouTube 2, Facebook 3.
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Calls().Count("device.OpenLink"), 1);
    // Without an event there is no one to tell, but the Facebook page still opens, which takes the
    // OpenLink count from 1 to 2.
    GlobalController::LikePageInstagram(nullptr);
    GlobalController::LikePageFacebook(nullptr);
    EXPECT_TRUE(Calls().Has("device.OpenLink " + Constants::FacebookPageURL()));
    EXPECT_EQ(Calls().Count("device.OpenLink"), 2);
}

TEST_F(GlobalControllerTest, MoreGamesAndLeaderboard) {
    global->MoreGames();
    EXPECT_TRUE(Calls().Has("device.OpenLink " + Constants::StoreURL()));
    global->ShowLeaderboard();
    EXPECT_FALSE(Calls().Has("device.ShowLeaderboardScreen")) << "no sign-in is attempted";
    device.signedIn = true;
    global->ShowLeaderboard();
    EXPECT_TRUE(Calls().Has("device.ShowLeaderboardScreen"));
}

TEST_F(GlobalControllerTest, OnlyHttpLinksAreOpened) {
    // The entries cover other schemes, a missing host, a space, a quote with shell characters, and
    // empty text. Each must be turned down before the device is asked.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "https://", "http:///x",
                             "https://a.example/ x", "https://a.example/\"$(rm)", "market://details?id=x", ""};
    for (const char* link : refused) EXPECT_FALSE(GlobalController::OpenLink(link)) << link;
    EXPECT_EQ(Calls().Count("device.OpenLink"), 0);
    EXPECT_TRUE(GlobalController::OpenLink("https://play.google.com/store/apps/details?id=com.zu."));
}

TEST_F(GlobalControllerTest, SettingsFileSetsTheTestingSwitchAndLinksAndRefusesBadOnes) {
    auto file = world.storeFile.parent_path() / "settings-test.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(file) << R"({"ForTesting":true,"StoreURL":"https://example.org/more","FacebookPageURL":"file:///x",)"
                           R"("AppURL":5})";
    // Copied by value, because Constants hands out references to the very strings that Load
    // changes.
    const std::string facebook = Constants::FacebookPageURL();
    const std::string store = Constants::StoreURL();
    engine::LogCapture capture;
    // Entries are judged one by one: the two bad links are logged and make Load return false, yet
    // ForTesting and StoreURL from the same file still take effect.
    EXPECT_FALSE(GameSettings::Load(file));
    EXPECT_TRUE(GameSettings::Current().ForTesting);
    EXPECT_EQ(Constants::StoreURL(), "https://example.org/more");
    EXPECT_EQ(Constants::FacebookPageURL(), facebook);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "AppURL: expected a string"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "FacebookPageURL"));
    // GameTestWorld resets GameSettings but not Constants, so the link is put back by hand for the
    // tests that follow.
    Constants::StoreURL() = store;
}

// The settings file and the device's link service apply one test: a link the file accepts is
// one the device opens (they used to disagree on the scheme's case and on credentials).
TEST_F(GlobalControllerTest, SettingsLinksPassTheSameTestAsTheDevice) {
    for (const char* link : {"HTTPS://example.org/a", "https://@example.org", "https://user:pw@example.org/",
                             "https://example.org/?to=a@b", "https://example.org/\"x", "http://example.org"}) {
        EXPECT_EQ(GameSettings::IsAllowedLink(link), engine::IsOpenableLink(link)) << link;
        auto file = world.storeFile.parent_path() / "settings-link.json";
        // The link is in the StoreURL position of the aggregate; a new field placed before it
        // would shift the values.
        std::ofstream(file, std::ios::trunc) << engine::Json::Write(GameSettings{false, link, "", "", 0});
        const std::string store = Constants::StoreURL();
        (void)GameSettings::Load(file);
        // A refused link leaves the earlier StoreURL standing, so the comparison is false exactly
        // when the device would refuse the link too.
        EXPECT_EQ(Constants::StoreURL() == link, engine::IsOpenableLink(link)) << link;
        Constants::StoreURL() = store;
    }
}

TEST_F(GlobalControllerTest, ASettingsFileAboveItsSizeLimitIsRefusedWhole) {
    auto file = world.storeFile.parent_path() / "settings-big.json";
    // The padding alone is MaxFileBytes long, so the JSON around it pushes the file over the
    // limit. ForTesting comes first in the text, to show that even a valid leading entry is not
    // applied.
    std::ofstream(file, std::ios::trunc) << R"({"ForTesting":true,"AppURL":"https://example.org/)"
                                         << std::string(GameSettings::MaxFileBytes, 'a') << "\"}";
    engine::LogCapture capture;
    GameSettings::Current().ForTesting = false;
    EXPECT_FALSE(GameSettings::Load(file));
    EXPECT_FALSE(GameSettings::Current().ForTesting);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "a settings file may hold"));
}

TEST_F(GlobalControllerTest, ASecondAppWideObjectDestroysItself) {
    engine::GameObject* second = engine::CreateObject("App");
    second->AddComponent<DontDestroyController>();
    GlobalController* duplicate = second->AddComponent<GlobalController>();
    (void)duplicate;
    EXPECT_EQ(GlobalController::Instance.Get(), global);
    // Instance already points at the first controller; the extra object is gone once a frame has
    // run.
    world.Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<GlobalController>().size(), 1u);
    EXPECT_TRUE(global->gameObject().GetScene().IsPersistent());
}

TEST_F(GlobalControllerTest, ScreenSizeIsTheOrthographicViewOfTheStageCamera) {
    GlobalController::ScreenPixels = {1080, 1920};
    // 1080 / 1920 = 0.5625, and the view is 10 units high, so its width is 10 * 0.5625 = 5.625.
    EXPECT_FLOAT_EQ(GlobalController::ScreenRatio(), 0.5625f);
    EXPECT_FLOAT_EQ(GlobalController::ScreenSize().x, 5.625f);
    EXPECT_FLOAT_EQ(GlobalController::ScreenSize().y, 10.0f);
}

}  // namespace
}  // namespace game_testing
