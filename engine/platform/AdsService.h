#pragma once
// The ads mediation service: initialisation, interstitial and rewarded units, banners, and
// revenue reports. Every handler below is called on the main thread, never inside the call
// that caused it. For one full-screen show the order is: displayed, revenue paid, clicked
// (only if the player taps the ad), reward received (rewarded ads watched to the end), hidden.
// A show that cannot happen reports display failed instead, and nothing else.
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/ServiceEvent.h"

namespace engine {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MediumRectangle = 3 };
enum class BannerPosition { TopCenter = 0, BottomCenter = 1 };

// What the service tells about one served ad.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;  // the ad network that served it
    std::string placement;    // the placement given to the show call; empty when none was given
    double revenue = 0.0;     // US dollars; 0 until the impression is paid
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// The service's configuration, known once it is initialised.
struct AdsConfiguration {
    std::string countryCode;  // two letters, upper case; empty before initialisation
};

// Handlers get the ad unit identifier first.
struct FullscreenAdEvents {
    ServiceEvent<const std::string&, const AdInfo&> OnLoaded;
    ServiceEvent<const std::string&, const AdError&> OnLoadFailed;
    ServiceEvent<const std::string&, const AdInfo&> OnDisplayed;
    ServiceEvent<const std::string&, const AdInfo&> OnClicked;
    ServiceEvent<const std::string&, const AdInfo&> OnHidden;
    ServiceEvent<const std::string&, const AdError&, const AdInfo&> OnDisplayFailed;
    // The ad information may be null when the service has none for the report.
    ServiceEvent<const std::string&, const AdInfo*> OnRevenuePaid;
};

struct RewardedAdEvents : FullscreenAdEvents {
    ServiceEvent<const std::string&, const AdReward&, const AdInfo&> OnReceivedReward;
};

struct BannerEvents {
    ServiceEvent<const std::string&, const AdInfo&> OnLoaded;
    ServiceEvent<const std::string&, const AdError&> OnLoadFailed;
    ServiceEvent<const std::string&, const AdInfo&> OnClicked;
    ServiceEvent<const std::string&, const AdInfo*> OnRevenuePaid;
};

class AdsService {
public:
    virtual ~AdsService() = default;

    ServiceEvent<const AdsConfiguration&> OnSdkInitialized;
    FullscreenAdEvents Interstitial;
    RewardedAdEvents Rewarded;
    BannerEvents Banner;
    BannerEvents MediumRectangle;

    // The application key, set before Initialize. Kept secret: never logged.
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts initialisation; OnSdkInitialized follows on a later frame. A second call does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual AdsConfiguration Configuration() const = 0;

    // Starts a load; OnLoaded or OnLoadFailed follows. Loading a unit that is loading or ready does nothing.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    // Shows the loaded ad (placement may be empty); OnDisplayed or OnDisplayFailed follows.
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

    // Creates a banner (hidden) that loads and refreshes itself.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Called once per frame on the main thread with the real time in seconds; delivers what is due.
    virtual void Pump(double /*realTime*/) {}
};

const char* ToString(AdFormat format);

}  // namespace engine
