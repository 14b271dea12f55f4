#pragma once
// The in-level interface of a playable level, on its own canvas: the title card, the role
// offer, the countdown before play, the level clock with its fill and time-out banner, the
// caught-human dots, the tutorial overlay that stops game time until the first touch, the
// revive offer, and the touch area whose drags drive the floating joystick and the player.
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelView.h"

class SingleLevel;

class UISingleLevel : public LevelView {
public:
    engine::Ref<engine::CanvasGroup> gameCover;
    engine::Ref<engine::Image> gameIcon;
    // The glyph drawn on the title card's icon (optional), chosen by the level's icon name.
    engine::Ref<engine::Text> txtGameIcon;
    engine::Ref<engine::Text> txtGameTitle;
    engine::Ref<engine::Text> txtClock;
    engine::Ref<engine::Text> txtCountDown;
    engine::Ref<engine::Text> timeOutText;
    std::vector<engine::Ref<engine::GameObject>> tut;
    std::vector<engine::Ref<engine::CanvasScaler>> canvasScalers;
    engine::Ref<engine::GameObject> timer;
    engine::Ref<engine::Image> timeFill;
    // Receives touches only after the role choice.
    engine::Ref<engine::Image> touchPad;
    // Without it no touch input is forwarded.
    engine::Ref<engine::FloatingJoystick> joystick;
    engine::Ref<SingleLevel> theGame;
    engine::Ref<engine::CanvasGroup> canvasRevive;
    engine::Ref<engine::CanvasGroup> canvasRoleOption;
    engine::Ref<engine::GameObject> btnSkipRevive;
    // The revive offer's title and the line under it (optional; the level words them by role).
    engine::Ref<engine::Text> txtReviveTitle;
    engine::Ref<engine::Text> txtReviveHint;
    std::string sfxCountdown = "countdown";
    std::vector<engine::Ref<engine::GameObject>> humanCaughtDots;
    engine::Ref<engine::CanvasGroup> tutCanvas;
    engine::Ref<engine::ParticleSystem> eConfetti;
    engine::Ref<engine::GameObject> pads;

    engine::Ref<engine::Canvas> canvas;
    bool isLevelStarted = false;
    bool isTimeRunning = false;
    int stageDuration = 0;
    float seconds = 0.0f;
    // Hundredths of a second left in the current second and in the whole run.
    float miliseconds = 0.0f;
    float totalMiliseconds = 0.0f;
    int countdown = 0;
    bool isTutsHidden = false;

    // Fills the title card; with a title label it fades the label, then the card, away.
    void Intro(const engine::Sprite& icon, const std::string& gameTitle) override;
    // Puts the level's icon ("icon_factory", ...) on the title card; an unknown name is logged
    // and the card keeps its own icon.
    void ShowGameIcon(const std::string& iconName) override;
    // Shows the role offer; while the title card is up the offer waits for it to go.
    void ShowRoleOption() override;
    // True from Intro until the title card has faded away.
    bool IsIntroShowing() const { return introShowing; }
    // Hides the offer, opens the touch area and counts down from startCountdown (one second a step).
    void OnRoleSelected(int startCountdown) override;
    // Stops game time and shows the tutorial overlay.
    void ShowTuts() override;
    // Only the first call dismisses the overlay; game time restarts when its fade ends.
    void HideTuts();
    void ShowTut(int index);
    void HideTut(int index);
    // Starts the clock for `time` seconds of game time; a time-out banner still up goes.
    void StartClock(int time) override;
    void Stop();
    void UpdateHumanCaught(int numCaught) override;
    void ShowRevivalOption() override;
    // Words the revive offer: what ended the level and what the video gives.
    void SetReviveWords(const std::string& title, const std::string& hint) override;
    void HideRevivalOption() override;
    // Shows or hides the clock group and the touch controls together.
    void SetActive(bool isActive) override;
    void ShowConfetti() override;

    // The touch area's events (forwarded by UITouchArea).
    void OnTouchDown(engine::PointerEventData& event);
    void OnTouchBeginDrag(engine::PointerEventData& event);
    void OnTouchDrag(engine::PointerEventData& event);
    void OnTouchUp(engine::PointerEventData& event);

    // "TIME TO HIDE\n<size=200>N</size>".
    static std::string CountdownText(int number);

protected:
    void Start() override;
    void Update() override;
    // Lets the touch area take touches (after the role choice) or not.
    virtual void SetTouchPadReceives(bool receives);

private:
    void OnIntroEnded();
    bool introShowing = false;
    bool roleOfferWaiting = false;
    engine::Routine CoCountDown();
    engine::Routine CoShowSkip();
    void OnTimeUp();
    engine::Vector2 fittedScreen{0.0f};  // the screen the scalers were last matched for
};

// The hide-and-seek mode's interface: the same as every level's, and the monsters' warnings at
// the screen's edge (ThreatIndicator).
class UIHideNSeek : public UISingleLevel {
public:
    engine::Template ThreatIndicatorTemplate() const override;
};

// Sits on the touch area and hands its pointer events to the level interface.
class UITouchArea : public engine::Behaviour,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::BeginDragHandler,
                    public engine::DragHandler {
public:
    engine::Ref<UISingleLevel> owner;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
};

namespace LevelScreens {

// Builds the hide-and-seek interface of a level on its own canvas (under `parent`, may be null):
// role offer (hide, seek, hide faster for an ad), countdown, clock with a draining ring,
// one catch dot per human, revive offer with a late skip button, and the joystick touch area.
// `speedUp` is the speed factor the faster-hide offer gives.
UIHideNSeek* BuildHideNSeek(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent = nullptr);
// Sets the modes' screen builders (LevelViews) in the run's registry to BuildHideNSeek and
// BuildBloodyFactory, as the game builds its levels.
void UseGameScreens();

}  // namespace LevelScreens
