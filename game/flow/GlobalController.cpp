/*
 * Holds the app-wide state and passes the game's requests on to the service controllers that have
 * registered themselves. Each request looks its service up afresh, so a controller may come or go
 * during the run; without one, the request does nothing beyond a possible warning. ResetStatics
 * belongs to the start of a new engine, before the scenes are built. Awake then publishes this
 * object through Instance and DataRequests, and OnDestroy withdraws both.
 */
#include "game/flow/GlobalController.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/Constants.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/DontDestroyController.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"

namespace {
// The service controllers on the app-wide object, which name themselves here when they wake;
// kept in the run's context, so a fresh one starts with none.
struct Services {
    // Plain pointers that are not owned here: a controller has to set its entry back to null
    // before it goes away.
    AdsRequests* ads = nullptr;
    DeviceRequests* device = nullptr;
    AnalyticsRequests* analytics = nullptr;
    SoundRequests* sound = nullptr;
};
Services& Linked() { return engine::RunState::Get<Services>(); }
}  // namespace

void GlobalController::ResetStatics() {
    // The controllers of the flow and the data: handles, which read empty anyway once their
    // objects are gone; emptied here too so that a new engine starts from nothing. The
    // controllers of higher layers are handles to objects of the ended engine's scenes, which
    // never read live again.
    Instance.Reset();
    DontDestroyController::Instance.Reset();
    StageController::Instance.Reset();
    LevelController::SetInstance(nullptr);
    DataController::Instance.Reset();
    AssetController::Instance.Reset();
    ScreenResolution = {1080, 1920};
    StageCameraSize = 5;
    FixedStageResolution = {1080, 1920};
    // These seven values repeat the initialisers in SavedSettings; a changed default has to be
    // changed in both places.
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
    Linked() = Services{};
    DataRequests::SetApp(nullptr);
}

void GlobalController::SetAds(AdsRequests* value) { Linked().ads = value; }
AdsRequests* GlobalController::Ads() { return Linked().ads; }
void GlobalController::SetDevice(DeviceRequests* value) { Linked().device = value; }
DeviceRequests* GlobalController::Device() { return Linked().device; }
void GlobalController::SetAnalytics(AnalyticsRequests* value) { Linked().analytics = value; }
AnalyticsRequests* GlobalController::Analytics() { return Linked().analytics; }
void GlobalController::SetSound(SoundRequests* value) { Linked().sound = value; }
SoundRequests* GlobalController::Sound() { return Linked().sound; }

// Relies on the order in which the splash scene adds components: DontDestroyController comes first
// and can mark a duplicate, and the added app parts come before this one, so the device adapter
// can already be registered.
void GlobalController::Awake() {
    if (gameObject().IsDestroyed()) return;  // a duplicate app-wide object, already on its way out
    Instance = this;
    DataRequests::SetApp(this);
    // Copied once, so settings loaded after this point do not change the switch here.
    ForTesting = GameSettings::Current().ForTesting;
    if (engine::Engine* current = engine::Engine::Current())
        current->System<engine::TweenManager>().SetCapacity(2000);
    // The frame rate is capped at 60 by the program's frame loop.
    if (Device()) Device()->PrepareHaptics();
    StartSceneName = "Game";
}

// The comparisons with this keep a dying duplicate from withdrawing the registration of the object
// that is still in use.
void GlobalController::OnDestroy() {
    if (Instance == this) Instance.Reset();
    if (DataRequests::App() == this) DataRequests::SetApp(nullptr);
}

namespace {
// Covers banners and interstitials only. Before the data controller exists, the testing switch
// alone decides.
bool AdsBlocked(const GlobalController& controller) {
    DataController* data = DataController::Instance.Get();
    return (data && data->Stats.NoAds) || controller.ForTesting;
}
}  // namespace

void GlobalController::ShowBanner() {
    if (AdsBlocked(*this)) return;
    if (Ads()) Ads()->ShowBanner();
}

// Not held back by AdsBlocked, so a banner already on screen can still be removed once NoAds is
// set.
void GlobalController::HideBanner() {
    if (Ads()) Ads()->HideBanner();
}

void GlobalController::ShowInterstitial() {
    if (AdsBlocked(*this)) return;
    if (Ads()) Ads()->ShowInter();
}

// With the testing switch on, the reward is granted at once, before this returns; otherwise it
// comes later or not at all. NoAds is not consulted, and without an ads controller the callback is
// dropped.
void GlobalController::ShowRewardedVideo(std::function<void()> callback) {
    if (ForTesting) {
        if (callback) callback();
        return;
    }
    if (!Ads()) {
        engine::Log::Warning("no ads controller: the rewarded video is not shown");
        return;
    }
    Ads()->ShowRewarded(std::move(callback));
}

void GlobalController::RateGame() {
    IsRated = true;
    (void)SaveSetting("RateGame", 1);
    if (!Device()) return;
    // The answer arrives later, when the adapter may have unregistered, so Device() is looked up
    // again instead of being captured.
    Device()->RequestReviewFlow([](bool ok) {
        if (ok && Device()) Device()->LaunchReviewFlow();
    });
}

// Flushes on every call, so the value does not wait for a later save; the result is that of the
// flush.
bool GlobalController::SaveSetting(const char* key, int32_t value) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(key, value);
    return store.Flush();
}

// True means the link was handed to the device, not that a page opened.
bool GlobalController::OpenLink(const std::string& url) {
    if (!GameSettings::IsAllowedLink(url)) {
        engine::Log::Warning("refused to open \"{}\": not an http(s) link", url);
        return false;
    }
    if (!Device()) return false;
    Device()->OpenLink(url);
    return true;
}

void GlobalController::MoreGames() { OpenLink(Constants::StoreURL()); }

void GlobalController::ShowLeaderboard() {
    if (Device() && Device()->IsGameServicesSignedIn()) Device()->ShowLeaderboardScreen();
}

// The four mission methods differ in the number they pass to the event, 0 to 3 in the order below;
// a null event is skipped.
void GlobalController::LikePageInstagram(const MissionSuccessEvent* e) {
    if (e) e->Invoke(0);
}

void GlobalController::FollowTwitter(const MissionSuccessEvent* e) {
    if (e) e->Invoke(1);
}

void GlobalController::SubscribeYoutube(const MissionSuccessEvent* e) {
    if (e) e->Invoke(2);
}

// The event fires before the link is tried, so it does not depend on the page opening.
void GlobalController::LikePageFacebook(const MissionSuccessEvent* e) {
    if (e) e->Invoke(3);
    OpenLink(Constants::FacebookPageURL());
}

void GlobalController::ShareScore(const std::function<void()>&) {}

float GlobalController::ScreenRatio() { return ScreenPixels.x / ScreenPixels.y; }

// World units: the camera size is half the visible height. Size 5 on 1080 x 1920 pixels gives a
// height of 10 and a width of 5 x 1080 x 2 / 1920 = 5.625.
engine::Vector2 GlobalController::ScreenSize() {
    return {StageCameraSize * ScreenPixels.x * 2.0f / ScreenPixels.y, StageCameraSize * 2.0f};
}
