#pragma once
// The test double of the ads mediation service. It records every request and answers only
// when the test tells it to: the test completes initialisation, makes a load succeed or fail,
// shows, rewards, hides, and pays revenue. Answers are delivered at once (the test runs on
// the main thread), in the order the test asks for them.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AdsService.h"

namespace engine {

class ScriptedAds final : public AdsService {
public:
    // One request from the code under test, e.g. {"LoadInterstitial", "inter-unit"}.
    struct Call {
        std::string operation;
        std::string adUnitId;
        bool operator==(const Call&) const = default;
    };

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized; }
    AdsConfiguration Configuration() const override { return configuration; }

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

    // --- driven by the test ---
    // Reports initialisation with the given country code.
    void CompleteInitialization(const std::string& countryCode = "US");
    // A pending or unrequested load of the unit succeeds: the unit is ready.
    void CompleteLoad(AdFormat format, const std::string& adUnitId, const std::string& placement = {});
    void FailLoad(AdFormat format, const std::string& adUnitId, const std::string& message = "No fill");
    // Shows the ready ad the code asked to show: displayed and its revenue (with info).
    void Display(AdFormat format, const std::string& adUnitId);
    void Click(AdFormat format, const std::string& adUnitId);
    void GrantReward(const std::string& adUnitId);
    void Hide(AdFormat format, const std::string& adUnitId);
    void FailDisplay(AdFormat format, const std::string& adUnitId, const std::string& message = "Ad not ready");
    // A revenue report; info null reports one without ad information.
    void PayRevenue(AdFormat format, const std::string& adUnitId, const AdInfo* info);
    // Marks a unit ready or not without any event.
    void SetReady(AdFormat format, const std::string& adUnitId, bool ready);

    const std::vector<Call>& Calls() const { return calls; }
    // Number of recorded calls of an operation (any unit).
    int Count(const std::string& operation) const;
    void ClearCalls() { calls.clear(); }
    const std::string& SdkKey() const { return sdkKey; }
    // The info the double uses for the unit (network "Scripted Network", revenue 0.01).
    AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
    bool BannerVisible(const std::string& adUnitId) const;
    Color BannerColor(const std::string& adUnitId) const;

private:
    FullscreenAdEvents& EventsOf(AdFormat format);

    std::vector<Call> calls;
    std::string sdkKey;
    bool initialized = false;
    AdsConfiguration configuration;
    std::map<std::string, bool> readyInter;
    std::map<std::string, bool> readyReward;
    std::map<std::string, std::string> placements;
    std::map<std::string, bool> bannerVisible;
    std::map<std::string, Color> bannerColor;
};

}  // namespace engine
