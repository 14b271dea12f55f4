/*
 * Creates the desktop services from the loaded settings, drives them from OnUpdate and takes them
 * down in a fixed order. The worker exists before the services and goes after them, since
 * analytics and remote configuration hold references to it. Callers reach the services through
 * Current, which needs a running engine.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Assert.h"
#include "engine/core/Paths.h"
#include "engine/platform/DesktopAds.h"
#include "engine/platform/DesktopAdsView.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopHaptics.h"
#include "engine/platform/DesktopRemoteConfig.h"
#include "engine/platform/DesktopReview.h"

namespace engine {

Platform::Platform(Engine& engine)
    : settings(LoadPlatformSettings(Paths::DataDir(), Paths::AssetsDir())), worker(std::make_unique<WorkerThread>()) {
    const bool headless = engine.Headless();
    // A copy, so the headless change below leaves the loaded settings as they were.
    DesktopAdsSettings adsSettings = settings.desktopAds;
    // Headless, nobody taps the close button: the card closes itself after its countdown.
    if (headless && adsSettings.autoCloseSeconds < 0.0) adsSettings.autoCloseSeconds = 1.0;
    const auto& dataDir = Paths::DataDir();
    ads = std::make_unique<DesktopAds>(adsSettings);
    analytics = std::make_unique<DesktopAnalytics>(dataDir / "analytics.jsonl", *worker, settings.analyticsDependencies);
    remoteConfig = std::make_unique<DesktopRemoteConfig>(dataDir / "remote_config.json", *worker);
    attribution = std::make_unique<DesktopAttribution>(dataDir / "attribution.jsonl");
    // Headless runs open no haptic device, and the links below are logged instead of launched.
    haptics = std::make_unique<DesktopHaptics>(!headless);
    review = std::make_unique<DesktopReview>(settings.reviewAnswerSeconds, settings.reviewRequestsFail);
    links = std::make_unique<DesktopLinks>(!headless);
    leaderboard = std::make_unique<DesktopLeaderboard>();
}

Platform::~Platform() {
    // Background jobs refer to the services: let them finish before anything goes.
    worker->WaitIdle();
    // Reset by hand, so the order does not depend on how the members are declared; the worker
    // comes last because services still refer to it.
    ads.reset();
    analytics.reset();
    remoteConfig.reset();
    attribution.reset();
    haptics.reset();
    review.reset();
    links.reset();
    leaderboard.reset();
    worker.reset();
}

Platform& Platform::Current() {
    Engine* engine = Engine::Current();
    HH_ASSERT(engine != nullptr, "platform services need a running engine");
    return engine->System<Platform>();
}

DesktopAdsView* Platform::AdsView() const { return adsView.Get(); }

void Platform::OnUpdate(Engine& engine) {
    // One reading serves all the pumps, so they agree on the time within an update.
    const double realTime = engine.GetClock().unscaledTime;
    ads->Pump(realTime);
    analytics->Pump(realTime);
    review->Pump(realTime);
    // After the pumps, so main-thread work they post runs in this same update.
    mainThread.Drain();
    // The desktop ads draw themselves once there is something to show.
    if (auto* desktop = dynamic_cast<DesktopAds*>(ads.get())) {
        // The view is created only when a card or banner first exists. An existing view is pointed
        // at the current ads object if that has changed, so it does not keep reading the old one.
        if (!adsView && (desktop->Card() || desktop->VisibleBanner())) adsView = DesktopAdsView::Create(*desktop);
        else if (adsView && adsView->Ads != desktop) adsView->Ads = desktop;
    }
}

}  // namespace engine
