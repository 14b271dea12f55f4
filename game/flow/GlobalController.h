#pragma once
// The app-wide controller on the splash scene's surviving object: run-wide static state that
// every part of the game reads (level bookkeeping, the settings read with the saved data, the
// start-scene marker), the engine settings made at start-up, and the entry points to ads, the
// review prompt, the store page, the leaderboard and the social links.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/data/DataRequests.h"
#include "game/data/SavedSettings.h"
#include "game/flow/AdsRequests.h"
#include "game/flow/DeviceRequests.h"
#include "game/flow/FlowRequests.h"

// An event whose listeners receive one integer (the social operations raise it).
class MissionSuccessEvent {
public:
    void AddListener(std::function<void(int32_t)> listener) { listeners.push_back(std::move(listener)); }
    void Invoke(int32_t value) const {
        for (const auto& listener : listeners)
            if (listener) listener(value);
    }

private:
    std::vector<std::function<void(int32_t)>> listeners;
};

class GlobalController : public engine::Behaviour, public AppSwitches {
public:
    // The live controller (empty before the splash scene has made one).
    static inline engine::Ref<GlobalController> Instance;
    static inline engine::Vector2 ScreenResolution{1080, 1920};
    static inline float StageCameraSize = 5;
    static inline engine::Vector2 FixedStageResolution{1080, 1920};
    // The settings read with the saved data (game/data/SavedSettings.h) under their names here.
    static inline bool& IsTutDone = SavedSettings::IsTutDone;
    static inline bool& IsHapticOn = SavedSettings::IsHapticOn;
    static inline bool& IsSoundOn = SavedSettings::IsSoundOn;
    // The music on its own (the sound setting silences it too); saved under "IsMusicOn".
    static inline bool& IsMusicOn = SavedSettings::IsMusicOn;
    static inline bool& IsDailyShown = SavedSettings::IsDailyShown;
    static inline int32_t& LoginDay = SavedSettings::LoginDay;
    static inline bool& IsRated = SavedSettings::IsRated;
    static inline int32_t PlayTimes = 0;
    static inline int32_t TotalLoseTimes = 0;
    static inline int32_t TotalDistance = 0;
    static inline int32_t CurrentLevelIndex = 0;
    static inline int32_t CurrentLevelInGame = 0;
    static inline std::string StartSceneName = "Game";
    static inline int32_t ReplayingLevel = 0;
    static inline int32_t ReplayCount = 0;
    // The window's size in pixels (the app keeps it current); ScreenRatio and ScreenSize read it.
    static inline engine::Vector2 ScreenPixels{1080, 1920};

    // Development switch: no banner or interstitial, rewarded videos grant at once, every shop
    // item unlocked. Set from the settings when the controller is created.
    bool ForTesting = false;
    bool TestingSwitchOn() const override { return ForTesting; }

    // Every static field back to its start value, the flow's and the data's controllers'
    // `Instance` handles empty, and no ads, device, analytics or sound registered: a fresh run
    // of the program. GameScenes::Register calls it for a new engine (the one place that does).
    static void ResetStatics();
    // The ads controller and the device adapter register here while they live (null: none).
    static void SetAds(AdsRequests* ads);
    static AdsRequests* Ads();
    static void SetDevice(DeviceRequests* device);
    static DeviceRequests* Device();
    static void SetAnalytics(AnalyticsRequests* analytics);
    static AnalyticsRequests* Analytics();
    static void SetSound(SoundRequests* sound);
    static SoundRequests* Sound();

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    // Runs callback when a rewarded video grants its reward; with ForTesting at once, before
    // returning. Without an ads controller nothing is shown and the callback never runs.
    void ShowRewardedVideo(std::function<void()> callback);
    // Marks the game rated (saved under "RateGame", no flush) and asks for the review prompt.
    void RateGame();
    void MoreGames();
    void ShowLeaderboard();
    static void LikePageInstagram(const MissionSuccessEvent* e);
    static void FollowTwitter(const MissionSuccessEvent* e);
    static void SubscribeYoutube(const MissionSuccessEvent* e);
    static void LikePageFacebook(const MissionSuccessEvent* e);
    void ShareScore(const std::function<void()>& e);
    // Opens a link with the device only when it is an http(s) link; returns whether it was passed on.
    static bool OpenLink(const std::string& url);
    // Writes a settings key and makes it durable at once (a setting must survive a killed
    // process); false when the store could not write it (logged by the store).
    static bool SaveSetting(const char* key, int32_t value);

    static float ScreenRatio();
    static engine::Vector2 ScreenSize();

protected:
    void Awake() override;
    void OnDestroy() override;
};
