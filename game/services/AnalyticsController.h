#pragma once
// Carries the game's measurements to the analytics service and applies the remote
// configuration. Before its first frame it checks the service's dependencies (answered on a
// worker thread); when they are available it logs the app-open event and fetches the remote
// configuration. A successful fetch sets an atomic flag that the main thread polls every
// frame to apply "inter_ads_interval" to the ads controller. Level numbers are written with
// at least three digits ("007").
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/RemoteConfigService.h"
#include "game/core/Singleton.h"
#include "game/flow/FlowRequests.h"

// Registers itself as the app-wide controller's analytics while it lives.
class AnalyticsController : public Singleton<AnalyticsController>, public AnalyticsRequests {
public:
    // Remote configuration key of the interstitial interval, seconds.
    static constexpr const char* InterAdsIntervalKey = "inter_ads_interval";
    static constexpr int64_t InterAdsIntervalDefault = 30;

    void LogLevelStart(int32_t level);
    void LogLevelSkip(int32_t level, int32_t playtime, int32_t numAttempts);
    void LogLevelComplete(int32_t level, int32_t playtime, int32_t numAttempts) override;
    void LogLevelFail(int32_t level, int32_t playtime, int32_t numAttempts) override;
    void LogUnlock(const std::string& name, int32_t level);
    // One event with one text parameter; with an empty parameter name, the event alone.
    void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) override;
    void LogEarnCurrency(const std::string& currencyName, int64_t value, const std::string& source);
    void LogEarnCurrency(const std::string& currencyName, int32_t value, const std::string& source) override {
        LogEarnCurrency(currencyName, int64_t{value}, source);
    }
    void LogSpendCurrency(const std::string& currencyName, int64_t value, const std::string& itemName);

    // Starts a fetch of the remote configuration (any thread); FetchComplete follows on a worker.
    void FetchDataAsync();
    // The fetch's continuation (worker thread): reports it and, on success, activates and sets the flag.
    void FetchComplete(engine::FetchTaskStatus fetchTask);
    // Applies the active remote configuration to the ads controller (main thread).
    void GetData();

    engine::DependencyStatus DependencyStatus() const;
    bool FetchDone() const;
    // "000" formatting: 7 -> "007", 1234 -> "1234".
    static std::string LevelText(int32_t level);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What the worker-thread continuations may touch; shared so that it outlives the controller.
    struct Remote;
    std::shared_ptr<Remote> remote;
    engine::AnalyticsService& Analytics();
};
