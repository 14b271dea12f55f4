/*
 * Works as a recorder on one side and a set of triggers on the other. Requests from the code under
 * test are appended to a call list and update placement or banner state, but raise no event. The
 * test's methods then change readiness and invoke the matching event before they return. Both
 * sides share the readiness and placement maps, and InfoFor builds the ad information for
 * listeners from the latter. No trigger checks that a load or show was requested first.
 */
#include "engine/platform/ScriptedAds.h"

#include <algorithm>

namespace engine {

// The key is kept apart from the call list, whose entry shows only that it was set.
void ScriptedAds::SetSdkKey(const std::string& key) {
    sdkKey = key;
    calls.push_back({"SetSdkKey", ""});
}
void ScriptedAds::Initialize() { calls.push_back({"Initialize", ""}); }

void ScriptedAds::LoadInterstitial(const std::string& adUnitId) { calls.push_back({"LoadInterstitial", adUnitId}); }
// A unit that was never mentioned counts as not ready.
bool ScriptedAds::IsInterstitialReady(const std::string& adUnitId) const {
    auto found = readyInter.find(adUnitId);
    return found != readyInter.end() && found->second;
}
// Readiness stays as it is until the test calls Display or FailDisplay. The placement replaces the
// one given to CompleteLoad, even when it is left empty, and is what later events report.
void ScriptedAds::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    calls.push_back({"ShowInterstitial", adUnitId});
    placements[adUnitId] = placement;
}
void ScriptedAds::LoadRewardedAd(const std::string& adUnitId) { calls.push_back({"LoadRewardedAd", adUnitId}); }
bool ScriptedAds::IsRewardedAdReady(const std::string& adUnitId) const {
    auto found = readyReward.find(adUnitId);
    return found != readyReward.end() && found->second;
}
void ScriptedAds::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    calls.push_back({"ShowRewardedAd", adUnitId});
    placements[adUnitId] = placement;
}
// The position becomes part of the operation name, so Count needs "CreateBanner bottom" or
// "CreateBanner top"; plain "CreateBanner" counts 0. The banner starts hidden, and creating it
// again hides it.
void ScriptedAds::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    calls.push_back({position == BannerPosition::BottomCenter ? "CreateBanner bottom" : "CreateBanner top", adUnitId});
    bannerVisible[adUnitId] = false;
}
void ScriptedAds::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    calls.push_back({"SetBannerBackgroundColor", adUnitId});
    bannerColor[adUnitId] = color;
}
void ScriptedAds::ShowBanner(const std::string& adUnitId) {
    calls.push_back({"ShowBanner", adUnitId});
    bannerVisible[adUnitId] = true;
}
void ScriptedAds::HideBanner(const std::string& adUnitId) {
    calls.push_back({"HideBanner", adUnitId});
    bannerVisible[adUnitId] = false;
}

// State is set before the event, so a listener that asks IsInitialized or Configuration already
// gets the new answer.
void ScriptedAds::CompleteInitialization(const std::string& countryCode) {
    initialized = true;
    configuration.countryCode = countryCode;
    OnSdkInitialized.Invoke(configuration);
}

// Every format other than Rewarded maps to the interstitial events, so callers should pass one of
// the two fullscreen formats.
FullscreenAdEvents& ScriptedAds::EventsOf(AdFormat format) {
    return format == AdFormat::Rewarded ? static_cast<FullscreenAdEvents&>(Rewarded) : Interstitial;
}

// Placements are keyed by unit alone, so two formats that share a unit id share its placement.
AdInfo ScriptedAds::InfoFor(AdFormat format, const std::string& adUnitId) const {
    auto found = placements.find(adUnitId);
    return AdInfo{adUnitId, format, "Scripted Network", found != placements.end() ? found->second : "", 0.01};
}

void ScriptedAds::SetReady(AdFormat format, const std::string& adUnitId, bool ready) {
    (format == AdFormat::Rewarded ? readyReward : readyInter)[adUnitId] = ready;
}

// Readiness and placement are stored before the event, so a listener can check the ad or ask to
// show it at once.
void ScriptedAds::CompleteLoad(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    SetReady(format, adUnitId, true);
    placements[adUnitId] = placement;
    EventsOf(format).OnLoaded.Invoke(adUnitId, InfoFor(format, adUnitId));
}

void ScriptedAds::FailLoad(AdFormat format, const std::string& adUnitId, const std::string& message) {
    SetReady(format, adUnitId, false);
    EventsOf(format).OnLoadFailed.Invoke(adUnitId, AdError{204, message});
}

void ScriptedAds::Display(AdFormat format, const std::string& adUnitId) {
    // Showing uses up the ad: the unit is not ready again until CompleteLoad or SetReady says so,
    // and listeners of OnDisplayed already see that.
    SetReady(format, adUnitId, false);
    AdInfo info = InfoFor(format, adUnitId);
    EventsOf(format).OnDisplayed.Invoke(adUnitId, info);
    // The pointer refers to a local, so a listener that wants the information later must copy it.
    EventsOf(format).OnRevenuePaid.Invoke(adUnitId, &info);
}

void ScriptedAds::Click(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnClicked.Invoke(adUnitId, InfoFor(format, adUnitId));
}

// Neither Display nor Hide grants the reward, so a test can put it before or after hiding, or
// leave it out.
void ScriptedAds::GrantReward(const std::string& adUnitId) {
    Rewarded.OnReceivedReward.Invoke(adUnitId, AdReward{"reward", 1}, InfoFor(AdFormat::Rewarded, adUnitId));
}

void ScriptedAds::Hide(AdFormat format, const std::string& adUnitId) {
    EventsOf(format).OnHidden.Invoke(adUnitId, InfoFor(format, adUnitId));
}

// A failed show uses up the ad as well, so a listener that reacts by loading again finds the unit
// not ready.
void ScriptedAds::FailDisplay(AdFormat format, const std::string& adUnitId, const std::string& message) {
    SetReady(format, adUnitId, false);
    EventsOf(format).OnDisplayFailed.Invoke(adUnitId, AdError{-5201, message}, InfoFor(format, adUnitId));
}

// Covers the banner formats too, which EventsOf does not reach, and passes info on unchanged.
void ScriptedAds::PayRevenue(AdFormat format, const std::string& adUnitId, const AdInfo* info) {
    switch (format) {
        case AdFormat::Interstitial: Interstitial.OnRevenuePaid.Invoke(adUnitId, info); break;
        case AdFormat::Rewarded: Rewarded.OnRevenuePaid.Invoke(adUnitId, info); break;
        case AdFormat::Banner: Banner.OnRevenuePaid.Invoke(adUnitId, info); break;
        case AdFormat::MediumRectangle: MediumRectangle.OnRevenuePaid.Invoke(adUnitId, info); break;
    }
}

int ScriptedAds::Count(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.operation == operation; }));
}

// True only after a ShowBanner with no later HideBanner or CreateBanner for the same unit.
bool ScriptedAds::BannerVisible(const std::string& adUnitId) const {
    auto found = bannerVisible.find(adUnitId);
    return found != bannerVisible.end() && found->second;
}

Color ScriptedAds::BannerColor(const std::string& adUnitId) const {
    auto found = bannerColor.find(adUnitId);
    return found != bannerColor.end() ? found->second : Color::Clear();
}

}  // namespace engine
