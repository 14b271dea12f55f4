#pragma once
// Drives a screenshot run through the real flow to a named moment: the home screen, the role
// offer, the hiding countdown, the hunt, a catch of the player's human, the revive offer, the
// result and the reward screen; the shop or the settings card, opened from the home screen; the
// pause card, opened by Escape during the hunt. Polled once per frame after the engine's step; it taps the
// home screen like a finger, picks the role through the level's own ChooseRole (as the offer's
// buttons do) and forces the catch and the end through the game's own operations.
#include <string>

namespace ScreenshotDirector {

// The moments a screenshot can show, in the order a level reaches them.
enum class Shot { Home, Offer, Countdown, Hunt, Catch, Revive, Result, Reward, Shop, Pause, Settings, RateUs };

// Parses "home", "offer", ...; false for an unknown name.
bool ParseShot(const std::string& name, Shot& shot);

struct Plan {
    Shot shot = Shot::Home;
    std::string role;  // "hide", "seek" or empty (a hider for the moments after the offer)
};

// Starts a run (resets the director's state).
void Begin(const Plan& plan);
// Called after every frame: advances the flow toward the moment; true once it is on screen.
bool Ready();
// What the director is waiting for, for the log when a run gives up.
const char* Waiting();

}  // namespace ScreenshotDirector
