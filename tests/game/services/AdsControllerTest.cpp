// The ads controller against the scripted mediation service: initialisation, retries on game
// time, the interstitial interval, rewards, revenue and the events of every handler.
#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "tests/game/services/ServicesRig.h"

namespace {

using engine::AdFormat;
using services_test::kBanner;
using services_test::kInter;
using services_test::kReward;
using services_test::ServicesRig;
using Calls = std::vector<engine::ScriptedAds::Call>;
using Names = std::vector<std::string>;

// The callbacks behind EventOf are plain functions that capture nothing, so they count in these
// globals. The counts carry over from one test to the next, so a test that reads one must set it
// to 0 first.
int rewardRuns = 0;
void CountReward() { ++rewardRuns; }
int otherRuns = 0;
void CountOther() { ++otherRuns; }

// Wraps a plain function as the only listener of an event, which selects the form of ShowRewarded
// that runs the reward the moment it is granted. The std::function form, used by
// RewardActionTiming, holds the action back until the ad is closed.
OneListener<> EventOf(void (*fn)()) {
    OneListener<> event;
    event.Add(Action<>(fn));
    return event;
}

TEST(AdsController, InitialisesBeforeItsFirstFrameAndLoadsWhenTheSdkIsReady) {
    ServicesRig rig;
    // Both calls are made while the rig is built. The key must be set before Initialize, and since
    // the call list shows it without its value, the value is checked on its own below.
    EXPECT_EQ(rig.ads.Calls(), (Calls{{"SetSdkKey", ""}, {"Initialize", ""}}));
    EXPECT_EQ(rig.ads.SdkKey(), "sdk-key-secret");
    // The revenue listeners of all four formats are attached before the SDK is ready, while the
    // load listener is still absent. The remaining handlers follow only on CompleteInitialization,
    // as the counts at the end of this test show.
    EXPECT_EQ(rig.ads.Interstitial.OnRevenuePaid.Count(), 1u);
    EXPECT_EQ(rig.ads.Rewarded.OnRevenuePaid.Count(), 1u);
    EXPECT_EQ(rig.ads.Banner.OnRevenuePaid.Count(), 1u);
    EXPECT_EQ(rig.ads.MediumRectangle.OnRevenuePaid.Count(), 1u);
    EXPECT_EQ(rig.ads.Interstitial.OnLoaded.Count(), 0u);
    rig.ads.ClearCalls();
    rig.ads.CompleteInitialization();
    // The whole list is compared, so an extra, missing or reordered call fails. The banner has to
    // exist before its colour is set, and it stays hidden until ShowBanner asks for it.
    EXPECT_EQ(rig.ads.Calls(), (Calls{{"LoadInterstitial", kInter},
                                      {"LoadRewardedAd", kReward},
                                      {"CreateBanner bottom", kBanner},
                                      {"SetBannerBackgroundColor", kBanner}}));
    EXPECT_EQ(rig.ads.BannerColor(kBanner), engine::Color::White());
    EXPECT_FALSE(rig.ads.BannerVisible(kBanner));
    EXPECT_EQ(rig.ads.Interstitial.OnDisplayFailed.Count(), 1u);
    EXPECT_EQ(rig.ads.Rewarded.OnReceivedReward.Count(), 1u);
}

TEST(AdsController, ForTestingLoadsNoAdAndCreatesNoBanner) {
    // The argument turns on the for-testing mode. The five seconds give a delayed load or a retry
    // time to turn up before the call list is checked.
    ServicesRig rig(true);
    rig.ads.ClearCalls();
    rig.ads.CompleteInitialization();
    rig.RunSeconds(5);
    EXPECT_TRUE(rig.ads.Calls().empty());
}

TEST(AdsController, ASecondControllerIsRemovedAndInitialisesNothing) {
    ServicesRig rig;
    engine::Ref<engine::GameObject> duplicate = engine::CreateObject("Services again");
    duplicate->AddComponent<AdsController>();
    EXPECT_FALSE(duplicate);  // removed at once by the singleton rule
    // Two frames let any start-up work of the duplicate happen before the count. The single
    // Initialize is the one from the rig's own controller.
    rig.world.Frames(2);
    EXPECT_EQ(rig.ads.Count("Initialize"), 1);
    EXPECT_EQ(AdsController::Instance(), rig.adsController);
}

// One full-screen format with its unit and the name under which the scripted service records its
// load call, so the same test bodies serve both formats.
struct UnitCase {
    AdFormat format;
    const char* unit;
    const char* load;
};

class AdsRetry : public testing::TestWithParam<UnitCase> {};

// Seven failed loads in a row wait 2, 4, 8, 16, 32, 64, 64 s; a success starts again at 2.
TEST_P(AdsRetry, FailedLoadsRetryAfterGrowingDelaysOfGameTime) {
    const UnitCase& c = GetParam();
    ServicesRig rig;
    rig.ads.CompleteInitialization();
    const double frame = 1.0 / 60.0;
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // Initialisation has already requested a load, so counting starts from the present total
    // instead of 0.
    int loads = rig.ads.Count(c.load);
    for (double delay : expected) {
        rig.ads.FailLoad(c.format, c.unit);
        // The increment makes loads the total expected after this retry, and the next round counts
        // on from there. The extra second lets a late retry be measured and then rejected by the
        // bounds below.
        double waited = rig.WaitForCalls(c.load, ++loads, delay + 1);
        // A retry may not come early and may be at most one frame late, because it runs on a
        // frame. For the first failure the allowed range is 2 to about 2.017 s; the 1e-6 absorbs
        // rounding in the summed frame times.
        EXPECT_GE(waited, delay - 1e-6);
        EXPECT_LE(waited, delay + frame + 1e-6);
    }
    // The attempt counter goes on past the cap: seven failures give 7 although the delay has
    // stopped at 64. Each format has a counter of its own.
    EXPECT_EQ(c.format == AdFormat::Rewarded ? rig.adsController->RetryAttemptReward()
                                             : rig.adsController->RetryAttemptInter(),
              7);
    rig.ads.CompleteLoad(c.format, c.unit);
    // A completed load resets the counter, so the next failure is attempt 1 again and waits
    // RetryDelay(1) = 2 s.
    EXPECT_EQ(c.format == AdFormat::Rewarded ? rig.adsController->RetryAttemptReward()
                                             : rig.adsController->RetryAttemptInter(),
              0);
    rig.ads.FailLoad(c.format, c.unit);
    double waited = rig.WaitForCalls(c.load, ++loads, 3);
    EXPECT_NEAR(waited, 2.0, frame + 1e-6);
}

// While the time scale is 0 a scheduled retry waits.
TEST_P(AdsRetry, RetriesWaitWhileGameTimeStands) {
    const UnitCase& c = GetParam();
    ServicesRig rig;
    rig.ads.CompleteInitialization();
    int loads = rig.ads.Count(c.load);
    rig.ads.FailLoad(c.format, c.unit);
    // One of the two seconds passes here. The ten seconds at time scale 0 must use up nothing,
    // which leaves one second to wait once time runs again.
    rig.RunSeconds(1);
    engine::Time::SetTimeScale(0);
    rig.RunSeconds(10);
    EXPECT_EQ(rig.ads.Count(c.load), loads);
    engine::Time::SetTimeScale(1);
    double waited = rig.WaitForCalls(c.load, loads + 1, 2);
    // The tolerance is two frames, since both the second before the pause and the one after it are
    // rounded to whole frames.
    EXPECT_NEAR(waited, 1.0, 2.0 / 60.0);
}

// The last argument names each instance after its format, so a failure report says Rewarded or
// Interstitial instead of an index.
INSTANTIATE_TEST_SUITE_P(Units, AdsRetry,
                         testing::Values(UnitCase{AdFormat::Interstitial, kInter, "LoadInterstitial"},
                                         UnitCase{AdFormat::Rewarded, kReward, "LoadRewardedAd"}),
                         [](const auto& paramInfo) { return paramInfo.param.format == AdFormat::Rewarded ? "Rewarded" : "Interstitial"; });

TEST(AdsController, RetryDelayDoublesUpToSixtyFour) {
    // The index is the attempt number: the delay is 2 to the power of the attempt, and 2^6 = 64 is
    // the ceiling, so attempts 7 and 8 stay there. A first failed load already counts as attempt
    // 1, which is why the retry tests start at 2 s and not at 1.
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt) EXPECT_EQ(AdsController::RetryDelay(attempt), expected[attempt]);
}

TEST(AdsController, NoInterstitialInTheFirstThirtySecondsOfGameTime) {
    ServicesRig rig;
    // The ad is loaded, so only the interval can refuse the request below.
    rig.InitializeAndLoad();
    rig.ClearEvents();
    rig.RunSeconds(29);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 0);
    // A request refused by the interval sends no event either, not even the eligibility one.
    EXPECT_TRUE(rig.Timeline().empty());
}

TEST(AdsController, TheIntervalCountsGameTimeOnly) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.RunSeconds(20);
    engine::Time::SetTimeScale(0);
    // After this, 80 s have run in total but only 20 s of game time, so the first request is
    // refused. The 10.1 s that follow bring game time to 30.1 s, just past the 30 s interval.
    rig.RunSeconds(60);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 0);
    engine::Time::SetTimeScale(1);
    rig.RunSeconds(10.1);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 1);
}

TEST(AdsController, ASecondInterstitialTenSecondsLaterIsIgnored) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.RunSeconds(31);
    rig.ClearEvents();
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 1);
    // The clock is set by the show request itself, before the service reports the ad as displayed.
    EXPECT_NEAR(rig.adsController->LastTimeShowAd(), engine::Time::GameTime(), 1e-4);
    EXPECT_EQ(rig.Timeline(), Names({"attribution:af_inters_ad_eligible"}));
    // The first ad goes through its full course and a new one is loaded, so readiness cannot be
    // what stops the second request. Hiding also matters for the clock: game time is held while an
    // ad is displayed, and the ten seconds below would otherwise not count.
    rig.ads.Display(AdFormat::Interstitial, kInter);
    rig.ads.Hide(AdFormat::Interstitial, kInter);
    rig.ads.CompleteLoad(AdFormat::Interstitial, kInter);
    rig.RunSeconds(10);
    rig.ClearEvents();
    // Only 10 s of game time separate this request from the first, less than the 30 s needed. The
    // count therefore stays at 1 and no eligibility event is sent.
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 1);
    EXPECT_TRUE(rig.Timeline().empty());
}

TEST(AdsController, AnIntervalFromRemoteConfigurationIsUsed) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    // At 40 s the default of 30 would already allow the ad, so the refusal shows that 45 is in
    // force. At 45.1 s the request passes.
    rig.adsController->TimeShowAds = 45;
    rig.RunSeconds(40);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 0);
    rig.RunSeconds(5.1);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 1);
}

TEST(AdsController, AnInterstitialNotReadyStartsALoadAndKeepsTheClock) {
    ServicesRig rig;
    // Unlike InitializeAndLoad, this leaves the requested loads unanswered, so no interstitial is
    // ready when the interval has passed.
    rig.ads.CompleteInitialization();
    rig.RunSeconds(31);
    rig.ClearEvents();
    int loads = rig.ads.Count("LoadInterstitial");
    rig.adsController->ShowInter();
    // Eligibility is reported once the interval allows an ad, whether or not one is ready.
    EXPECT_EQ(rig.Timeline(), Names({"attribution:af_inters_ad_eligible"}));
    EXPECT_EQ(rig.ads.Count("LoadInterstitial"), loads + 1);
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 0);
    // The request showed nothing, so it must not set the clock. If it did, the second request
    // below, made at the same moment, would be refused for another 30 s even though the ad has
    // loaded by then.
    EXPECT_EQ(rig.adsController->LastTimeShowAd(), 0.0f);
    rig.ads.CompleteLoad(AdFormat::Interstitial, kInter);
    rig.adsController->ShowInter();
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 1);
}

TEST(AdsController, RewardRunsTheStoredEventOnceAndLogsCompletion) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.ClearEvents();
    rewardRuns = 0;
    rig.adsController->ShowRewarded(EventOf(&CountReward));
    EXPECT_EQ(rig.ads.Count("ShowRewardedAd"), 1);
    rig.ads.Display(AdFormat::Rewarded, kReward);
    EXPECT_TRUE(rig.adsController->IsShowingFullscreenAds());
    EXPECT_EQ(rewardRuns, 0);
    rig.ads.GrantReward(kReward);
    EXPECT_EQ(rewardRuns, 1);
    // Closing the ad must not run the event a second time, since it already ran at the grant.
    rig.ads.Hide(AdFormat::Rewarded, kReward);
    EXPECT_EQ(rewardRuns, 1);
    EXPECT_FALSE(rig.adsController->IsShowingFullscreenAds());
    // The eligibility event belongs to the request, the next three to Display and the last to the
    // grant. The ad_impression comes from the revenue that the scripted Display reports as well;
    // the handler table invokes OnDisplayed directly and so has no such entry.
    EXPECT_EQ(rig.Timeline(), Names({"attribution:af_rewarded_ad_eligible", "attribution:af_rewarded_ad_displayed",
                                     "analytics:ads_reward_show", "analytics:ad_impression",
                                     "analytics:ads_reward_complete"}));
    const auto* complete = rig.LastAnalytics("ads_reward_complete");
    ASSERT_NE(complete, nullptr);
    ASSERT_EQ(complete->parameters.size(), 1u);
    EXPECT_EQ(complete->parameters[0].name, "placement");
}

// The game's actions (a revive, a role, five-fold coins) wait until the player is back from the
// ad: a reward granted while it is on screen runs at its close, one granted after it at once.
struct ActionCase {
    const char* name;
    bool rewardBeforeClose;
};
class RewardActionTiming : public ::testing::TestWithParam<ActionCase> {};

TEST_P(RewardActionTiming, RunsOnceWhenThePlayerIsBack) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    int runs = 0;
    // The std::function form is the one that waits for the player to be back. Its action can
    // capture, so a local counter is enough here.
    rig.adsController->ShowRewarded(std::function<void()>([&runs] { ++runs; }));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    if (GetParam().rewardBeforeClose) {
        rig.ads.GrantReward(kReward);
        EXPECT_EQ(runs, 0) << "the ad is still on screen";
        EXPECT_NE(rig.LastAnalytics("ads_reward_complete"), nullptr) << "the reward itself is logged when it comes";
        rig.ads.Hide(AdFormat::Rewarded, kReward);
    } else {
        rig.ads.Hide(AdFormat::Rewarded, kReward);
        EXPECT_EQ(runs, 0);
        // The ad has already left the screen, so there is no later close to wait for and the
        // action runs within this call.
        rig.ads.GrantReward(kReward);
    }
    EXPECT_EQ(runs, 1);
    // A repeated close checks that the waiting action was cleared when it ran.
    rig.ads.Hide(AdFormat::Rewarded, kReward);
    EXPECT_EQ(runs, 1) << "a later close runs nothing more";
}
INSTANTIATE_TEST_SUITE_P(Order, RewardActionTiming,
                         ::testing::Values(ActionCase{"RewardThenClose", true}, ActionCase{"CloseThenReward", false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(AdsController, ARewardedAdClosedEarlyRunsNoReward) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rewardRuns = 0;
    rig.adsController->ShowRewarded(EventOf(&CountReward));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    // Taken before the close, because hiding the ad is what requests the next one.
    int loads = rig.ads.Count("LoadRewardedAd");
    rig.ads.Hide(AdFormat::Rewarded, kReward);
    // Gives a delayed reward time to appear before the test concludes that none was given.
    rig.RunSeconds(1);
    EXPECT_EQ(rewardRuns, 0);
    EXPECT_EQ(rig.LastAnalytics("ads_reward_complete"), nullptr);
    EXPECT_EQ(rig.ads.Count("LoadRewardedAd"), loads + 1);
    EXPECT_FALSE(rig.adsController->IsRewardShowing());
}

TEST(AdsController, ARewardedRequestWithNoAdReadyStoresNothing) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rewardRuns = otherRuns = 0;
    rig.adsController->ShowRewarded(EventOf(&CountReward));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    rig.ads.Hide(AdFormat::Rewarded, kReward);  // closed early, nothing ready now
    rig.ClearEvents();
    // Counted after the close has already requested its load. The unchanged count below shows that
    // ShowRewarded adds no load of its own when nothing is ready, whereas ShowInter does.
    int loads = rig.ads.Count("LoadRewardedAd");
    rig.adsController->ShowRewarded(EventOf(&CountOther));
    EXPECT_EQ(rig.Timeline(), Names({"attribution:af_rewarded_ad_eligible"}));
    // The one recorded show is that of the first request.
    EXPECT_EQ(rig.ads.Count("ShowRewardedAd"), 1);
    EXPECT_EQ(rig.ads.Count("LoadRewardedAd"), loads);
    // A stray reward now finds the earlier event still stored, not the dropped one.
    rig.ads.GrantReward(kReward);
    EXPECT_EQ(otherRuns, 0);
    EXPECT_EQ(rewardRuns, 1);
}

TEST(AdsController, ANewRewardedRequestReplacesTheStoredEvent) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rewardRuns = otherRuns = 0;
    rig.adsController->ShowRewarded(EventOf(&CountReward));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    rig.ads.Hide(AdFormat::Rewarded, kReward);
    // The stored event is replaced only by a request that finds an ad ready, so the load has to
    // complete first. The test above covers the opposite case.
    rig.ads.CompleteLoad(AdFormat::Rewarded, kReward);
    rig.adsController->ShowRewarded(EventOf(&CountOther));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    rig.ads.GrantReward(kReward);
    EXPECT_EQ(rewardRuns, 0);
    EXPECT_EQ(otherRuns, 1);
}

TEST(AdsController, ARevenueReportWithoutInformationLogsNothing) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.ClearEvents();
    // With a null report there is nothing to read, so each of the four handlers has to return
    // before using it. The unit passed is the same for all formats and plays no part.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MediumRectangle})
        rig.ads.PayRevenue(format, kInter, nullptr);
    EXPECT_TRUE(rig.Timeline().empty());
}

TEST(AdsController, RevenueIsLoggedAsAdImpressionWithSevenParametersInOrder) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.ClearEvents();
    engine::AdInfo info{kBanner, AdFormat::Banner, "Some Network", "home_banner", 0.0042};
    rig.ads.PayRevenue(AdFormat::Banner, kBanner, &info);
    EXPECT_EQ(rig.Timeline(), Names({"analytics:ad_impression"}));
    const auto* impression = rig.LastAnalytics("ad_impression");
    ASSERT_NE(impression, nullptr);
    using Value = std::variant<std::string, int64_t, double>;
    // The pairs are compared by position as well as content, and a variant is equal only if its
    // type matches too, so value has to be sent as a double and not as text. Currency and country
    // do not come from the report above.
    std::vector<std::pair<std::string, Value>> expected{
        {"ad_platform", std::string(AdsController::AdPlatform)},
        {"ad_source", std::string("Some Network")},
        {"ad_unit_name", std::string(kBanner)},
        {"ad_format", std::string("home_banner")},
        {"currency", std::string("USD")},
        {"country", std::string("DE")},
        {"value", 0.0042},
    };
    ASSERT_EQ(impression->parameters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(impression->parameters[i].name, expected[i].first);
        EXPECT_EQ(impression->parameters[i].value, expected[i].second) << expected[i].first;
    }
    std::string platform = AdsController::AdPlatform;
    // The platform name may hold no upper-case letter. The cast is needed because isupper is
    // undefined for negative char values.
    for (char ch : platform) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch)));
}

// Every handler's events, in order, and the state it leaves.
struct HandlerCase {
    const char* name;
    void (*act)(ServicesRig&);
    Names timeline;
    const char* parameter;  // name of the analytics event's parameter (checked on the last event)
    const char* value;
};

// Calls a scripted step through a member pointer. It fits steps that take just a format and a
// unit, such as Click and Hide; the others are called directly in the table.
void Act(ServicesRig& rig, void (engine::ScriptedAds::*step)(AdFormat, const std::string&), AdFormat format,
         const char* unit) {
    (rig.ads.*step)(format, unit);
}

// An empty timeline is an expectation too: closing an ad and failing to display one send nothing,
// and their effect on loads and flags is checked in a later test. The lambdas capture nothing, so
// they convert to the plain function pointer in HandlerCase.
const HandlerCase kHandlers[] = {
    {"InterLoaded", [](ServicesRig& r) { r.ads.CompleteLoad(AdFormat::Interstitial, kInter, "p1"); },
     {"attribution:af_inters_api_called", "analytics:ad_inter_load"}, "placement", "p1"},
    {"InterLoadFailed", [](ServicesRig& r) { r.ads.FailLoad(AdFormat::Interstitial, kInter, "No fill"); },
     {"analytics:ad_inter_fail"}, "placement", "No fill"},
    {"InterDisplayed", [](ServicesRig& r) { r.ads.Interstitial.OnDisplayed.Invoke(kInter, r.ads.InfoFor(AdFormat::Interstitial, kInter)); },
     {"attribution:af_inters_displayed", "analytics:ad_inter_show"}, "placement", ""},
    {"InterClicked", [](ServicesRig& r) { Act(r, &engine::ScriptedAds::Click, AdFormat::Interstitial, kInter); },
     {"analytics:ad_inter_click"}, "placement", ""},
    {"InterHidden", [](ServicesRig& r) { Act(r, &engine::ScriptedAds::Hide, AdFormat::Interstitial, kInter); }, {}, nullptr, nullptr},
    {"InterDisplayFailed", [](ServicesRig& r) { r.ads.FailDisplay(AdFormat::Interstitial, kInter); }, {}, nullptr, nullptr},
    {"RewardLoaded", [](ServicesRig& r) { r.ads.CompleteLoad(AdFormat::Rewarded, kReward); },
     {"attribution:af_rewarded_api_called"}, nullptr, nullptr},
    {"RewardLoadFailed", [](ServicesRig& r) { r.ads.FailLoad(AdFormat::Rewarded, kReward, "Timeout"); },
     {"analytics:ads_reward_failed"}, "errormsg", "Timeout"},
    {"RewardDisplayed", [](ServicesRig& r) { r.ads.Rewarded.OnDisplayed.Invoke(kReward, r.ads.InfoFor(AdFormat::Rewarded, kReward)); },
     {"attribution:af_rewarded_ad_displayed", "analytics:ads_reward_show"}, "placement", ""},
    {"RewardClicked", [](ServicesRig& r) { Act(r, &engine::ScriptedAds::Click, AdFormat::Rewarded, kReward); },
     {"analytics:ads_reward_click"}, "placement", ""},
    {"RewardHidden", [](ServicesRig& r) { Act(r, &engine::ScriptedAds::Hide, AdFormat::Rewarded, kReward); }, {}, nullptr, nullptr},
    {"RewardDisplayFailed", [](ServicesRig& r) { r.ads.FailDisplay(AdFormat::Rewarded, kReward); }, {}, nullptr, nullptr},
    {"RewardReceived", [](ServicesRig& r) { r.ads.GrantReward(kReward); },
     {"analytics:ads_reward_complete"}, "placement", ""},
};

TEST(AdsController, EveryHandlerSendsItsEventsInOrder) {
    for (const HandlerCase& c : kHandlers) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps retry counters and flags of one handler from reaching the
        // next. Initialisation has to complete first, because the load and display handlers are
        // attached only then.
        ServicesRig rig;
        rig.ads.CompleteInitialization();
        rig.ClearEvents();
        c.act(rig);
        EXPECT_EQ(rig.Timeline(), c.timeline);
        if (c.parameter) {
            const auto& events = rig.analytics.Events();
            ASSERT_FALSE(events.empty());
            // The size is asserted before index 0 is read, and it also rules out extra parameters
            // on the event.
            ASSERT_EQ(events.back().parameters.size(), 1u);
            EXPECT_EQ(events.back().parameters[0].name, c.parameter);
            EXPECT_EQ(std::get<std::string>(events.back().parameters[0].value), c.value);
        }
    }
}

TEST(AdsController, HiddenAndDisplayFailureReloadAtOnceAndOnlyHiddenClearsTheFlag) {
    struct Case {
        AdFormat format;
        const char* unit;
        const char* load;
    };
    for (Case c : {Case{AdFormat::Interstitial, kInter, "LoadInterstitial"}, Case{AdFormat::Rewarded, kReward, "LoadRewardedAd"}}) {
        ServicesRig rig;
        rig.InitializeAndLoad();
        auto showing = [&] {
            return c.format == AdFormat::Rewarded ? rig.adsController->IsRewardShowing() : rig.adsController->IsInterShowing();
        };
        int loads = rig.ads.Count(c.load);
        // No ad is on screen yet. The failure still requests a new load at once, without the
        // growing delay, and the retry counter stays 0 because only failed loads count.
        rig.ads.FailDisplay(c.format, c.unit);
        EXPECT_EQ(rig.ads.Count(c.load), loads + 1);
        EXPECT_FALSE(showing());
        EXPECT_EQ(c.format == AdFormat::Rewarded ? rig.adsController->RetryAttemptReward() : rig.adsController->RetryAttemptInter(), 0);
        rig.ads.Display(c.format, c.unit);
        EXPECT_TRUE(showing());
        EXPECT_TRUE(rig.adsController->IsShowingFullscreenAds());
        rig.ads.FailDisplay(c.format, c.unit);
        // A display failure that arrives while the flag is set leaves it set; Hide is what clears
        // it.
        EXPECT_TRUE(showing());
        rig.ads.Hide(c.format, c.unit);
        EXPECT_FALSE(showing());
        // The three extra loads come from the two display failures and the close. Display itself
        // requests none.
        EXPECT_EQ(rig.ads.Count(c.load), loads + 3);
    }
}

TEST(AdsController, TheBannerIsShownAndHiddenOnRequest) {
    ServicesRig rig;
    rig.ads.CompleteInitialization();
    rig.adsController->ShowBanner();
    EXPECT_TRUE(rig.ads.BannerVisible(kBanner));
    rig.adsController->HideBanner();
    EXPECT_FALSE(rig.ads.BannerVisible(kBanner));
}

TEST(AdsController, HandlersOutliveTheControllerSafely) {
    ServicesRig rig;
    rig.ads.CompleteInitialization();
    engine::Destroy(&rig.adsController->gameObject());
    rig.world.Frames(1);
    // Whatever was sent up to the removal is dropped, so only events caused by the late callbacks
    // could show up.
    rig.ClearEvents();
    rig.ads.CompleteLoad(AdFormat::Interstitial, kInter);
    rig.ads.FailLoad(AdFormat::Rewarded, kReward);
    // A retry after the failed load would be due at 2 s, so three seconds would reveal one
    // scheduled for the destroyed controller.
    rig.RunSeconds(3);
    EXPECT_TRUE(rig.Timeline().empty());
}

}  // namespace

namespace {

TEST(AdsControllerWithGlobal, ForTestingGrantsTheRewardAtOnceAndRequestsNoAd) {
    ServicesRig rig(true);
    rig.ads.CompleteInitialization();
    int runs = 0;
    // In the for-testing mode the action runs inside the call, with no display, grant or close
    // from the service.
    rig.global->ShowRewardedVideo([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.ads.Count("ShowRewardedAd"), 0);
    EXPECT_EQ(rig.ads.Count("LoadRewardedAd"), 0);
    rig.global->ShowBanner();
    rig.global->ShowInterstitial();
    EXPECT_EQ(rig.ads.Count("ShowBanner"), 0);
    EXPECT_EQ(rig.ads.Count("ShowInterstitial"), 0);
}

TEST(AdsControllerWithGlobal, TheEntryPointsReachTheControllerAndTheRewardArrivesLater) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    EXPECT_EQ(GlobalController::Ads(), rig.adsController);
    int runs = 0, dropped = 0;
    rig.global->ShowRewardedVideo([&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    rig.ads.Display(AdFormat::Rewarded, kReward);
    rig.ads.GrantReward(kReward);
    EXPECT_EQ(runs, 0) << "the action waits until the ad closes";
    rig.ads.Hide(AdFormat::Rewarded, kReward);
    EXPECT_EQ(runs, 1);
    // Nothing ready: the new action is dropped and the stored one stays.
    rig.global->ShowRewardedVideo([&dropped] { ++dropped; });
    // Running an action does not forget it: with no ad on screen this grant runs the stored one
    // again at once, taking runs to 2. The dropped action was never stored, so it stays at 0.
    rig.ads.GrantReward(kReward);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(runs, 2);
    rig.global->ShowBanner();
    EXPECT_TRUE(rig.ads.BannerVisible(kBanner));
    rig.global->HideBanner();
    EXPECT_FALSE(rig.ads.BannerVisible(kBanner));
}

TEST(AdsControllerWithGlobal, TheControllerUnregistersWhenItGoes) {
    ServicesRig rig;
    // No frame runs before the check, so the controller has to unregister as part of being
    // destroyed. Otherwise the app-wide pointer would outlive it.
    engine::Destroy(rig.adsController);
    EXPECT_EQ(GlobalController::Ads(), nullptr);
}

TEST(AdsControllerWithGlobal, TheKeyAndUnitsAreNotLogged) {
    // Created before the rig and read after the rig is gone, so messages from start-up and
    // shutdown are searched as well.
    engine::LogCapture log;
    {
        ServicesRig rig;
        rig.InitializeAndLoad();
        // Past the 30 s interval the request below really shows an ad, and the 3 s after the
        // failure cover its retry at 2 s, so those paths get the chance to log too.
        rig.RunSeconds(31);
        rig.global->ShowInterstitial();
        rig.ads.FailLoad(AdFormat::Rewarded, kReward);
        rig.RunSeconds(3);
    }
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("sdk-key-secret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("-unit"), std::string::npos) << entry.message;
    }
}

}  // namespace

namespace {

// Game time under a full-screen ad: it stands still from the moment the ad shows until it is
// gone, even when the reward arrives (and starts things) before the ad closes.
TEST(AdsController, GameTimeStandsStillUnderAFullScreenAd) {
    struct Case {
        AdFormat format;
        const char* unit;
        bool grant;
    };
    // The interstitial is displayed straight through the service, because ShowInter would refuse
    // it this early in game time.
    for (const Case c : {Case{AdFormat::Rewarded, kReward, true}, Case{AdFormat::Rewarded, kReward, false},
                         Case{AdFormat::Interstitial, kInter, false}}) {
        ServicesRig rig;
        rig.InitializeAndLoad();
        rewardRuns = 0;
        if (c.format == AdFormat::Rewarded) rig.adsController->ShowRewarded(EventOf(&CountReward));
        rig.ads.Display(c.format, c.unit);
        EXPECT_TRUE(engine::Time::IsHeld());
        const float before = engine::Time::GameTime();
        // The event form runs its reward here, under the ad, and that must not release the hold.
        if (c.grant) rig.ads.GrantReward(c.unit);
        rig.RunSeconds(2);
        EXPECT_FLOAT_EQ(engine::Time::GameTime(), before) << "no game time under the ad";
        // Shows that the two seconds of frames did run, so the unchanged game time is the work of
        // the hold and not of an idle loop.
        EXPECT_GT(engine::Time::UnscaledTime(), before + 1.5f);
        rig.ads.Hide(c.format, c.unit);
        EXPECT_FALSE(engine::Time::IsHeld());
        rig.RunSeconds(1);
        EXPECT_GT(engine::Time::GameTime(), before + 0.9f) << "time runs again once the ad is gone";
        EXPECT_EQ(rewardRuns, c.grant ? 1 : 0);
    }
}

TEST(AdsController, AControllerThatGoesWhileAnAdShowsLetsGoOfTheHold) {
    ServicesRig rig;
    rig.InitializeAndLoad();
    rig.adsController->ShowRewarded(EventOf(&CountReward));
    rig.ads.Display(AdFormat::Rewarded, kReward);
    // Without a hold at this point the last check would pass and prove nothing.
    ASSERT_TRUE(engine::Time::IsHeld());
    // No close is ever reported, so only the removal of the controller can release the hold. If it
    // did not, game time would stand still with nobody left to start it again.
    engine::Destroy(&rig.adsController->gameObject());
    rig.world.Frames(1);
    EXPECT_FALSE(engine::Time::IsHeld());
}

}  // namespace
