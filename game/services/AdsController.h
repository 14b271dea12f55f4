#pragma once
// The one place that talks to the ads mediation service: initialises it, keeps one
// interstitial and one rewarded ad loaded (retrying failed loads after 2, 4, 8, 16, 32, then
// 64 seconds of game time), shows the interstitial no more often than TimeShowAds seconds of
// game time, hands a rewarded ad's reward to the event the caller passed in, shows and hides
// the bottom banner, and reports every step to attribution and analytics. It lives on the
// app-wide object for the whole run; handlers are registered once and never removed.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/AdsService.h"
#include "game/core/OneListener.h"
#include "game/core/Singleton.h"
#include "game/flow/AdsRequests.h"

// Registers itself as the app-wide controller's ads while it lives.
class AdsController : public Singleton<AdsController>, public AdsRequests {
public:
    // Settings, filled in by the scene from the platform settings (never in code, never logged).
    std::string sdkKey;
    std::string adUnitIdBanner;
    std::string adUnitIdInter;
    std::string adUnitIdReward;
    // Minimum game time between two interstitial shows, seconds; remote configuration overrides it.
    float TimeShowAds = 30;

    // Shows an interstitial when TimeShowAds has passed since the last one (game time).
    void ShowInter() override;
    // Shows a rewarded ad if one is ready and keeps `callback` to run when the reward arrives;
    // when none is ready, nothing is stored, called or loaded.
    void ShowRewarded(const OneListener<>& callback);
    // The same with a plain action: it becomes the only listener of a new event. A reward that
    // comes while the ad is on screen runs the action when the ad closes (the game stays as the
    // player left it until they are back); one that comes after, at once.
    void ShowRewarded(std::function<void()> onReward) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsShowingFullscreenAds() const { return isRewardShowing || isInterShowing; }
    void LoadInterstitial();
    void LoadRewardedAd();
    // Sets up and loads the interstitial, then the rewarded ad, then creates the banner.
    void LoadAds();

    // Handlers of the mediation service (main thread).
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo* adInfo);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                              const engine::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                          const engine::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                         const engine::AdInfo& adInfo);

    // The lower-case name of the mediation platform in "ad_impression".
    static constexpr const char* AdPlatform = "hidehunt_mediation";

    // State, read by tests and the debug overlay.
    int32_t RetryAttemptInter() const { return retryAttemptInter; }
    int32_t RetryAttemptReward() const { return retryAttemptReward; }
    float LastTimeShowAd() const { return lastTimeShowAd; }
    bool IsInterShowing() const { return isInterShowing; }
    bool IsRewardShowing() const { return isRewardShowing; }
    // Seconds before the retry after `attempt` consecutive failed loads: 2^min(6, attempt).
    static float RetryDelay(int32_t attempt);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized(const engine::AdsConfiguration& configuration);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    // Holds game time while a full-screen ad shows (engine::Time::SetHeld).
    void HoldWhileShowing();
    static void LogAnalytics(const char* name, const char* parameter, const std::string& value);
    static void LogAttribution(const char* name);
    void RunRewardAction();

    engine::AdsService* ads = nullptr;
    int32_t retryAttemptInter = 0;
    int32_t retryAttemptReward = 0;
    OneListener<> onRewarded;
    // The plain action behind the event made by ShowRewarded(std::function).
    std::function<void()> rewardAction;
    // The reward came while the ad was still on screen: the action waits for it to close, so
    // that the game does not run on behind the ad (a revive's clock, a role's countdown).
    bool rewardActionPending = false;
    float lastTimeShowAd = 0;
    bool isInterShowing = false;
    bool isRewardShowing = false;
};
