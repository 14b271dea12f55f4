#pragma once
// The desktop stand-in for the ads mediation service. It behaves like the real one: it
// initialises after a short delay, loads ads after a delay that fails by a fill rate or by a
// failure script, shows a full-screen ad card with a countdown and a close button, and keeps
// a banner strip. Time is real time (the card runs while the game is paused). The card's
// state is plain data, so the logic runs headless; DesktopAdsView draws it in the window.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/AdsService.h"

namespace engine {

enum class AdLoadOutcome { Fill = 0, NoFill = 1, NetworkError = 2 };

struct DesktopAdsSettings {
    double initDelaySeconds = 0.5;
    double loadDelaySeconds = 1.0;
    // Chance in [0, 1] that a load without a scripted outcome fills.
    double fillRate = 1.0;
    // Outcomes of the next loads of full-screen units, in order; then the fill rate decides.
    std::vector<AdLoadOutcome> failureScript;
    // The card: seconds until the close button appears (always appears, at most the countdown).
    double closeButtonSeconds = 3.0;
    double interstitialSeconds = 5.0;
    // Seconds a rewarded ad must run before the reward is granted.
    double rewardedSeconds = 15.0;
    // Closes a card by itself this many seconds after its countdown ends (headless runs with
    // no player); negative: never.
    double autoCloseSeconds = -1.0;
    double bannerRefreshSeconds = 30.0;
    double bannerRetrySeconds = 10.0;
    std::string countryCode = "US";
    std::string networkName = "Desktop House Ads";
    std::string rewardLabel = "reward";
    int rewardAmount = 1;
    uint64_t seed = 7;
};

// The full-screen card on screen.
struct AdCard {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdInfo info;
    double shownAt = 0.0;       // real time
    double elapsed = 0.0;       // seconds on screen
    double countdown = 0.0;     // seconds of the countdown
    double closeAfter = 0.0;    // seconds until the close button appears (<= countdown)
    bool rewardGranted = false;

    double SecondsLeft() const { return countdown > elapsed ? countdown - elapsed : 0.0; }
    bool CloseVisible() const { return elapsed >= closeAfter; }
};

struct BannerStrip {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color::White();
    bool created = false;
    bool visible = false;
    bool loaded = false;
};

class DesktopAds final : public AdsService {
public:
    explicit DesktopAds(DesktopAdsSettings settings = {});

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized; }
    AdsConfiguration Configuration() const override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void Pump(double realTime) override;

    // The card on screen, or null.
    const AdCard* Card() const { return card ? &*card : nullptr; }
    // The banner that is visible and loaded, or null.
    const BannerStrip* VisibleBanner() const;
    // The player taps the close button: false (nothing happens) while it is not shown.
    bool PressClose();
    // The player taps the ad itself.
    void TapAd();
    const DesktopAdsSettings& Settings() const { return settings; }

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState state = UnitState::Idle;
        AdInfo info;
    };
    struct BannerSlot {
        BannerStrip strip;
        AdInfo info;
        uint64_t loadToken = 0;  // a pending load or refresh whose token no longer matches is dropped
        bool impressionPaid = false;
    };
    struct Delivery {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void LoadBanner(const std::string& adUnitId, double delay);
    void CloseCard();
    AdLoadOutcome NextOutcome();
    double NextRevenue(AdFormat format);
    void Deliver(double delay, std::function<void()> fn);
    FullscreenAdEvents& EventsOf(AdFormat format);
    std::map<std::string, Unit>& UnitsOf(AdFormat format);

    DesktopAdsSettings settings;
    std::string sdkKey;  // never logged
    bool initializing = false;
    bool warnedNoInterstitialUnit = false;
    bool warnedNoRewardedUnit = false;
    bool initialized = false;
    double now = 0.0;
    size_t scriptIndex = 0;
    std::mt19937_64 random;
    std::map<std::string, Unit> interstitials;
    std::map<std::string, Unit> rewardeds;
    std::map<std::string, BannerSlot> banners;
    std::optional<AdCard> card;
    std::vector<Delivery> deliveries;
    uint64_t nextOrder = 0;
};

}  // namespace engine
