#pragma once
// Pausing a level: Escape (the phone's Back), the pause button, or the window losing its focus
// (another window, minimised, the app sent to the background) during a level stops game time
// (engine::Time::SetPaused: physics, game-time routines and tweens, animation and the level
// clock stand still; the time scale is left alone) and the game's sounds, and shows the pause
// card: resume, the sound, music and vibration switches, restart the level, home. Resume (its
// button, Escape again) lets time run on from where it stood. The controller also opens and
// closes the home screen's settings card (gear button; Escape closes it). Escape also closes the
// shop, as its close button does.
#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include <vector>

class SettingsCard;
class UIButton;

class PauseMenu : public engine::Behaviour {
public:
    // The live menu (empty before the play scene has built one).
    static inline engine::Ref<PauseMenu> Instance;

    // The pause card with its modal backdrop.
    engine::Ref<engine::CanvasGroup> card;
    // The pause card's switches and the home screen's settings card.
    engine::Ref<SettingsCard> pauseSettings;
    engine::Ref<SettingsCard> homeSettings;
    // The in-level pause button (shown while a level can be paused).
    engine::Ref<engine::GameObject> pauseButton;
    // The home screen's gear button.
    engine::Ref<engine::GameObject> settingsButton;

    // True while a level is being played (after the role choice, before its end, not while
    // the revive offer stands): the moments a pause can begin.
    static bool CanPause();
    bool IsPaused() const { return paused; }
    // Stops game time and the sounds and shows the card; nothing when already paused or when
    // CanPause is false.
    void Pause();
    // Hides the card and lets time and the sounds run on; nothing when not paused.
    void Resume();
    // Resume, then replay the level / go back to the home screen of the same level (once).
    void RestartLevel();
    void GoHome();
    void OpenSettings();
    void CloseSettings();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool paused = false;
    bool leaving = false;
};

namespace PauseScreens {

// Builds the pause card, the pause button, the home screen's gear button and its settings card
// on a canvas of their own, above the level's interface and the shop and under the cover; its
// scaler is added to `scalers` so that it fits the screen like the others. Returns the menu.
PauseMenu* Build(std::vector<engine::Ref<engine::CanvasScaler>>& scalers, engine::GameObject* parent = nullptr);

}  // namespace PauseScreens
