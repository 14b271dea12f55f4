/*
 * Sends the game's events to the platform's analytics service and brings one remote number, the
 * interstitial interval, into the ads controller. The log methods keep no state and ask the
 * platform for the service at each call, so they do not depend on Start. The remote path does:
 * Start creates the shared Remote, whose continuations check dependencies, fetch and raise
 * fetchDone. Update sees that flag on the main thread and lets GetData write the interval, so the
 * worker thread does not touch the ads controller.
 */
#include "game/services/AnalyticsController.h"

#include <chrono>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/flow/GlobalController.h"
#include "game/services/AdsController.h"

// Must be owned by a shared_ptr, as Start does with make_shared: FetchDataAsync calls
// shared_from_this, which throws on an object without such an owner. The two pointers are set
// once, before the first continuation is registered; the values that change later are atomic
// because worker and main thread both use them.
struct AnalyticsController::Remote : std::enable_shared_from_this<AnalyticsController::Remote> {
    engine::AnalyticsService* analytics = nullptr;
    engine::RemoteConfigService* remoteConfig = nullptr;
    // The starting value is also what DependencyStatus() gives before Start, so a check still
    // waiting for its answer reads the same as UnavailableOther.
    std::atomic<engine::DependencyStatus> dependencyStatus{engine::DependencyStatus::UnavailableOther};
    std::atomic<bool> fetchDone{false};

    void OnDependencies(engine::DependencyStatus status) {
        // Stored before the test, so that a failed check can be read from the main thread too. On
        // failure the method then ends without a fetch, and the interval keeps the value it has.
        dependencyStatus = status;
        if (status != engine::DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all analytics dependencies: {}", engine::ToString(status));
            return;
        }
        analytics->LogEvent(engine::AnalyticsService::EventAppOpen, {});
        FetchDataAsync();
    }

    void FetchDataAsync() {
        engine::Log::Info("Fetching data... (the remote configuration: \"inter_ads_interval\", the seconds between interstitials)");
        // The continuation holds the state alive even if the controller goes first.
        remoteConfig->FetchAsync(std::chrono::seconds(0),
                                 [keep = shared_from_this()](engine::FetchTaskStatus task) { keep->FetchComplete(task); });
    }

    void FetchComplete(engine::FetchTaskStatus task) {
        switch (task) {
            case engine::FetchTaskStatus::Canceled: engine::Log::Info("Fetch canceled."); break;
            case engine::FetchTaskStatus::Faulted: engine::Log::Info("Fetch encountered an error."); break;
            case engine::FetchTaskStatus::Completed:
                engine::Log::Info("Fetch completed successfully! (the remote configuration)");
                break;
        }
        // The switch above only reports how the task ended. Whether the flag is raised depends on
        // the service's own record of its last fetch, read here.
        engine::FetchInfo info = remoteConfig->LastFetch();
        switch (info.status) {
            case engine::LastFetchStatus::Pending: engine::Log::Info("Latest Fetch call still pending."); break;
            case engine::LastFetchStatus::Failure:
                switch (info.failureReason) {
                    case engine::FetchFailureReason::Throttled: {
                        // The end of the throttling is a system clock time point; it becomes a
                        // time_t so that fmt can print it in the device's local time.
                        std::time_t end = std::chrono::system_clock::to_time_t(info.throttledEndTime);
                        engine::Log::Info("Fetch throttled until {:%c}", fmt::localtime(end));
                        break;
                    }
                    case engine::FetchFailureReason::Error: engine::Log::Info("Fetch failed for unknown reason"); break;
                    case engine::FetchFailureReason::Invalid: break;
                }
                break;
            case engine::LastFetchStatus::Success:
                remoteConfig->FetchAndActivateAsync();
                fetchDone = true;
                engine::Log::Info("Call fetch done: the remote configuration is activated and applied at the next frame");
                break;
        }
    }
};

// The sign is written apart from the digits because a width of 3 would count it: -7 gives "-007",
// where plain formatting gives "-07". Widening to 64 bits before negating matters for the lowest
// int32_t, -2147483648, whose positive value does not fit in 32 bits.
std::string AnalyticsController::LevelText(int32_t level) {
    if (level < 0) return fmt::format("-{:03d}", -static_cast<int64_t>(level));
    return fmt::format("{:03d}", level);
}

engine::AnalyticsService& AnalyticsController::Analytics() { return engine::Platform::Current().Analytics(); }

void AnalyticsController::Awake() {
    Singleton<AnalyticsController>::Awake();
    if (gameObject().IsDestroyed()) return;  // a duplicate, removed by the singleton rule
    // Reached only by the surviving instance; a duplicate that registered here would replace the
    // live one just before its own destruction.
    GlobalController::SetAnalytics(this);
}

void AnalyticsController::OnDestroy() {
    // Clears the registration only if it is still this object's, so a destroyed duplicate does not
    // unregister the live controller.
    if (GlobalController::Analytics() == this) GlobalController::SetAnalytics(nullptr);
    Singleton<AnalyticsController>::OnDestroy();
}

void AnalyticsController::Start() {
    remote = std::make_shared<Remote>();
    engine::Platform& platform = engine::Platform::Current();
    // Both service pointers must be in place before the dependency check is started, since its
    // continuation uses them without a null test and may run on another thread.
    remote->analytics = &platform.Analytics();
    remote->remoteConfig = &platform.RemoteConfig();
    // The continuation keeps the shared state alive even if this controller goes first.
    remote->analytics->CheckAndFixDependenciesAsync(
        [keep = remote](engine::DependencyStatus status) { keep->OnDependencies(status); });
}

void AnalyticsController::Update() {
    if (remote && remote->fetchDone.load()) {
        GetData();
        remote->fetchDone = false;
    }
}

// Does nothing before Start has created the shared state.
void AnalyticsController::FetchDataAsync() {
    if (remote) remote->FetchDataAsync();
}

// Forwards to the same code that a fetch's continuation runs; that continuation calls Remote
// directly and does not pass through here.
void AnalyticsController::FetchComplete(engine::FetchTaskStatus fetchTask) {
    if (remote) remote->FetchComplete(fetchTask);
}

void AnalyticsController::GetData() {
    if (!remote) return;
    engine::RemoteConfigService& config = *remote->remoteConfig;
    config.SetDefaultsAsync({{InterAdsIntervalKey, std::to_string(InterAdsIntervalDefault)}});
    engine::ConfigValue value = config.GetValue(InterAdsIntervalKey);
    // With the text "45" the interval becomes 45 seconds. "0" is accepted as a real zero and
    // removes the wait, "-5" is refused, and a text that reads as 0 without being exactly "0" is
    // refused as well.
    int64_t seconds = value.LongValue();
    // A value that is not a whole number of seconds would read as 0 and show an ad at every
    // chance: keep the current interval instead.
    if (seconds < 0 || (seconds == 0 && value.text != "0")) {
        engine::Log::Warning("remote configuration: \"{}\" = \"{}\" is not a number of seconds; the interval is kept",
                             InterAdsIntervalKey, value.text);
        return;
    }
    if (AdsController* ads = AdsController::Instance()) ads->TimeShowAds = static_cast<float>(seconds);
    engine::Log::Info("remote configuration applied: \"{}\" = {} s between interstitials", InterAdsIntervalKey, seconds);
}

engine::DependencyStatus AnalyticsController::DependencyStatus() const {
    return remote ? remote->dependencyStatus.load() : engine::DependencyStatus::UnavailableOther;
}

// True only between a successful fetch and the Update that applies it; afterwards it is false
// again, so it does not tell whether a fetch has ever succeeded.
bool AnalyticsController::FetchDone() const { return remote && remote->fetchDone.load(); }

void AnalyticsController::LogLevelStart(int32_t level) {
    Analytics().LogEvent("level_start", {{"level", LevelText(level)}});
}

void AnalyticsController::LogLevelSkip(int32_t level, int32_t playtime, int32_t numAttempts) {
    // The level is part of the event's name here: level 7 is sent as "skip_007".
    Analytics().LogEvent("skip_" + LevelText(level),
                         {{"playtime", int64_t{playtime}}, {"attempts", int64_t{numAttempts}}});
}

// Sends the same parameters twice, under a common name and under one per level, such as
// "complete_level_007". The attempt count is accepted for the interface but not sent.
void AnalyticsController::LogLevelComplete(int32_t level, int32_t playtime, int32_t) {
    std::vector<engine::AnalyticsParameter> parameters{{"level", LevelText(level)}, {"timeplayed", int64_t{playtime}}};
    Analytics().LogEvent("level_complete", parameters);
    Analytics().LogEvent("complete_level_" + LevelText(level), parameters);
}

// The two events differ in content: the common one carries the attempts as "failcount", the one
// named after the level carries the play time.
void AnalyticsController::LogLevelFail(int32_t level, int32_t playtime, int32_t numAttempts) {
    Analytics().LogEvent("level_fail", {{"level", LevelText(level)}, {"failcount", int64_t{numAttempts}}});
    Analytics().LogEvent("fail_level_" + LevelText(level), {{"level", LevelText(level)}, {"timeplayed", int64_t{playtime}}});
}

void AnalyticsController::LogUnlock(const std::string& itemName, int32_t level) {
    // No separator is added: "skin" and level 12 give "skin012", so a caller who wants one puts it
    // at the end of the name.
    Analytics().LogEvent(itemName + LevelText(level), {});
}

void AnalyticsController::LogCustomEvent(const std::string& eventName, const std::string& param, const std::string& value) {
    // Analytics services reject a parameter without a name (the shop's unlock events have none
    // to give): such an event goes without parameters.
    if (param.empty()) {
        Analytics().LogEvent(eventName, {});
        return;
    }
    Analytics().LogEvent(eventName, {{param, value}});
}

// The 32-bit override in the header widens its value and ends up here, so both forms send the same
// event.
void AnalyticsController::LogEarnCurrency(const std::string& currencyName, int64_t value, const std::string& source) {
    Analytics().LogEvent("earn_virtual_currency",
                         {{"virtual_currency_name", currencyName}, {"value", value}, {"source", source}});
}

void AnalyticsController::LogSpendCurrency(const std::string& currencyName, int64_t value, const std::string& itemName) {
    Analytics().LogEvent("spend_virtual_currency",
                         {{"virtual_currency_name", currencyName}, {"value", value}, {"item_name", itemName}});
}
