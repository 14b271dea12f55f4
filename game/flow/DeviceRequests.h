#pragma once
// What the game asks of the device outside the ads: haptics preparation, the store's in-app
// review, opening a link, the game-services leaderboard. A platform adapter implements it and
// registers itself with GlobalController::SetDevice while it lives.
#include <functional>
#include <string>

class DeviceRequests {
public:
    virtual ~DeviceRequests() = default;
    virtual void PrepareHaptics() = 0;
    // Asks the review service for a review flow; done(ok) runs later on the main thread.
    virtual void RequestReviewFlow(std::function<void(bool ok)> done) = 0;
    // Launches the flow that the last successful request returned (not awaited).
    virtual void LaunchReviewFlow() = 0;
    // Opens an http(s) link with the browser or store app (never through a shell).
    virtual void OpenLink(const std::string& url) = 0;
    virtual bool IsGameServicesSignedIn() = 0;
    virtual void ShowLeaderboardScreen() = 0;
};
