// The analytics and attribution controllers: exact event names and parameters, the
// dependency check, the remote configuration fetch and the flag polled on the main thread.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/services/ServicesRig.h"

namespace {

using services_test::ServicesRig;
using Value = std::variant<std::string, int64_t, double>;
using Params = std::vector<std::pair<std::string, Value>>;

// One event as the service should receive it, with its parameters in the order in which they are
// sent.
struct Expected {
    std::string name;
    Params parameters;
};

// Compares names, parameter order, types and values. The variants are equal only if they hold the
// same type, so an int64_t 10 does not match a double 10.0. The sizes are asserted before
// indexing, and a failed assertion leaves this helper only, not the test that called it.
void ExpectEvents(const std::vector<engine::ScriptedAnalytics::Event>& events, const std::vector<Expected>& expected) {
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name);
        ASSERT_EQ(events[i].parameters.size(), expected[i].parameters.size()) << expected[i].name;
        for (size_t p = 0; p < expected[i].parameters.size(); ++p) {
            EXPECT_EQ(events[i].parameters[p].name, expected[i].parameters[p].first) << expected[i].name;
            EXPECT_EQ(events[i].parameters[p].value, expected[i].parameters[p].second)
                << expected[i].name << " " << expected[i].parameters[p].first;
        }
    }
}

TEST(AnalyticsController, LevelNumbersHaveAtLeastThreeDigits) {
    // The padding counts digits and not the sign: -7 becomes "-007", where a plain width of three
    // would give "-07". Numbers with more digits are not cut, so 1234 stays as it is.
    const std::pair<int, const char*> cases[] = {{7, "007"}, {42, "042"}, {123, "123"}, {1234, "1234"},
                                                 {1000, "1000"}, {0, "000"}, {-7, "-007"}};
    for (auto [level, text] : cases) EXPECT_EQ(AnalyticsController::LevelText(level), text);
}

// One logging call and the complete list of events it has to produce, in order.
struct LogCase {
    const char* what;
    void (*call)(AnalyticsController&);
    std::vector<Expected> events;
};

// Completing or failing a level sends a general event and one with the level in its name. For a
// fail of (12, 80, 3) the general one carries the count 3 and the other the time 80; the last
// argument of a completion appears in neither. A custom event without a parameter name sends no
// parameters, even if a value is given. The amount 9000000000 does not fit in 32 bits, so it must
// stay 64-bit all the way.
const LogCase kLogCases[] = {
    {"start", [](AnalyticsController& a) { a.LogLevelStart(7); }, {{"level_start", {{"level", std::string("007")}}}}},
    {"skip", [](AnalyticsController& a) { a.LogLevelSkip(3, 10, 1); },
     {{"skip_003", {{"playtime", int64_t{10}}, {"attempts", int64_t{1}}}}}},
    {"complete", [](AnalyticsController& a) { a.LogLevelComplete(5, 37, 2); },
     {{"level_complete", {{"level", std::string("005")}, {"timeplayed", int64_t{37}}}},
      {"complete_level_005", {{"level", std::string("005")}, {"timeplayed", int64_t{37}}}}}},
    {"fail", [](AnalyticsController& a) { a.LogLevelFail(12, 80, 3); },
     {{"level_fail", {{"level", std::string("012")}, {"failcount", int64_t{3}}}},
      {"fail_level_012", {{"level", std::string("012")}, {"timeplayed", int64_t{80}}}}}},
    {"complete 1000", [](AnalyticsController& a) { a.LogLevelComplete(1000, 5, 0); },
     {{"level_complete", {{"level", std::string("1000")}, {"timeplayed", int64_t{5}}}},
      {"complete_level_1000", {{"level", std::string("1000")}, {"timeplayed", int64_t{5}}}}}},
    {"unlock", [](AnalyticsController& a) { a.LogUnlock("item_", 4); }, {{"item_004", {}}}},
    {"custom", [](AnalyticsController& a) { a.LogCustomEvent("ad_inter_show", "placement", "home"); },
     {{"ad_inter_show", {{"placement", std::string("home")}}}}},
    {"shop custom", [](AnalyticsController& a) { a.LogCustomEvent("costume_unlock_coin_12", "", ""); },
     {{"costume_unlock_coin_12", {}}}},
    {"shop custom with a value but no name", [](AnalyticsController& a) { a.LogCustomEvent("headset_unlock_ads_3", "", "x"); },
     {{"headset_unlock_ads_3", {}}}},
    {"earn", [](AnalyticsController& a) { a.LogEarnCurrency("cash", 500, "x5watchads"); },
     {{"earn_virtual_currency",
       {{"virtual_currency_name", std::string("cash")}, {"value", int64_t{500}}, {"source", std::string("x5watchads")}}}}},
    {"spend", [](AnalyticsController& a) { a.LogSpendCurrency("cash", 9000000000LL, "hat"); },
     {{"spend_virtual_currency",
       {{"virtual_currency_name", std::string("cash")}, {"value", int64_t{9000000000LL}}, {"item_name", std::string("hat")}}}}},
};

TEST(AnalyticsController, EachOperationSendsItsExactEvents) {
    for (const LogCase& c : kLogCases) {
        SCOPED_TRACE(c.what);
        ServicesRig rig;
        // Drops anything sent during start-up, so the list holds only what the call below
        // produces.
        rig.ClearEvents();
        c.call(*rig.analyticsController);
        ExpectEvents(rig.analytics.Events(), c.events);
    }
}

TEST(AttributionController, EventsCarryOnlyTheCurrency) {
    ServicesRig rig;
    rig.attributionController->LogEvent("af_inters_ad_eligible");
    auto events = rig.attribution.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "af_inters_ad_eligible");
    EXPECT_EQ(events[0].values, (std::map<std::string, std::string>{{"af_currency", "USD"}}));
}

TEST(AnalyticsController, UnavailableDependenciesAreReportedAndNothingIsFetched) {
    ServicesRig rig;
    // Start-up asks for the check once, and the answer stays open until the test completes it, so
    // each test chooses the result.
    EXPECT_EQ(rig.analytics.DependencyChecks(), 1);
    engine::LogCapture log;
    ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::UnavailableMissing));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnavailableMissing"));
    EXPECT_EQ(rig.analyticsController->DependencyStatus(), engine::DependencyStatus::UnavailableMissing);
    EXPECT_TRUE(rig.analytics.Events().empty());
    // The fetch is started only by an available result, so here the defaults and the interval are
    // left alone.
    EXPECT_EQ(rig.remoteConfig.Fetches(), 0);
    // Logging still reaches the service.
    rig.analyticsController->LogLevelStart(1);
    // Logging does not depend on the result of the check: this is the first event recorded, since
    // no app_open was sent.
    EXPECT_EQ(rig.analytics.Events().size(), 1u);
}

TEST(AnalyticsController, AvailableDependenciesLogAppOpenAndFetchWithNoCache) {
    ServicesRig rig;
    engine::LogCapture log;
    ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::Available));
    EXPECT_EQ(rig.analytics.EventNames(), std::vector<std::string>({"app_open"}));
    EXPECT_TRUE(rig.analytics.Events()[0].parameters.empty());
    EXPECT_EQ(rig.remoteConfig.Fetches(), 1);
    // A cache lifetime of zero makes each fetch ask for fresh values instead of accepting ones
    // stored earlier.
    EXPECT_EQ(rig.remoteConfig.LastCacheLifetime(), std::chrono::seconds(0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Fetching data..."));
}

TEST(AnalyticsController, ARemoteIntervalIsAppliedOnTheMainThreadAtTheNextFrame) {
    ServicesRig rig;
    ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::Available));
    engine::LogCapture log;
    // The arguments are the state of the task, the report on the last fetch and the remote values.
    // With a successful report the failure reason has no bearing.
    ASSERT_TRUE(rig.remoteConfig.CompleteFetch(engine::FetchTaskStatus::Completed,
                                               {engine::LastFetchStatus::Success, engine::FetchFailureReason::Invalid, {}},
                                               {{"inter_ads_interval", "45"}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Fetch completed successfully!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Call fetch done"));
    EXPECT_EQ(rig.remoteConfig.Activations(), 1);
    // The worker only set the flag: the interval changes when the main thread polls it.
    EXPECT_TRUE(rig.analyticsController->FetchDone());
    EXPECT_EQ(rig.adsController->TimeShowAds, 30.0f);
    rig.world.Frames(1);
    // The poll clears the flag as it applies the value, so one fetch is applied once and later
    // frames leave the interval alone.
    EXPECT_FALSE(rig.analyticsController->FetchDone());
    EXPECT_EQ(rig.adsController->TimeShowAds, 45.0f);
    // The default is registered as text, like the remote value, so both go through the same
    // conversion.
    EXPECT_EQ(rig.remoteConfig.Defaults(), (std::map<std::string, std::string>{{"inter_ads_interval", "30"}}));
}

// A finished fetch is reported in two steps: taskLine follows from how the task ended, statusLine
// from the last fetch status and its failure reason.
struct FetchCase {
    const char* what;
    engine::FetchTaskStatus task;
    engine::LastFetchStatus last;
    engine::FetchFailureReason reason;
    const char* taskLine;
    const char* statusLine;  // null: none expected
};

TEST(AnalyticsController, FailedFetchesAreReportedAndLeaveTheInterval) {
    const FetchCase cases[] = {
        {"throttled", engine::FetchTaskStatus::Faulted, engine::LastFetchStatus::Failure, engine::FetchFailureReason::Throttled,
         "Fetch encountered an error.", "Fetch throttled until "},
        {"error", engine::FetchTaskStatus::Faulted, engine::LastFetchStatus::Failure, engine::FetchFailureReason::Error,
         "Fetch encountered an error.", "Fetch failed for unknown reason"},
        {"pending", engine::FetchTaskStatus::Canceled, engine::LastFetchStatus::Pending, engine::FetchFailureReason::Invalid,
         "Fetch canceled.", "Latest Fetch call still pending."},
        {"invalid", engine::FetchTaskStatus::Completed, engine::LastFetchStatus::Failure, engine::FetchFailureReason::Invalid,
         "Fetch completed successfully!", nullptr},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ServicesRig rig;
        // 33 is neither the default 30 nor the remote 45, so overwriting it with either would
        // show.
        rig.adsController->TimeShowAds = 33;
        ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::Available));
        // Starts after the dependency check, so the "Fetching data..." line is not part of the
        // count below.
        engine::LogCapture log;
        // The remote value is supplied although the fetch fails, so activating it by mistake would
        // change the interval to 45.
        ASSERT_TRUE(rig.remoteConfig.CompleteFetch(c.task, {c.last, c.reason, std::chrono::system_clock::now()},
                                                   {{"inter_ads_interval", "45"}}));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.taskLine));
        if (c.statusLine) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.statusLine));
        }
        // The exact count rules out further lines such as "Call fetch done". In the invalid case
        // the task completes but the last fetch did not succeed, which leaves one line and no
        // activation.
        EXPECT_EQ(log.Count(engine::LogLevel::Info), c.statusLine ? 2 : 1);
        EXPECT_FALSE(rig.analyticsController->FetchDone());
        rig.world.Frames(2);
        EXPECT_EQ(rig.adsController->TimeShowAds, 33.0f);
        EXPECT_EQ(rig.remoteConfig.Activations(), 0);
    }
}

TEST(AnalyticsController, ARemoteValueThatIsNotSecondsKeepsTheInterval) {
    // Text that is no number, a negative number and an empty value. The fetch itself succeeds in
    // each case, so the value is turned down only when it is converted, with a warning that names
    // the key.
    for (const char* text : {"soon", "-5", ""}) {
        SCOPED_TRACE(text);
        ServicesRig rig;
        ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::Available));
        engine::LogCapture log;
        rig.remoteConfig.CompleteFetch(engine::FetchTaskStatus::Completed,
                                       {engine::LastFetchStatus::Success, engine::FetchFailureReason::Invalid, {}},
                                       {{"inter_ads_interval", text}});
        rig.world.Frames(1);
        EXPECT_EQ(rig.adsController->TimeShowAds, 30.0f);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "inter_ads_interval"));
    }
}

TEST(AnalyticsController, WithoutARemoteValueTheDefaultThirtyApplies) {
    ServicesRig rig;
    // Starting from 12 shows that the 30 comes from the registered default and is really written,
    // not just left over from the controller's initial value.
    rig.adsController->TimeShowAds = 12;
    ASSERT_TRUE(rig.analytics.CompleteDependencyCheck(engine::DependencyStatus::Available));
    rig.remoteConfig.CompleteFetch(engine::FetchTaskStatus::Completed,
                                   {engine::LastFetchStatus::Success, engine::FetchFailureReason::Invalid, {}}, {});
    rig.world.Frames(1);
    EXPECT_EQ(rig.adsController->TimeShowAds, 30.0f);
}

}  // namespace

namespace {

TEST(AnalyticsController, TheStageFlowReachesItThroughTheAppWideController) {
    ServicesRig rig;
    ASSERT_EQ(GlobalController::Analytics(), rig.analyticsController);
    rig.ClearEvents();
    GlobalController::Analytics()->LogEarnCurrency("cash", int32_t{100}, "levelpass");
    GlobalController::Analytics()->LogLevelFail(2, 9, 1);
    EXPECT_EQ(rig.analytics.EventNames(),
              std::vector<std::string>({"earn_virtual_currency", "level_fail", "fail_level_002"}));
    ASSERT_EQ(rig.analytics.Events()[0].parameters.size(), 3u);
    // The amount goes in as an int32_t and has to arrive as an int64_t, because the variant
    // comparison checks the type as well. Index 1 is the value, after the currency name.
    EXPECT_EQ(rig.analytics.Events()[0].parameters[1].value, (std::variant<std::string, int64_t, double>(int64_t{100})));
    // As with the ads controller, the pointer must be cleared during the destruction itself, since
    // no frame runs before the check.
    engine::Destroy(rig.analyticsController);
    EXPECT_EQ(GlobalController::Analytics(), nullptr);
}

}  // namespace
