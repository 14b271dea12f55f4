/*
 * Simulates an ads service with a clock and a queue of delayed callbacks. A request changes state
 * at once and queues its events through Deliver; Pump advances the clock, updates the full-screen
 * card and runs what is due, so handlers run inside Pump and not inside the request. Full-screen
 * units go from idle to loading, ready, showing and back to idle, and interstitial and rewarded
 * units share one card. Banners run apart from that, each load queuing the next. Nothing
 * progresses unless Pump is called, and loads fail until Initialize has completed.
 */
#include "engine/platform/DesktopAds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/UniformRandom.h"

namespace engine {
namespace {

// NaN, infinity and negative values give the fallback; zero is kept, so a delay can be switched
// off.
double Sane(double seconds, double fallback) {
    return std::isfinite(seconds) && seconds >= 0.0 ? seconds : fallback;
}

// Error codes as a mediation SDK reports them.
constexpr int kNoFill = 204;
constexpr int kNetworkError = -1009;
constexpr int kNotInitialized = -5601;
constexpr int kNoUnit = -5602;
constexpr int kNotReady = -5201;
constexpr int kAlreadyShowing = -5202;

}  // namespace

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "medium rectangle";
    }
    return "unknown";
}

// The generator is seeded from the settings member, which is declared before it and so is already
// built. The body then forces each timing into a usable range: 90 interstitial seconds become 60,
// while an infinite value becomes the default 5.
DesktopAds::DesktopAds(DesktopAdsSettings s) : settings(std::move(s)), random(settings.seed) {
    settings.initDelaySeconds = Sane(settings.initDelaySeconds, 0.5);
    settings.loadDelaySeconds = Sane(settings.loadDelaySeconds, 1.0);
    settings.fillRate = std::isfinite(settings.fillRate) ? std::clamp(settings.fillRate, 0.0, 1.0) : 1.0;
    // The player is never trapped: every card ends, and its close button appears by the end.
    settings.interstitialSeconds = std::min(Sane(settings.interstitialSeconds, 5.0), 60.0);
    settings.rewardedSeconds = std::min(Sane(settings.rewardedSeconds, 15.0), 60.0);
    settings.closeButtonSeconds = std::min(Sane(settings.closeButtonSeconds, 3.0), 10.0);
    // The floor of one second keeps a zero interval from reloading the banner on every frame.
    settings.bannerRefreshSeconds = std::max(Sane(settings.bannerRefreshSeconds, 30.0), 1.0);
    settings.bannerRetrySeconds = std::max(Sane(settings.bannerRetrySeconds, 10.0), 1.0);
    // Negative already means never, so only NaN and infinity need replacing.
    if (!std::isfinite(settings.autoCloseSeconds)) settings.autoCloseSeconds = -1.0;
}

void DesktopAds::SetSdkKey(const std::string& key) { sdkKey = key; }

void DesktopAds::Initialize() {
    if (initializing || initialized) return;
    initializing = true;
    if (sdkKey.empty()) Log::Warning("Ads: no SDK key is set; the desktop ads run without one");
    Log::Info("Ads: initialising the desktop ads");
    // Both flags change before the event is raised, so a handler can load ads straight away and
    // Configuration already returns the country.
    Deliver(settings.initDelaySeconds, [this] {
        initialized = true;
        initializing = false;
        Log::Info("Ads: initialised (country {})", settings.countryCode);
        OnSdkInitialized.Invoke(Configuration());
    });
}

AdsConfiguration DesktopAds::Configuration() const {
    AdsConfiguration configuration;
    if (initialized) configuration.countryCode = settings.countryCode;
    return configuration;
}

void DesktopAds::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
bool DesktopAds::IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Interstitial, adUnitId);
}
void DesktopAds::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}
void DesktopAds::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
bool DesktopAds::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Rewarded, adUnitId);
}
void DesktopAds::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}

// Any format other than Rewarded gets the interstitial events. The result refers to a member, so
// queued callbacks may hold it as long as this object lives.
FullscreenAdEvents& DesktopAds::EventsOf(AdFormat format) {
    return format == AdFormat::Rewarded ? static_cast<FullscreenAdEvents&>(Rewarded) : Interstitial;
}

std::map<std::string, DesktopAds::Unit>& DesktopAds::UnitsOf(AdFormat format) {
    return format == AdFormat::Rewarded ? rewardeds : interstitials;
}

// Each full-screen load uses up one script entry. After the script ends, every call takes a random
// draw, even at a fill rate of 1, where the draw cannot cause a failure.
AdLoadOutcome DesktopAds::NextOutcome() {
    if (scriptIndex < settings.failureScript.size()) return settings.failureScript[scriptIndex++];
    return Random::UniformFraction(random) < settings.fillRate || settings.fillRate >= 1.0 ? AdLoadOutcome::Fill
                                                                                          : AdLoadOutcome::NoFill;
}

double DesktopAds::NextRevenue(AdFormat format) {
    // Typical eCPMs of the formats, in dollars per impression.
    const double base = format == AdFormat::Rewarded ? 0.012 : format == AdFormat::Interstitial ? 0.006 : 0.0004;
    // A rewarded ad with a draw of 0.25 earns 0.012 * 0.75 = 0.009 dollars.
    return base * (0.5 + Random::UniformFraction(random));  // 0.5 to 1.5 times
}

// Refusals are queued with no delay instead of raised here, which keeps handlers out of the
// caller's stack.
void DesktopAds::Load(AdFormat format, const std::string& adUnitId) {
    FullscreenAdEvents& events = EventsOf(format);
    if (!initialized) {
        Deliver(0.0, [&events, adUnitId] { events.OnLoadFailed.Invoke(adUnitId, {kNotInitialized, "SDK not initialised"}); });
        return;
    }
    if (adUnitId.empty()) {
        // One flag per format limits the warning to the first such load; the failure event still
        // follows each of them.
        bool& warned = format == AdFormat::Rewarded ? warnedNoRewardedUnit : warnedNoInterstitialUnit;
        if (!warned) Log::Warning("Ads: the {} unit has no ad unit identifier set; its loads fail", ToString(format));
        warned = true;
        Deliver(0.0, [&events, adUnitId] { events.OnLoadFailed.Invoke(adUnitId, {kNoUnit, "Ad unit identifier is not set"}); });
        return;
    }
    Unit& unit = UnitsOf(format)[adUnitId];
    // A unit that is loading, ready or showing ignores the request and no event follows. The next
    // ad can be requested from OnHidden, since CloseCard makes the unit idle first.
    if (unit.state != UnitState::Idle) return;
    unit.state = UnitState::Loading;
    // Drawn at the request, so script entries follow the order of the load calls.
    AdLoadOutcome outcome = NextOutcome();
    Deliver(settings.loadDelaySeconds, [this, format, adUnitId, outcome, &events] {
        Unit& loading = UnitsOf(format)[adUnitId];
        if (loading.state != UnitState::Loading) return;
        if (outcome == AdLoadOutcome::Fill) {
            // The state is set before the event, so a handler can show the ad at once.
            loading.state = UnitState::Ready;
            loading.info = AdInfo{adUnitId, format, settings.networkName, "", 0.0};
            events.OnLoaded.Invoke(adUnitId, loading.info);
        } else {
            // Idle before the event, so a handler can retry at once; that new load is queued for a
            // later pump.
            loading.state = UnitState::Idle;
            AdError error = outcome == AdLoadOutcome::NoFill ? AdError{kNoFill, "No fill"}
                                                             : AdError{kNetworkError, "Network connection lost"};
            events.OnLoadFailed.Invoke(adUnitId, error);
        }
    });
}

// Searches without inserting, so asking about an unknown unit creates no entry.
bool DesktopAds::IsReady(AdFormat format, const std::string& adUnitId) const {
    const auto& units = format == AdFormat::Rewarded ? rewardeds : interstitials;
    auto found = units.find(adUnitId);
    return found != units.end() && found->second.state == UnitState::Ready;
}

// One card serves both formats, so a showing interstitial also blocks a rewarded ad. That error
// takes precedence over not ready, and a refused unit that was ready stays ready for a later try.
void DesktopAds::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    FullscreenAdEvents& events = EventsOf(format);
    auto& units = UnitsOf(format);
    auto found = units.find(adUnitId);
    AdInfo info{adUnitId, format, settings.networkName, placement, 0.0};
    if (card || found == units.end() || found->second.state != UnitState::Ready) {
        AdError error = card ? AdError{kAlreadyShowing, "Another ad is showing"} : AdError{kNotReady, "Ad not ready"};
        Deliver(0.0, [&events, adUnitId, error, info] { events.OnDisplayFailed.Invoke(adUnitId, error, info); });
        return;
    }
    Unit& unit = found->second;
    unit.state = UnitState::Showing;
    unit.info.placement = placement;
    // Fixed once per show, so the displayed, paid, clicked and hidden events carry the same
    // amount.
    unit.info.revenue = NextRevenue(format);
    AdCard shown;
    shown.format = format;
    shown.adUnitId = adUnitId;
    shown.info = unit.info;
    shown.shownAt = now;
    shown.countdown = format == AdFormat::Rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
    // With a close delay of 10 and a countdown of 5, the button appears at 5 seconds.
    shown.closeAfter = std::min(settings.closeButtonSeconds, shown.countdown);
    card = shown;
    Log::Info("Ads: showing the {} ad", ToString(format));
    AdInfo paid = unit.info;
    // One callback raises both events, which fixes their order. The revenue pointer refers to the
    // callback's own copy, so a handler must copy the data to keep it.
    Deliver(0.0, [&events, adUnitId, paid] {
        events.OnDisplayed.Invoke(adUnitId, paid);
        events.OnRevenuePaid.Invoke(adUnitId, &paid);
    });
}

// Visibility rests on the elapsed time stored by the last Pump, not on the moment of the tap.
bool DesktopAds::PressClose() {
    if (!card || !card->CloseVisible()) return false;
    CloseCard();
    return true;
}

// Needs a card on screen; both callers check. The fields are copied first because the reset
// destroys them. The ad is used up, so the unit must be loaded again before another show.
void DesktopAds::CloseCard() {
    AdFormat format = card->format;
    std::string adUnitId = card->adUnitId;
    AdInfo info = card->info;
    if (format == AdFormat::Rewarded && !card->rewardGranted) Log::Info("Ads: rewarded ad closed before its end, no reward");
    card.reset();
    UnitsOf(format)[adUnitId].state = UnitState::Idle;
    FullscreenAdEvents& events = EventsOf(format);
    Deliver(0.0, [&events, adUnitId, info] { events.OnHidden.Invoke(adUnitId, info); });
}

// Each tap queues its own click event and leaves the card open.
void DesktopAds::TapAd() {
    if (!card) return;
    FullscreenAdEvents& events = EventsOf(card->format);
    std::string adUnitId = card->adUnitId;
    AdInfo info = card->info;
    Deliver(0.0, [&events, adUnitId, info] { events.OnClicked.Invoke(adUnitId, info); });
}

void DesktopAds::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!initialized) {
        Log::Warning("Ads: a banner was created before initialisation");
        Deliver(0.0, [this, adUnitId] { Banner.OnLoadFailed.Invoke(adUnitId, {kNotInitialized, "SDK not initialised"}); });
        return;
    }
    BannerSlot& slot = banners[adUnitId];
    // A repeated call changes nothing, not even the position.
    if (slot.strip.created) return;
    slot.strip.adUnitId = adUnitId;
    slot.strip.position = position;
    slot.strip.created = true;
    // The slot stays marked as created but is never loaded, so ShowBanner accepts it and
    // VisibleBanner skips it.
    if (adUnitId.empty()) {
        Log::Warning("Ads: the banner has no ad unit identifier set");
        Deliver(0.0, [this, adUnitId] { Banner.OnLoadFailed.Invoke(adUnitId, {kNoUnit, "Ad unit identifier is not set"}); });
        return;
    }
    LoadBanner(adUnitId, settings.loadDelaySeconds);
}

// Keeps a banner going: each delivery queues the next, after the refresh interval on success or
// the retry interval on failure. A new call raises the token, which makes an older pending load
// drop out. The failure script is not consulted here.
void DesktopAds::LoadBanner(const std::string& adUnitId, double delay) {
    BannerSlot& slot = banners[adUnitId];
    uint64_t token = ++slot.loadToken;
    bool fills = settings.fillRate >= 1.0 || Random::UniformFraction(random) < settings.fillRate;
    Deliver(delay, [this, adUnitId, token, fills] {
        BannerSlot& loading = banners[adUnitId];
        if (loading.loadToken != token) return;
        // A failed refresh leaves the loaded flag alone, so the previous ad stays on the strip.
        if (!fills) {
            Banner.OnLoadFailed.Invoke(adUnitId, {kNoFill, "No fill"});
            LoadBanner(adUnitId, settings.bannerRetrySeconds);
            return;
        }
        loading.strip.loaded = true;
        loading.info = AdInfo{adUnitId, AdFormat::Banner, settings.networkName, "", NextRevenue(AdFormat::Banner)};
        loading.impressionPaid = false;
        Banner.OnLoaded.Invoke(adUnitId, loading.info);
        // An ad that loads into a hidden strip is not paid here; ShowBanner reports it once the
        // strip is shown.
        if (loading.strip.visible) {
            loading.impressionPaid = true;
            AdInfo paid = loading.info;
            Banner.OnRevenuePaid.Invoke(adUnitId, &paid);
        }
        LoadBanner(adUnitId, settings.bannerRefreshSeconds);  // banners refresh themselves
    });
}

void DesktopAds::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    auto found = banners.find(adUnitId);
    if (found != banners.end()) found->second.strip.background = color;
}

// May be called before the first load completes: the strip is then marked visible, and the load
// reports the revenue when it arrives.
void DesktopAds::ShowBanner(const std::string& adUnitId) {
    auto found = banners.find(adUnitId);
    if (found == banners.end() || !found->second.strip.created) {
        Log::Warning("Ads: ShowBanner before the banner was created");
        return;
    }
    BannerSlot& slot = found->second;
    slot.strip.visible = true;
    if (slot.strip.loaded && !slot.impressionPaid) {
        slot.impressionPaid = true;
        AdInfo paid = slot.info;
        Deliver(0.0, [this, adUnitId, paid] { Banner.OnRevenuePaid.Invoke(adUnitId, &paid); });
    }
}

// Loading and refreshing continue while hidden. Showing the same ad again does not pay again.
void DesktopAds::HideBanner(const std::string& adUnitId) {
    auto found = banners.find(adUnitId);
    if (found != banners.end()) found->second.strip.visible = false;
}

// With several candidates, the one whose identifier sorts first wins. The pointer stays valid
// because slots are never erased.
const BannerStrip* DesktopAds::VisibleBanner() const {
    for (const auto& [id, slot] : banners)
        if (slot.strip.visible && slot.strip.loaded) return &slot.strip;
    return nullptr;
}

// The delay counts from the time of the last Pump. The rising order number keeps callbacks with
// equal due times in the order they were queued.
void DesktopAds::Deliver(double delay, std::function<void()> fn) {
    deliveries.push_back({now + delay, nextOrder++, std::move(fn)});
}

void DesktopAds::Pump(double realTime) {
    // The clock never runs backwards, even if the caller's time does.
    now = std::max(now, realTime);
    if (card) {
        card->elapsed = now - card->shownAt;
        // Queued before the automatic close below, so the reward arrives ahead of the hidden event
        // even when both fall in one pump.
        if (card->format == AdFormat::Rewarded && !card->rewardGranted && card->elapsed >= card->countdown) {
            card->rewardGranted = true;
            AdReward reward{settings.rewardLabel, settings.rewardAmount};
            std::string adUnitId = card->adUnitId;
            AdInfo info = card->info;
            Deliver(0.0, [this, adUnitId, reward, info] { Rewarded.OnReceivedReward.Invoke(adUnitId, reward, info); });
        }
        // A 15 second countdown with an automatic close of 2 closes at 17 seconds.
        if (settings.autoCloseSeconds >= 0.0 && card->elapsed >= card->countdown + settings.autoCloseSeconds) CloseCard();
    }
    // Only what was queued before this pump runs now: a handler's own requests wait a frame.
    const uint64_t limit = nextOrder;
    // Runs the earliest due callback first: one due at 1.5 goes before one due at 2.0 that was
    // queued earlier. The limit was taken after the card step, so a reward or close queued there
    // is delivered in this same pump.
    for (;;) {
        auto next = deliveries.end();
        for (auto it = deliveries.begin(); it != deliveries.end(); ++it) {
            if (it->order >= limit || it->due > now) continue;
            if (next == deliveries.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == deliveries.end()) break;
        // Moved out and erased before the call, because the callback may append to the vector and
        // invalidate the iterator. The search then starts again from the beginning.
        std::function<void()> fn = std::move(next->fn);
        deliveries.erase(next);
        fn();
    }
}

}  // namespace engine
