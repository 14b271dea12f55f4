#pragma once
// What the game asks of the ads controller: the banner, interstitials and rewarded videos.
// The ads controller implements it and registers itself with GlobalController::SetAds while
// it lives; GlobalController's entry points are the only callers.
#include <functional>

class AdsRequests {
public:
    virtual ~AdsRequests() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInter() = 0;
    // Shows a rewarded video; onReward runs (on the main thread) when its reward is granted,
    // and never when the video fails or is closed early.
    virtual void ShowRewarded(std::function<void()> onReward) = 0;
};
