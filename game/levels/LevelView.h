#pragma once
// The in-level screen as a game mode drives it: the title card, the role offer, the countdown,
// the clock, the caught count, the revive offer, the tutorial and the end's confetti. The
// interface (game/ui) implements it; a mode holds its screen as a LevelView and never names the
// screen's own class. The screens are made through the builders the interface sets in the run's
// registry (LevelViews), so that a mode builds its screen without including the interface.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "game/core/OneListener.h"

class SingleLevel;

class LevelView : public engine::Behaviour {
public:
    // Fills the title card (the icon may be empty) and fades it away.
    virtual void Intro(const engine::Sprite& icon, const std::string& gameTitle) = 0;
    // Puts the level's icon ("icon_factory", ...) on the title card.
    virtual void ShowGameIcon(const std::string& iconName) = 0;
    // Shows the role offer (after the title card when that is still up).
    virtual void ShowRoleOption() = 0;
    // The role is chosen: the offer goes and the countdown of startCountdown seconds runs.
    virtual void OnRoleSelected(int startCountdown) = 0;
    // Stops game time under the tutorial overlay until the first touch.
    virtual void ShowTuts() = 0;
    // Starts the level clock for `time` seconds of game time.
    virtual void StartClock(int time) = 0;
    virtual void UpdateHumanCaught(int numCaught) = 0;
    virtual void ShowRevivalOption() = 0;
    // Words the revive offer: what ended the level and what the video gives.
    virtual void SetReviveWords(const std::string& title, const std::string& hint) = 0;
    virtual void HideRevivalOption() = 0;
    // Shows or hides the clock and the touch controls together.
    virtual void SetActive(bool isActive) = 0;
    virtual void ShowConfetti() = 0;

    // What only some screens have (nothing by default).
    // The mini-map's picture (the mini-map camera's render target).
    virtual void ShowMiniMap(const std::shared_ptr<engine::Texture>& /*picture*/) {}
    // How many screen pixels across the mini-map's picture shows at the screen's present size,
    // so that its camera draws no more than are seen.
    virtual int MiniMapPixels() const { return 256; }
    // The drags of the pad that turns the player's view (null without one).
    virtual OneListener<engine::Vector2>* ViewDrags() { return nullptr; }
    // Makes the end's confetti in front of the game camera when the screen has none yet.
    virtual void PrepareConfetti() {}
    // The template of the warning a monster shows at the screen's edge (empty: none).
    virtual engine::Template ThreatIndicatorTemplate() const { return {}; }
};

// How each mode's screen is made: the interface sets these (LevelScreens::UseGameScreens()) in
// the run's registry (engine/core/Registry.h). Without them a mode plays without a screen.
struct LevelViews {
    using Builder = std::function<LevelView*(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent)>;
    Builder hideNSeek;
    Builder bloodyFactory;
};
