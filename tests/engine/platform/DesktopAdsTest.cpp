// The desktop ads stand-in: asynchronous answers, loads that fail by script or fill rate,
// the full-screen card with its countdown and close button, and the banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopAds.h"

namespace {

using engine::AdFormat;
using engine::AdLoadOutcome;
using engine::DesktopAds;
using engine::DesktopAdsSettings;

// Drives a DesktopAds on a fake real-time clock and records every event it delivers.
class AdsRig {
public:
    // Subscribes before a test can make its first call, so no event is missed. The handlers hold
    // this pointer, so a rig must stay where it was built.
    explicit AdsRig(DesktopAdsSettings settings = Fast()) : ads(std::move(settings)) {
        ads.OnSdkInitialized.Add([this](const engine::AdsConfiguration& c) { events.push_back("init " + c.countryCode); });
        Record(ads.Interstitial, "inter");
        Record(ads.Rewarded, "reward");
        ads.Rewarded.OnReceivedReward.Add(
            [this](const std::string&, const engine::AdReward&, const engine::AdInfo&) { events.push_back("reward received"); });
        ads.Banner.OnLoaded.Add([this](const std::string&, const engine::AdInfo&) { events.push_back("banner loaded"); });
        // The info comes as a pointer here, and a null gets a text of its own, which fails the
        // comparison with the expected list.
        ads.Banner.OnRevenuePaid.Add([this](const std::string&, const engine::AdInfo* info) {
            events.push_back(info ? "banner revenue" : "banner revenue without info");
        });
    }

    // The waits in the tests follow from these values: 0.6 s passes the start-up, 1.1 s a load,
    // 3.1 s the close button's delay and 15.1 s a rewarded countdown.
    static DesktopAdsSettings Fast() {
        DesktopAdsSettings settings;
        settings.initDelaySeconds = 0.5;
        settings.loadDelaySeconds = 1.0;
        settings.closeButtonSeconds = 3.0;
        settings.interstitialSeconds = 5.0;
        settings.rewardedSeconds = 15.0;
        settings.countryCode = "FR";
        return settings;
    }

    // Advances the fake clock in frames of 0.1 s.
    void Advance(double seconds) {
        // The small margin absorbs rounding. Ten additions of 0.1 from zero give slightly less
        // than 1.0, so without it Advance(1.0) would run an eleventh frame.
        for (double end = now + seconds - 1e-9; now < end;) {
            // The clock moves before Pump, so each frame delivers what has fallen due by its own
            // time.
            now += 0.1;
            ads.Pump(now);
        }
    }
    // Leaves the initialisation event in the list, so tests that compare the whole list clear it
    // first.
    void Initialize() {
        ads.SetSdkKey("key-that-stays-secret");
        ads.Initialize();
        Advance(0.6);
    }

    DesktopAds ads;
    std::vector<std::string> events;
    double now = 0.0;

private:
    // Hooks up the events that interstitial and rewarded ads share. The label is captured by value
    // because the handlers outlive this call.
    void Record(engine::FullscreenAdEvents& e, std::string kind) {
        e.OnLoaded.Add([this, kind](const std::string&, const engine::AdInfo&) { events.push_back(kind + " loaded"); });
        e.OnLoadFailed.Add([this, kind](const std::string&, const engine::AdError& error) {
            events.push_back(kind + " load failed: " + error.message);
        });
        e.OnDisplayed.Add([this, kind](const std::string&, const engine::AdInfo&) { events.push_back(kind + " displayed"); });
        e.OnClicked.Add([this, kind](const std::string&, const engine::AdInfo&) { events.push_back(kind + " clicked"); });
        e.OnHidden.Add([this, kind](const std::string&, const engine::AdInfo&) { events.push_back(kind + " hidden"); });
        e.OnDisplayFailed.Add([this, kind](const std::string&, const engine::AdError&, const engine::AdInfo&) {
            events.push_back(kind + " display failed");
        });
        e.OnRevenuePaid.Add([this, kind](const std::string&, const engine::AdInfo* info) {
            // A missing info and a revenue of zero both end up as the second text, so the expected
            // lists also prove that a value was reported.
            events.push_back(kind + (info && info->revenue > 0.0 ? " revenue" : " revenue without value"));
        });
    }
};

using Events = std::vector<std::string>;

TEST(DesktopAds, InitialisationIsReportedLaterNotInsideTheCall) {
    AdsRig rig;
    // Called directly and not through the rig's helper, which would already advance the clock past
    // the delay.
    rig.ads.Initialize();
    EXPECT_TRUE(rig.events.empty());
    EXPECT_FALSE(rig.ads.IsInitialized());
    rig.Advance(0.3);
    EXPECT_TRUE(rig.events.empty());
    // Brings the total to 0.6 s, past the delay of 0.5 s.
    rig.Advance(0.3);
    EXPECT_EQ(rig.events, Events({"init FR"}));
    EXPECT_EQ(rig.ads.Configuration().countryCode, "FR");
    rig.ads.Initialize();  // a second call does nothing
    rig.Advance(1.0);
    EXPECT_EQ(rig.events.size(), 1u);
}

TEST(DesktopAds, LoadBeforeInitialisationFails) {
    AdsRig rig;
    rig.ads.LoadInterstitial("inter-unit");
    // One frame is enough: this refusal does not wait for the load delay of 1 s.
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"inter load failed: SDK not initialised"}));
}

TEST(DesktopAds, LoadCompletesAfterTheDelay) {
    AdsRig rig;
    rig.Initialize();
    rig.events.clear();
    rig.ads.LoadInterstitial("inter-unit");
    rig.ads.LoadInterstitial("inter-unit");  // already loading: no second answer
    rig.Advance(0.8);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_FALSE(rig.ads.IsInterstitialReady("inter-unit"));
    rig.Advance(0.3);
    EXPECT_EQ(rig.events, Events({"inter loaded"}));
    EXPECT_TRUE(rig.ads.IsInterstitialReady("inter-unit"));
    // Readiness belongs to the format as well as to the unit, so the same identifier is not ready
    // as a rewarded ad.
    EXPECT_FALSE(rig.ads.IsRewardedAdReady("inter-unit"));
}

TEST(DesktopAds, FailureScriptDecidesTheFirstLoadsThenTheFillRate) {
    DesktopAdsSettings settings = AdsRig::Fast();
    settings.failureScript = {AdLoadOutcome::NoFill, AdLoadOutcome::NetworkError, AdLoadOutcome::Fill};
    // Counts only once the script is used up. The four rounds give no fill, a network error, a
    // loaded ad and, with the rate at 0, no fill again.
    settings.fillRate = 0.0;
    AdsRig rig(settings);
    rig.Initialize();
    rig.events.clear();
    for (int i = 0; i < 4; ++i) {
        rig.ads.LoadRewardedAd("reward-unit");
        rig.Advance(1.1);
        // Only the third round gets here. Its ad is used up, so that the fourth load starts from
        // an empty unit.
        if (rig.ads.IsRewardedAdReady("reward-unit")) {
            rig.ads.ShowRewardedAd("reward-unit");
            rig.Advance(15.1);
            ASSERT_TRUE(rig.ads.PressClose());
            rig.Advance(0.1);
        }
    }
    // Stops the test before the fixed indexes below could reach past the end of the list.
    ASSERT_GE(rig.events.size(), 3u);
    EXPECT_EQ(rig.events[0], "reward load failed: No fill");
    EXPECT_EQ(rig.events[1], "reward load failed: Network connection lost");
    EXPECT_EQ(rig.events[2], "reward loaded");
    EXPECT_EQ(rig.events.back(), "reward load failed: No fill");  // fill rate 0 after the script
}

TEST(DesktopAds, AnEmptyUnitNeverFills) {
    AdsRig rig;
    rig.Initialize();
    rig.events.clear();
    rig.ads.LoadInterstitial("");
    rig.Advance(1.1);
    EXPECT_EQ(rig.events, Events({"inter load failed: Ad unit identifier is not set"}));
}

TEST(DesktopAds, ShowWithoutAReadyAdFailsToDisplay) {
    AdsRig rig;
    rig.Initialize();
    rig.events.clear();
    rig.ads.ShowInterstitial("inter-unit");
    // The failure is held back until the next Pump and not reported inside the call.
    EXPECT_TRUE(rig.events.empty());
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"inter display failed"}));
    EXPECT_EQ(rig.ads.Card(), nullptr);
}

TEST(DesktopAds, InterstitialShowsACardWhoseCloseButtonAppearsAfterAFewSeconds) {
    AdsRig rig;
    rig.Initialize();
    rig.ads.LoadInterstitial("inter-unit");
    rig.Advance(1.1);
    rig.events.clear();
    rig.ads.ShowInterstitial("inter-unit");
    // The card is there as soon as Show returns, while the displayed and revenue events wait for
    // the next frame.
    ASSERT_NE(rig.ads.Card(), nullptr);
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"inter displayed", "inter revenue"}));
    // Showing uses up the loaded ad at once, not only when the card closes.
    EXPECT_FALSE(rig.ads.IsInterstitialReady("inter-unit"));
    EXPECT_FALSE(rig.ads.Card()->CloseVisible());
    // Before the button is visible a press is refused and the card stays up.
    EXPECT_FALSE(rig.ads.PressClose());
    // The card has now been up for 3.1 s, just past the button's 3 s.
    rig.Advance(3.0);
    EXPECT_TRUE(rig.ads.Card()->CloseVisible());
    rig.ads.TapAd();
    EXPECT_TRUE(rig.ads.PressClose());
    // The card is gone at once; its hidden event follows with the next frame.
    EXPECT_EQ(rig.ads.Card(), nullptr);
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"inter displayed", "inter revenue", "inter clicked", "inter hidden"}));
    // After hiding the unit needs a new load.
    EXPECT_FALSE(rig.ads.IsInterstitialReady("inter-unit"));
}

TEST(DesktopAds, RewardedClosedEarlyGivesNoReward) {
    AdsRig rig;
    rig.Initialize();
    rig.ads.LoadRewardedAd("reward-unit");
    rig.Advance(1.1);
    rig.events.clear();
    rig.ads.ShowRewardedAd("reward-unit");
    rig.Advance(5.0);
    ASSERT_TRUE(rig.ads.Card()->CloseVisible());
    // After 5 of 15 seconds about 10 are left. The button is visible well before the reward is
    // due, which makes an early close possible.
    EXPECT_GT(rig.ads.Card()->SecondsLeft(), 9.0);
    EXPECT_TRUE(rig.ads.PressClose());
    // Runs well past the moment the reward would have been due, so a closed card that went on
    // counting would be caught.
    rig.Advance(20.0);
    EXPECT_EQ(rig.events, Events({"reward displayed", "reward revenue", "reward hidden"}));
}

TEST(DesktopAds, RewardedWatchedToTheEndRewardsBeforeHiding) {
    AdsRig rig;
    rig.Initialize();
    rig.ads.LoadRewardedAd("reward-unit");
    rig.Advance(1.1);
    rig.events.clear();
    rig.ads.ShowRewardedAd("reward-unit");
    rig.Advance(15.2);
    EXPECT_TRUE(rig.ads.Card()->rewardGranted);
    // The remaining time stops at zero and does not turn negative after the countdown.
    EXPECT_DOUBLE_EQ(rig.ads.Card()->SecondsLeft(), 0.0);
    EXPECT_TRUE(rig.ads.PressClose());
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"reward displayed", "reward revenue", "reward received", "reward hidden"}));
}

TEST(DesktopAds, ASecondShowWhileACardIsUpFails) {
    AdsRig rig;
    rig.Initialize();
    rig.ads.LoadRewardedAd("reward-unit");
    rig.ads.LoadInterstitial("inter-unit");
    // One wait serves both units, as their loads run side by side.
    rig.Advance(1.1);
    rig.ads.ShowRewardedAd("reward-unit");
    rig.ads.ShowInterstitial("inter-unit");
    // Drops the initialisation and load events. Nothing from the two Show calls is lost, because
    // those events are only delivered by the next Pump.
    rig.events.clear();
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"reward displayed", "reward revenue", "inter display failed"}));
    EXPECT_EQ(rig.ads.Card()->format, AdFormat::Rewarded);
}

// Whatever the settings say, the close button always appears, by the end of the countdown.
TEST(DesktopAds, TheCloseButtonAlwaysAppears) {
    struct Case {
        double closeButton, interstitial, rewarded;
    };
    // After the usual values come a button delay far beyond the countdown, a negative one, one
    // longer than two very short countdowns, and a delay that is not a number combined with
    // countdowns that practically never end.
    const Case cases[] = {{3, 5, 15}, {1000, 5, 15}, {-4, 5, 15}, {20, 2, 3}, {std::nan(""), 1e9, 1e9}};
    for (const Case& c : cases) {
        DesktopAdsSettings settings = AdsRig::Fast();
        settings.closeButtonSeconds = c.closeButton;
        settings.interstitialSeconds = c.interstitial;
        settings.rewardedSeconds = c.rewarded;
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            // A new rig for each format, so no card or loaded ad carries over from the previous
            // round.
            AdsRig rig(settings);
            rig.Initialize();
            bool rewarded = format == AdFormat::Rewarded;
            rewarded ? rig.ads.LoadRewardedAd("unit") : rig.ads.LoadInterstitial("unit");
            rig.Advance(1.1);
            rewarded ? rig.ads.ShowRewardedAd("unit") : rig.ads.ShowInterstitial("unit");
            ASSERT_NE(rig.ads.Card(), nullptr);
            // Also catches a delay that is not a number, since any comparison with one is false.
            EXPECT_LE(rig.ads.Card()->closeAfter, rig.ads.Card()->countdown);
            // With the huge countdowns the line above limits nothing, so this bound is what keeps
            // the wait short for the player.
            EXPECT_LE(rig.ads.Card()->closeAfter, 10.0);
            rig.Advance(60.1);
            EXPECT_TRUE(rig.ads.PressClose()) << "close " << c.closeButton << " format " << static_cast<int>(format);
        }
    }
}

TEST(DesktopAds, AutoCloseEndsTheCardWithoutAPlayer) {
    DesktopAdsSettings settings = AdsRig::Fast();
    settings.autoCloseSeconds = 1.0;
    AdsRig rig(settings);
    rig.Initialize();
    rig.ads.LoadRewardedAd("reward-unit");
    rig.Advance(1.1);
    rig.events.clear();
    rig.ads.ShowRewardedAd("reward-unit");
    // Covers the 15 s countdown and the 1 s until the card closes itself, with a second to spare.
    // The reward must still come before the hidden event.
    rig.Advance(17.0);
    EXPECT_EQ(rig.ads.Card(), nullptr);
    EXPECT_EQ(rig.events, Events({"reward displayed", "reward revenue", "reward received", "reward hidden"}));
}

TEST(DesktopAds, BannerIsCreatedHiddenAndShownOnRequest) {
    AdsRig rig;
    rig.Initialize();
    rig.events.clear();
    // Creating the banner also starts its load, so the loaded event arrives without a separate
    // call.
    rig.ads.CreateBanner("banner-unit", engine::BannerPosition::BottomCenter);
    rig.ads.SetBannerBackgroundColor("banner-unit", engine::Color::White());
    rig.Advance(1.1);
    EXPECT_EQ(rig.events, Events({"banner loaded"}));
    EXPECT_EQ(rig.ads.VisibleBanner(), nullptr);
    rig.ads.ShowBanner("banner-unit");
    // The banner is visible as soon as the call returns; its revenue event needs the next frame.
    ASSERT_NE(rig.ads.VisibleBanner(), nullptr);
    EXPECT_EQ(rig.ads.VisibleBanner()->position, engine::BannerPosition::BottomCenter);
    EXPECT_EQ(rig.ads.VisibleBanner()->background, engine::Color::White());
    rig.Advance(0.1);
    EXPECT_EQ(rig.events, Events({"banner loaded", "banner revenue"}));
    rig.ads.HideBanner("banner-unit");
    EXPECT_EQ(rig.ads.VisibleBanner(), nullptr);
    rig.ads.ShowBanner("banner-unit");  // the same impression: no second revenue
    rig.Advance(0.1);
    EXPECT_EQ(rig.events.size(), 2u);
}

TEST(DesktopAds, TheKeyAndTheUnitsNeverReachTheLog) {
    // Declared before the rig, so it already listens while the rig is built and outlives it.
    engine::LogCapture log;
    AdsRig rig;
    rig.Initialize();
    // All three identifiers contain the same middle part, so one search in the loop below covers
    // them.
    rig.ads.LoadInterstitial("inter-unit-1234");
    rig.ads.LoadRewardedAd("reward-unit-5678");
    rig.ads.CreateBanner("banner-unit-9012", engine::BannerPosition::BottomCenter);
    rig.Advance(1.1);
    rig.ads.ShowInterstitial("inter-unit-1234");
    // Past the 5 s countdown, so the close succeeds and the messages of loading, showing and
    // hiding are all part of the search.
    rig.Advance(5.1);
    rig.ads.PressClose();
    rig.Advance(0.1);
    // Without a single message the loop below would pass without checking anything.
    EXPECT_GT(log.Entries().size(), 0u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("key-that-stays-secret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("-unit-"), std::string::npos) << entry.message;
    }
}

}  // namespace
