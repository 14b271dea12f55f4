#include "game/flow/GlobalController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/DataController.h"
#include "game/core/Constants.h"
#include "game/flow/GameSettings.h"

namespace {
AdsRequests* ads = nullptr;
DeviceRequests* device = nullptr;
AnalyticsRequests* analytics = nullptr;
SoundRequests* sound = nullptr;
}  // namespace

void GlobalController::ResetStatics() {
    Instance.Reset();
    ScreenResolution = {1080, 1920};
    StageCameraSize = 5;
    FixedStageResolution = {1080, 1920};
    IsTutDone = false;
    IsHapticOn = false;
    IsSoundOn = false;
    IsMusicOn = true;
    IsDailyShown = false;
    LoginDay = 0;
    IsRated = false;
    PlayTimes = 0;
    TotalLoseTimes = 0;
    TotalDistance = 0;
    CurrentLevelIndex = 0;
    CurrentLevelInGame = 0;
    StartSceneName = "Game";
    ReplayingLevel = 0;
    ReplayCount = 0;
    ScreenPixels = {1080, 1920};
    ads = nullptr;
    device = nullptr;
    analytics = nullptr;
    sound = nullptr;
    DataRequests::SetApp(nullptr);
}

void GlobalController::SetAds(AdsRequests* value) { ads = value; }
AdsRequests* GlobalController::Ads() { return ads; }
void GlobalController::SetDevice(DeviceRequests* value) { device = value; }
DeviceRequests* GlobalController::Device() { return device; }
void GlobalController::SetAnalytics(AnalyticsRequests* value) { analytics = value; }
AnalyticsRequests* GlobalController::Analytics() { return analytics; }
void GlobalController::SetSound(SoundRequests* value) { sound = value; }
SoundRequests* GlobalController::Sound() { return sound; }

void GlobalController::Awake() {
    if (gameObject().IsDestroyed()) return;  // a duplicate app-wide object, already on its way out
    Instance = this;
    DataRequests::SetApp(this);
    ForTesting = GameSettings::Current().ForTesting;
    if (engine::Engine* current = engine::Engine::Current())
        current->System<engine::TweenManager>().SetCapacity(2000);
    // The frame rate is capped at 60 by the program's frame loop.
    if (device) device->PrepareHaptics();
    StartSceneName = "Game";
}

void GlobalController::OnDestroy() {
    if (Instance == this) Instance.Reset();
    if (DataRequests::App() == this) DataRequests::SetApp(nullptr);
}

namespace {
bool AdsBlocked(const GlobalController& controller) {
    DataController* data = DataController::Instance.Get();
    return (data && data->Stats.NoAds) || controller.ForTesting;
}
}  // namespace

void GlobalController::ShowBanner() {
    if (AdsBlocked(*this)) return;
    if (ads) ads->ShowBanner();
}

void GlobalController::HideBanner() {
    if (ads) ads->HideBanner();
}

void GlobalController::ShowInterstitial() {
    if (AdsBlocked(*this)) return;
    if (ads) ads->ShowInter();
}

void GlobalController::ShowRewardedVideo(std::function<void()> callback) {
    if (ForTesting) {
        if (callback) callback();
        return;
    }
    if (!ads) {
        engine::Log::Warning("no ads controller: the rewarded video is not shown");
        return;
    }
    ads->ShowRewarded(std::move(callback));
}

void GlobalController::RateGame() {
    IsRated = true;
    (void)SaveSetting("RateGame", 1);
    if (!device) return;
    device->RequestReviewFlow([](bool ok) {
        if (ok && device) device->LaunchReviewFlow();
    });
}

bool GlobalController::SaveSetting(const char* key, int32_t value) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(key, value);
    return store.Flush();
}

bool GlobalController::OpenLink(const std::string& url) {
    if (!GameSettings::IsAllowedLink(url)) {
        engine::Log::Warning("refused to open \"{}\": not an http(s) link", url);
        return false;
    }
    if (!device) return false;
    device->OpenLink(url);
    return true;
}

void GlobalController::MoreGames() { OpenLink(Constants::StoreURL); }

void GlobalController::ShowLeaderboard() {
    if (device && device->IsGameServicesSignedIn()) device->ShowLeaderboardScreen();
}

void GlobalController::LikePageInstagram(const MissionSuccessEvent* e) {
    if (e) e->Invoke(0);
}

void GlobalController::FollowTwitter(const MissionSuccessEvent* e) {
    if (e) e->Invoke(1);
}

void GlobalController::SubscribeYoutube(const MissionSuccessEvent* e) {
    if (e) e->Invoke(2);
}

void GlobalController::LikePageFacebook(const MissionSuccessEvent* e) {
    if (e) e->Invoke(3);
    OpenLink(Constants::FacebookPageURL);
}

void GlobalController::ShareScore(const std::function<void()>&) {}

float GlobalController::ScreenRatio() { return ScreenPixels.x / ScreenPixels.y; }

engine::Vector2 GlobalController::ScreenSize() {
    return {StageCameraSize * ScreenPixels.x * 2.0f / ScreenPixels.y, StageCameraSize * 2.0f};
}
