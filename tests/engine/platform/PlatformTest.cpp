// The platform system: doubles installed per engine, answers delivered on the main thread
// once per frame, and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/DesktopAds.h"
#include "engine/platform/DesktopAdsView.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedAds.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedReview.h"
#include "support/TestWorld.h"

namespace {

TEST(Platform, EachEngineHasItsOwnServicesAndDoublesReplaceThem) {
    testing_support::TestWorld world;
    engine::Platform& platform = engine::Platform::Current();
    EXPECT_EQ(&platform, &world.engine.System<engine::Platform>());
    auto& ads = platform.Install(std::make_unique<engine::ScriptedAds>());
    EXPECT_EQ(&platform.Ads(), &ads);
    auto& haptics = platform.Install(std::make_unique<engine::ScriptedHaptics>());
    platform.Haptics().Pulse(engine::HapticPulse::Selection);
    EXPECT_EQ(haptics.pulses.size(), 1u);
}

TEST(Platform, WorkPostedFromAWorkerRunsOnTheMainThreadAtTheNextFrameInOrder) {
    testing_support::TestWorld world;
    engine::Platform& platform = engine::Platform::Current();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) platform.MainThread().Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    world.Frames(1);
    EXPECT_EQ(ran, std::vector<int>({0, 1, 2}));
}

TEST(Platform, DesktopAdsAnswerOnLaterFramesInRealTime) {
    testing_support::TestWorld world;
    engine::AdsService& ads = engine::Platform::Current().Ads();
    bool initialised = false;
    ads.OnSdkInitialized.Add([&](const engine::AdsConfiguration&) { initialised = true; });
    ads.Initialize();
    engine::Time::SetTimeScale(0.0f);  // the service runs on real time
    EXPECT_TRUE(world.engine.RunUntil([&] { return initialised; }, 120));
}

TEST(Platform, DesktopReviewAnswersOnALaterFrame) {
    testing_support::TestWorld world;
    engine::ReviewService& review = engine::Platform::Current().Review();
    bool answered = false;
    review.RequestReviewFlow([&](const engine::ReviewRequestResult& result) {
        answered = true;
        EXPECT_TRUE(result.ok);
        engine::Platform::Current().Review().LaunchReviewFlow(result.info);
    });
    EXPECT_FALSE(answered);
    EXPECT_TRUE(world.engine.RunUntil([&] { return answered; }, 60));
}

TEST(PlatformSettings, ReadsEveryFieldAndKeepsDefaultsForBadOnes) {
    engine::LogCapture log;
    auto settings = engine::ParsePlatformSettings(R"({
        "ads": {"sdkKey": "k-123", "bannerAdUnitId": "b", "interstitialAdUnitId": "i", "rewardedAdUnitId": 7},
        "desktopAds": {"fillRate": 0.25, "loadDelaySeconds": "soon", "failureScript": ["nofill", "error", "fill"],
                       "closeButtonSeconds": 99, "countryCode": "DE"},
        "analytics": {"dependencyStatus": "UnavailableUpdating"},
        "review": {"requestsFail": true}
    })", "platform.json");
    EXPECT_EQ(settings.ads.sdkKey, "k-123");
    EXPECT_EQ(settings.ads.bannerAdUnitId, "b");
    EXPECT_EQ(settings.ads.interstitialAdUnitId, "i");
    EXPECT_EQ(settings.ads.rewardedAdUnitId, "");
    EXPECT_DOUBLE_EQ(settings.desktopAds.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(settings.desktopAds.loadDelaySeconds, 1.0);
    EXPECT_DOUBLE_EQ(settings.desktopAds.closeButtonSeconds, 3.0);
    EXPECT_EQ(settings.desktopAds.failureScript,
              (std::vector<engine::AdLoadOutcome>{engine::AdLoadOutcome::NoFill, engine::AdLoadOutcome::NetworkError,
                                                  engine::AdLoadOutcome::Fill}));
    EXPECT_EQ(settings.desktopAds.countryCode, "DE");
    EXPECT_EQ(settings.analyticsDependencies, engine::DependencyStatus::UnavailableUpdating);
    EXPECT_TRUE(settings.reviewRequestsFail);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ads.rewardedAdUnitId"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "desktopAds.loadDelaySeconds"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "desktopAds.closeButtonSeconds"));
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.message.find("k-123"), std::string::npos);
}

// Malformed files around the SDK key: the parser's own messages quote the text near the fault,
// so no error path may pass them on.
TEST(PlatformSettings, TheSdkKeyNeverReachesTheLogOnAnyErrorPath) {
    const char* texts[] = {
        R"({"ads": {"sdkKey": "SECRET-KEY-42" x}})",
        R"({"ads": {"sdkKey": "SECRET-KEY-42", "bannerAdUnitId": })",
        R"({"ads": {"sdkKey": "SECRET-KEY-42"}}} trailing)",
        R"({"ads": {"sdkKey": "SECRET-KEY-42\q"}})",
        R"({"ads": {"sdkKey": ["SECRET-KEY-42"]}})",
        R"({"ads": {"sdkKey": "SECRET-KEY-42", "x": [[[[[[[[[[[[1]]]]]]]]]]]]}})",
    };
    for (const char* text : texts) {
        engine::LogCapture log;
        auto settings = engine::ParsePlatformSettings(text, "platform.json");
        EXPECT_GE(log.Count(engine::LogLevel::Warning), 1) << text;
        for (const auto& entry : log.Entries()) EXPECT_EQ(entry.message.find("SECRET"), std::string::npos) << entry.message;
    }
}

TEST(PlatformSettings, AnUnusableDataFolderFileGivesWayToTheShippedOne) {
    auto root = engine::Paths::DataDir() / "platform-fallback";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "assets");
    std::ofstream(root / "data" / "platform.json") << R"({"ads": {"sdkKey": "SECRET-KEY-42" oops)";
    std::ofstream(root / "assets" / "platform.json") << R"({"ads": {"sdkKey": "shipped", "bannerAdUnitId": "b"}})";
    engine::LogCapture log;
    auto settings = engine::LoadPlatformSettings(root / "data", root / "assets");
    EXPECT_EQ(settings.ads.sdkKey, "shipped");
    EXPECT_EQ(settings.source, root / "assets" / "platform.json");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, (root / "data" / "platform.json").string()));
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.message.find("SECRET"), std::string::npos) << entry.message;
    std::filesystem::remove_all(root);
}

TEST(PlatformSettings, BadFilesGiveTheDefaults) {
    for (const char* text : {"", "nope", "[]", R"({"ads": 3})"}) {
        engine::LogCapture log;
        auto settings = engine::ParsePlatformSettings(text, "platform.json");
        EXPECT_TRUE(settings.ads.sdkKey.empty());
        EXPECT_DOUBLE_EQ(settings.desktopAds.fillRate, 1.0);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
    }
}

}  // namespace

namespace {

// A system whose update reaches the platform services the first time (as a tap routed by the
// interface system can): the services, and the view they make, join during that phase.
struct FirstUseFromAPhase final : engine::EngineSystem {
    explicit FirstUseFromAPhase(engine::Engine&) {}
    int Order() const override { return 5000; }
    void OnUpdate(engine::Engine&) override {
        if (!used) engine::Platform::Current().Ads().Initialize();
        used = true;
        ++updates;
    }
    bool used = false;
    int updates = 0;
};

TEST(Platform, ServicesFirstUsedInsideASystemPhaseJoinSafely) {
    testing_support::TestWorld world;
    auto& user = world.engine.System<FirstUseFromAPhase>();
    world.Frames(1);
    ASSERT_NE(world.engine.FindSystem<engine::Platform>(), nullptr);
    engine::DesktopAdsSettings settings;
    settings.initDelaySeconds = 0;
    settings.loadDelaySeconds = 0;
    auto& ads = engine::Platform::Current().Install(std::make_unique<engine::DesktopAds>(settings));
    ads.Initialize();
    world.Frames(1);
    ads.LoadRewardedAd("r");
    world.Frames(2);
    ads.ShowRewardedAd("r");  // the view (and the interface system) are made in the next update phase
    world.Frames(2);
    EXPECT_NE(engine::Platform::Current().AdsView(), nullptr);
    EXPECT_EQ(user.updates, 6);
}

}  // namespace

#include "engine/platform/DesktopHaptics.h"
#include "engine/platform/DesktopReview.h"

namespace {

TEST(DesktopHaptics, EveryPulseIsLogged) {
    engine::LogCapture log;
    engine::DesktopHaptics haptics(false);
    haptics.Prepare();
    haptics.Prepare();
    haptics.Pulse(engine::HapticPulse::Selection);
    haptics.Pulse(engine::HapticPulse::HeavyImpact);
    EXPECT_FALSE(haptics.HasDevice());
    EXPECT_EQ(haptics.Pulses(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Haptics: selection pulse"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Haptics: heavy impact pulse"));
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 3);  // one preparation, two pulses
}

TEST(DesktopReview, RequestsAnswerAfterTheirDelayAndCanFail) {
    for (bool fails : {false, true}) {
        engine::DesktopReview review(0.3, fails);
        std::vector<engine::ReviewRequestResult> answers;
        review.RequestReviewFlow([&](const engine::ReviewRequestResult& r) { answers.push_back(r); });
        review.Pump(0.2);
        EXPECT_TRUE(answers.empty());
        review.Pump(0.31);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].ok, !fails);
        EXPECT_EQ(answers[0].info.token != 0, !fails);
        EXPECT_EQ(answers[0].error.empty(), !fails);
        bool done = false;
        review.LaunchReviewFlow(answers[0].info, [&] { done = true; });
        EXPECT_FALSE(done);
        review.Pump(0.4);
        EXPECT_TRUE(done);
        EXPECT_EQ(review.Launches(), fails ? 0 : 1);
    }
}

}  // namespace
