#pragma once
// The device services the app-wide controller asks for (haptics preparation, the store's
// review flow, links, the leaderboard), carried to the platform services. It registers itself
// with GlobalController::SetDevice while it lives; put it on the app-wide object before
// GlobalController so that haptics are prepared when that one is created (a later one
// prepares them itself).
#include <functional>
#include <string>

#include "engine/platform/ReviewService.h"
#include "engine/scene/Behaviour.h"
#include "game/flow/DeviceRequests.h"

class DeviceController : public engine::Behaviour, public DeviceRequests {
public:
    void PrepareHaptics() override;
    void RequestReviewFlow(std::function<void(bool ok)> done) override;
    void LaunchReviewFlow() override;
    void OpenLink(const std::string& url) override;
    bool IsGameServicesSignedIn() override;
    void ShowLeaderboardScreen() override;

    // A light selection-type haptic pulse (a hit by the player's own character).
    static void SelectionPulse();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ReviewInfo reviewInfo;  // from the last successful request
};
