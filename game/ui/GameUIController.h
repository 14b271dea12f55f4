#pragma once
// The screens of the play scene: the home screen with the level title and the tap-to-start
// area, the in-game overlay with the level progress bar, the result screen, the full-screen
// cover that fades between them, the coin counter, the sound toggle, the shop badge and the
// rate-us popup. The stage flow calls it at fixed points of a level; it only shows things.
#include <functional>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterTypes.h"
#include "game/flow/StageScreens.h"
#include "game/levels/SingleLevel.h"

class TouchController;
class UILevelProgress;
class UIRateUs;
class UIToggleSpriteSwap;

class GameUIController : public StageScreens {
public:
    static inline engine::Ref<GameUIController> Instance;

    std::vector<engine::Ref<engine::CanvasScaler>> canvasScalers;
    // Catches touches while in use.
    engine::Ref<engine::Image> cover;
    engine::Ref<TouchController> touchPad;
    engine::Ref<engine::GameObject> tapToStart;
    engine::Ref<engine::GameObject> shopNoti;
    engine::Ref<engine::CanvasGroup> startUI;
    engine::Ref<UILevelProgress> levelFillProgress;
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::Text> txtLevelCurrent;
    engine::Ref<engine::Text> txtLevelNext;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::CanvasGroup> inGameUI;
    engine::Ref<UIRateUs> rateUI;
    engine::Ref<UIToggleSpriteSwap> tgSfx;
    engine::Ref<engine::Image> resultCover;
    engine::Ref<engine::GameObject> resultLabel;
    engine::Ref<engine::CanvasGroup> resultButtons;
    engine::Ref<engine::GameObject> btnNext;
    engine::Ref<engine::GameObject> btnReplay;
    engine::Ref<engine::Image> resultWin;
    engine::Ref<engine::Image> resultFail;
    engine::Ref<engine::ParticleSystem> eVictory;
    // Set by a level that shows its role offer, which replaces the tap-to-start hint.
    bool roleOfferShown = false;

    // True when the screen is narrower than the 1080 x 1920 reference (width / height < 0.5625).
    static bool IsUIMatchWidth();
    // The loss banner's words for the player's role in the level's mode: a hider is caught (in
    // the killer mode, killed), a seeker or a killer runs out of time (no role yet: a hider's).
    static const char* FailWords(CharacterRole role, GameMode mode = GameMode::HideNSeek);

    void ShowNewLevel(int32_t level, bool noStartScreen) override;
    void ShowInGameUI() override;
    // Pops the coin label and counts it from previousValue to value over `duration` seconds.
    void UpdateCoin(int32_t previousValue, int32_t value, float duration, std::function<void()> callback = {});
    void ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive) override;
    // Flips the sound setting (the argument is not consulted) and stores "IsSoundOn".
    void ToggleSound(bool isOn);
    // Shows the badge when an unlocked item is missing from the saved known IDs.
    void UpdateShopNoti();
    void UpdateLevelProgress(float progress) override;
    void ShowLevelBreak(std::function<void()> callback);
    void ShowGameEnd(bool win) override;
    void ClearResultScreen(std::function<void()> done) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Matches the canvases and sets the safe margins for GlobalController::ScreenPixels.
    void FitScreen();
    engine::Vector2 fittedScreen{0.0f};
};

namespace GameScreens {

// Builds the play scene's interface canvas with every screen wired to a GameUIController and
// a reward screen; returns the controller.
GameUIController* Build(engine::GameObject* parent = nullptr);

}  // namespace GameScreens
