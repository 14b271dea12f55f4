/*
 * Hands each request straight to the matching platform service, looked up at the time of the call.
 * The only state kept is the review information: RequestReviewFlow stores it and LaunchReviewFlow
 * passes it on, so the request has to succeed first.
 */
#include "game/services/DeviceController.h"

#include "engine/platform/Platform.h"
#include "game/flow/GlobalController.h"

void DeviceController::Awake() {
    if (gameObject().IsDestroyed()) return;
    GlobalController::SetDevice(this);
    if (GlobalController::Instance) PrepareHaptics();  // the app-wide controller came first
}

void DeviceController::OnDestroy() {
    // Leaves the registration alone if another device controller has taken it over.
    if (GlobalController::Device() == this) GlobalController::SetDevice(nullptr);
}

void DeviceController::PrepareHaptics() { engine::Platform::Current().Haptics().Prepare(); }

void DeviceController::SelectionPulse() {
    // The vibration setting.
    if (!GlobalController::IsHapticOn) return;
    engine::Platform::Current().Haptics().Pulse(engine::HapticPulse::Selection);
}

void DeviceController::RequestReviewFlow(std::function<void(bool ok)> done) {
    // The answer may come after this component is gone. The reference then yields null and nothing
    // is stored, but the caller's `done` still runs with the result.
    engine::Ref<DeviceController> self(this);
    engine::Platform::Current().Review().RequestReviewFlow(
        [self, done = std::move(done)](const engine::ReviewRequestResult& result) {
            if (DeviceController* live = self.Get(); live && result.ok) live->reviewInfo = result.info;
            if (done) done(result.ok);
        });
}

void DeviceController::LaunchReviewFlow() { engine::Platform::Current().Review().LaunchReviewFlow(reviewInfo); }

void DeviceController::OpenLink(const std::string& url) { engine::Platform::Current().Links().OpenLink(url); }

bool DeviceController::IsGameServicesSignedIn() { return engine::Platform::Current().Leaderboard().IsSignedIn(); }

void DeviceController::ShowLeaderboardScreen() { engine::Platform::Current().Leaderboard().ShowLeaderboard(); }
