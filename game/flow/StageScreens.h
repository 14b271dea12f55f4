#pragma once
// What the stage flow asks of the interface. The screen controller and the reward screen
// derive from these and live in the play scene; the stage flow finds them at creation. Each
// call with a callback runs it exactly once, when the screen is done.
#include <cstdint>
#include <functional>

#include "engine/scene/Behaviour.h"

class StageScreens : public engine::Behaviour {
public:
    // Shows "Level " and the number; noStartScreen skips the home screen.
    virtual void ShowNewLevel(int32_t level, bool noStartScreen) = 0;
    virtual void UpdateLevelProgress(float fraction) = 0;
    virtual void ShowInGameUI() = 0;
    // The result screen; a loss shows the replay button.
    virtual void ShowGameEnd(bool win) = 0;
    // Fades the result screen out and the cover in, then calls done.
    virtual void ClearResultScreen(std::function<void()> done) = 0;
    // The rate-us popup: calls exactly one of the two when it closes.
    virtual void ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive) = 0;
};

class RewardScreen : public engine::Behaviour {
public:
    virtual void SetUp(int32_t earn, int32_t earnX) = 0;
    virtual void Show() = 0;
    // Hides the screen, counts the shown coins up from Coin - add to Coin in 0.5 s of real
    // time, then calls done when it is set.
    virtual void UpdateCashAmount(int32_t add, std::function<void()> done) = 0;
};
