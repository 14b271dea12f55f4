/*
 * Drives interstitial, rewarded and banner ads through the platform's ad service and reports their
 * events to analytics and attribution. Start subscribes and initializes the service; its
 * initialized event then leads to LoadAds, which hooks up the full-screen handlers and requests
 * the first ads. From there each full-screen kind keeps itself stocked: a closed ad or a failed
 * display loads the next at once, a failed load tries again after a growing delay. The displayed
 * and hidden events keep the two showing flags, on which the hold on game time and the moment of a
 * reward depend.
 */
#include "game/services/AdsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AttributionController.h"
#include "game/flow/GlobalController.h"

namespace {

// A handler bound to the controller through a handle: once the controller is gone the
// service's later calls find nothing to run.
template <typename... Args>
auto Bind(AdsController* controller, void (AdsController::*handler)(Args...)) {
    return [self = engine::Ref<AdsController>(controller), handler](Args... args) {
        if (AdsController* live = self.Get()) (live->*handler)(args...);
    };
}

}  // namespace

// Two to the power of attempt, in seconds, with the exponent held to 0..6: the first failure waits
// 2 s, the third 8 s, and from the sixth on the wait stays at 64 s.
float AdsController::RetryDelay(int32_t attempt) {
    return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

void AdsController::Awake() {
    Singleton<AdsController>::Awake();
    // Leaving here keeps the duplicate from replacing the live controller in GlobalController.
    if (gameObject().IsDestroyed()) return;  // a duplicate, removed by the singleton rule
    GlobalController::SetAds(this);
}

void AdsController::OnDestroy() {
    // Tested first, so that a duplicate's destruction does not unregister the live controller.
    if (GlobalController::Ads() == this) GlobalController::SetAds(nullptr);
    // Once this object is gone the bound handlers do nothing, so the ad's hidden event could no
    // longer release the hold, and the game would stay frozen.
    if (isInterShowing || isRewardShowing) engine::Time::SetHeld(false);
    Singleton<AdsController>::OnDestroy();
}

void AdsController::Start() {
    ads = &engine::Platform::Current().Ads();
    // Handlers are added before Initialize, so that an event raised during initialization already
    // finds its listener.
    ads->Interstitial.OnRevenuePaid.Add(Bind(this, &AdsController::OnAdRevenuePaidEvent));
    ads->Rewarded.OnRevenuePaid.Add(Bind(this, &AdsController::OnAdRevenuePaidEvent));
    ads->Banner.OnRevenuePaid.Add(Bind(this, &AdsController::OnAdRevenuePaidEvent));
    ads->MediumRectangle.OnRevenuePaid.Add(Bind(this, &AdsController::OnAdRevenuePaidEvent));
    ads->OnSdkInitialized.Add(Bind(this, &AdsController::OnSdkInitialized));
    ads->SetSdkKey(sdkKey);
    ads->Initialize();
}

void AdsController::OnSdkInitialized(const engine::AdsConfiguration&) {
    GlobalController* global = GlobalController::Instance.Get();
    // In testing mode the chain ends here: no full-screen handlers are added and no ads are
    // requested by this step.
    if (global && global->ForTesting) return;
    LoadAds();
}

void AdsController::LoadAds() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

void AdsController::InitializeInterstitialAds() {
    if (!ads) return;
    engine::FullscreenAdEvents& events = ads->Interstitial;
    // Subscribed before the load at the end, so that its outcome cannot be missed.
    events.OnLoaded.Add(Bind(this, &AdsController::OnInterstitialLoadedEvent));
    events.OnLoadFailed.Add(Bind(this, &AdsController::OnInterstitialLoadFailedEvent));
    events.OnDisplayed.Add(Bind(this, &AdsController::OnInterstitialDisplayedEvent));
    events.OnClicked.Add(Bind(this, &AdsController::OnInterstitialClickedEvent));
    events.OnHidden.Add(Bind(this, &AdsController::OnInterstitialHiddenEvent));
    events.OnDisplayFailed.Add(Bind(this, &AdsController::OnInterstitialAdFailedToDisplayEvent));
    LoadInterstitial();
}

void AdsController::InitializeRewardedAds() {
    if (!ads) return;
    engine::RewardedAdEvents& events = ads->Rewarded;
    events.OnLoaded.Add(Bind(this, &AdsController::OnRewardedAdLoadedEvent));
    events.OnLoadFailed.Add(Bind(this, &AdsController::OnRewardedAdLoadFailedEvent));
    events.OnDisplayed.Add(Bind(this, &AdsController::OnRewardedAdDisplayedEvent));
    events.OnClicked.Add(Bind(this, &AdsController::OnRewardedAdClickedEvent));
    events.OnHidden.Add(Bind(this, &AdsController::OnRewardedAdHiddenEvent));
    events.OnDisplayFailed.Add(Bind(this, &AdsController::OnRewardedAdFailedToDisplayEvent));
    events.OnReceivedReward.Add(Bind(this, &AdsController::OnRewardedAdReceivedRewardEvent));
    LoadRewardedAd();
}

void AdsController::InitializeBannerAds() {
    if (!ads) return;
    ads->CreateBanner(adUnitIdBanner, engine::BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColor(adUnitIdBanner, engine::Color::White());
}

void AdsController::LoadInterstitial() {
    if (ads) ads->LoadInterstitial(adUnitIdInter);
}

void AdsController::LoadRewardedAd() {
    if (ads) ads->LoadRewardedAd(adUnitIdReward);
}

// Shows an interstitial at most once per TimeShowAds of game time. With an interval of 30 and an
// ad shown at 100, calls before 130 return without logging anything.
void AdsController::ShowInter() {
    if (!ads) return;
    if (engine::Time::GameTime() - lastTimeShowAd < TimeShowAds) return;
    LogAttribution("af_inters_ad_eligible");
    // An ad that is not ready costs the player no waiting time: lastTimeShowAd is left alone, so
    // the next call may try again at once.
    if (!ads->IsInterstitialReady(adUnitIdInter)) {
        LoadInterstitial();
        return;
    }
    lastTimeShowAd = engine::Time::GameTime();
    ads->ShowInterstitial(adUnitIdInter);
}

void AdsController::ShowRewarded(const OneListener<>& callback) {
    if (!ads) return;
    LogAttribution("af_rewarded_ad_eligible");
    // Returning before the callback is stored leaves the one from an earlier ad in place. The
    // caller gets no word of the refusal, and its callback is dropped.
    if (!ads->IsRewardedAdReady(adUnitIdReward)) return;
    onRewarded = callback;
    ads->ShowRewardedAd(adUnitIdReward);
}

void AdsController::ShowRewarded(std::function<void()> onReward) {
    // Listeners hold small fixed-size callbacks, so the action waits in a member that the
    // event's one listener calls. It is replaced only when the new event is stored.
    if (ads && ads->IsRewardedAdReady(adUnitIdReward)) {
        rewardAction = std::move(onReward);
        // Clears a mark left by an earlier ad, which would otherwise run the new action when this
        // ad closes, earned or not.
        rewardActionPending = false;
    }
    OneListener<> event;
    event.Add(Action<>(this, &AdsController::RunRewardAction));
    // The other overload logs the request and tests readiness itself, so when no ad is ready this
    // call changes no stored action and shows nothing.
    ShowRewarded(event);
}

// Covers both orders in which the service may report. If the reward comes while the ad is open, it
// is only marked and OnRewardedAdHiddenEvent runs the action; if it comes after the ad has closed,
// the action runs right here.
void AdsController::RunRewardAction() {
    if (isRewardShowing) {
        rewardActionPending = true;
        return;
    }
    if (rewardAction) rewardAction();
}

void AdsController::ShowBanner() {
    if (ads) ads->ShowBanner(adUnitIdBanner);
}

void AdsController::HideBanner() {
    if (ads) ads->HideBanner(adUnitIdBanner);
}

void AdsController::OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo* adInfo) {
    // Without ad details there is no revenue to report, and the country below is read from the
    // service.
    if (!adInfo || !ads) return;
    std::vector<engine::AnalyticsParameter> parameters{
        {"ad_platform", std::string(AdPlatform)},
        {"ad_source", adInfo->networkName},
        {"ad_unit_name", adUnitId},
        {"ad_format", adInfo->placement},
        {"currency", std::string("USD")},
        {"country", ads->Configuration().countryCode},
        {"value", adInfo->revenue},
    };
    engine::Platform::Current().Analytics().LogEvent("ad_impression", parameters);
}

void AdsController::OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo& adInfo) {
    LogAttribution("af_inters_api_called");
    LogAnalytics("ad_inter_load", "placement", adInfo.placement);
    // A successful load starts the back-off again, so the next failure waits 2 s.
    retryAttemptInter = 0;
}

void AdsController::OnInterstitialLoadFailedEvent(const std::string&, const engine::AdError& errorInfo) {
    // Counted before the delay is worked out, so the first failure uses attempt 1 and waits 2 s,
    // not 1 s.
    ++retryAttemptInter;
    float delay = RetryDelay(retryAttemptInter);
    LogAnalytics("ad_inter_fail", "placement", errorInfo.message);
    Invoke([this] { LoadInterstitial(); }, delay);
}

void AdsController::OnInterstitialDisplayedEvent(const std::string&, const engine::AdInfo& adInfo) {
    LogAttribution("af_inters_displayed");
    LogAnalytics("ad_inter_show", "placement", adInfo.placement);
    // The flag must change before HoldWhileShowing, which sets the hold from the current state.
    isInterShowing = true;
    HoldWhileShowing();
}

void AdsController::OnInterstitialClickedEvent(const std::string&, const engine::AdInfo& adInfo) {
    LogAnalytics("ad_inter_click", "placement", adInfo.placement);
}

void AdsController::OnInterstitialHiddenEvent(const std::string&, const engine::AdInfo&) {
    LoadInterstitial();
    isInterShowing = false;
    HoldWhileShowing();
}

void AdsController::OnInterstitialAdFailedToDisplayEvent(const std::string&, const engine::AdError&,
                                                         const engine::AdInfo&) {
    // The showing flag is raised by the displayed event, not by the request, so this path only has
    // to fetch a replacement.
    LoadInterstitial();
}

void AdsController::OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo&) {
    LogAttribution("af_rewarded_api_called");
    retryAttemptReward = 0;
}

void AdsController::OnRewardedAdLoadFailedEvent(const std::string&, const engine::AdError& errorInfo) {
    ++retryAttemptReward;
    float delay = RetryDelay(retryAttemptReward);
    LogAnalytics("ads_reward_failed", "errormsg", errorInfo.message);
    Invoke([this] { LoadRewardedAd(); }, delay);
}

void AdsController::OnRewardedAdDisplayedEvent(const std::string&, const engine::AdInfo& adInfo) {
    LogAttribution("af_rewarded_ad_displayed");
    LogAnalytics("ads_reward_show", "placement", adInfo.placement);
    isRewardShowing = true;
    HoldWhileShowing();
}

void AdsController::OnRewardedAdClickedEvent(const std::string&, const engine::AdInfo& adInfo) {
    LogAnalytics("ads_reward_click", "placement", adInfo.placement);
}

void AdsController::OnRewardedAdHiddenEvent(const std::string&, const engine::AdInfo&) {
    LoadRewardedAd();
    // Order matters from here on: the flag drops and the hold is updated first, so a waiting
    // reward acts after this ad no longer counts as showing.
    isRewardShowing = false;
    HoldWhileShowing();
    if (rewardActionPending) {
        // Reset before the call, so the action runs once per mark, and a mark set while it runs is
        // not wiped afterwards.
        rewardActionPending = false;
        if (rewardAction) rewardAction();
    }
}

void AdsController::OnRewardedAdFailedToDisplayEvent(const std::string&, const engine::AdError&,
                                                     const engine::AdInfo&) {
    LoadRewardedAd();
}

void AdsController::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&,
                                                    const engine::AdInfo& adInfo) {
    // A listener given directly to ShowRewarded runs now, even with the ad still open; an action
    // given as a function goes through RunRewardAction and may wait for the close. The listener
    // stays stored until the next rewarded ad replaces it.
    if (onRewarded.Count() > 0) onRewarded.Invoke();
    LogAnalytics("ads_reward_complete", "placement", adInfo.placement);
}

void AdsController::HoldWhileShowing() {
    // The game stands still under a full-screen ad, whatever the ad's callbacks do meanwhile:
    // a reward granted before the ad closes takes effect, but nothing moves until it is gone.
    engine::Time::SetHeld(IsShowingFullscreenAds());
}

void AdsController::LogAnalytics(const char* name, const char* parameter, const std::string& value) {
    // Without an analytics controller the event is dropped, not queued, and ads carry on as usual;
    // LogAttribution does the same.
    if (AnalyticsController* analytics = AnalyticsController::Instance()) analytics->LogCustomEvent(name, parameter, value);
}

void AdsController::LogAttribution(const char* name) {
    if (AttributionController* attribution = AttributionController::Instance()) attribution->LogEvent(name);
}
