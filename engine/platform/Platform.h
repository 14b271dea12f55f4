#pragma once
// The platform services of one engine: ads mediation, analytics with remote configuration,
// attribution, haptics, store review, links and the leaderboard. Desktop stand-ins by default
// (settings from platform.json); tests install the scripted doubles. Once per frame, after the
// behaviours' Update hooks, it delivers the services' answers on the main thread.
#include <memory>
#include <type_traits>

#include "engine/platform/AdsService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AttributionService.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/LeaderboardService.h"
#include "engine/platform/LinkService.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/RemoteConfigService.h"
#include "engine/platform/ReviewService.h"
#include "engine/platform/WorkerThread.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace engine {

class DesktopAdsView;

class Platform final : public EngineSystem {
public:
    explicit Platform(Engine& engine);
    ~Platform() override;

    // The active engine's services, created on first use.
    static Platform& Current();

    AdsService& Ads() { return *ads; }
    AnalyticsService& Analytics() { return *analytics; }
    RemoteConfigService& RemoteConfig() { return *remoteConfig; }
    AttributionService& Attribution() { return *attribution; }
    HapticsService& Haptics() { return *haptics; }
    ReviewService& Review() { return *review; }
    LinkService& Links() { return *links; }
    LeaderboardService& Leaderboard() { return *leaderboard; }
    const PlatformSettings& Settings() const { return settings; }
    // Work that a worker thread hands to the main thread; drained every frame.
    MainThreadQueue& MainThread() { return mainThread; }
    // The desktop services' worker thread.
    WorkerThread& Worker() { return *worker; }

    // Replaces a service (tests install scripted doubles); returns the installed one. Install
    // before anything uses the service: users keep the service they first reached.
    template <typename T>
    T& Install(std::unique_ptr<T> service) {
        T& installed = *service;
        worker->WaitIdle();  // no background job may still use the service being replaced
        if constexpr (std::is_base_of_v<AdsService, T>) ads = std::move(service);
        else if constexpr (std::is_base_of_v<AnalyticsService, T>) analytics = std::move(service);
        else if constexpr (std::is_base_of_v<RemoteConfigService, T>) remoteConfig = std::move(service);
        else if constexpr (std::is_base_of_v<AttributionService, T>) attribution = std::move(service);
        else if constexpr (std::is_base_of_v<HapticsService, T>) haptics = std::move(service);
        else if constexpr (std::is_base_of_v<ReviewService, T>) review = std::move(service);
        else if constexpr (std::is_base_of_v<LinkService, T>) links = std::move(service);
        else if constexpr (std::is_base_of_v<LeaderboardService, T>) leaderboard = std::move(service);
        else static_assert(sizeof(T) == 0, "not a platform service");
        return installed;
    }

    int Order() const override { return -100; }
    void OnUpdate(Engine& engine) override;
    // The view of the desktop ads, once something had to be drawn (empty before, or with other ads).
    DesktopAdsView* AdsView() const;

private:
    PlatformSettings settings;
    std::unique_ptr<WorkerThread> worker;
    MainThreadQueue mainThread;
    std::unique_ptr<AdsService> ads;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<HapticsService> haptics;
    std::unique_ptr<ReviewService> review;
    std::unique_ptr<LinkService> links;
    std::unique_ptr<LeaderboardService> leaderboard;
    Ref<DesktopAdsView> adsView;
};

}  // namespace engine
