/*
 * Drives the play scene's interface from a level's start to its result: it switches and fades
 * canvas groups, writes the coin and level numbers and passes the sound switch on. The transitions
 * share one cover image. ClearResultScreen and ShowLevelBreak make it opaque and run their
 * callback behind it; ShowLevelBreak lowers it again itself, while ClearResultScreen leaves it up,
 * catching taps, until ShowNewLevel fades it. Widgets are held by references that may be empty,
 * and tween callbacks capture references instead of raw pointers, since a widget can be gone
 * before its tween ends.
 */
#include "game/ui/GameUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraController.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/levels/SingleLevel.h"
#include "game/services/SoundController.h"
#include "game/ui/TouchController.h"
#include "game/ui/UILevelProgress.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "game/ui/UiTweens.h"

using UiTweens::FadeGroup;
using UiTweens::SetReceives;

namespace {

// Switches a group at once, with no tween, and sets its input together with its alpha, so that an
// invisible group does not go on taking taps.
void Show(const engine::Ref<engine::CanvasGroup>& group, bool shown) {
    if (engine::CanvasGroup* g = group.Get()) g->Alpha = shown ? 1.0f : 0.0f;
    SetReceives(group, shown);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// The tween works on a whole colour, so the image's present red, green and blue are copied into
// the target and only alpha differs.
engine::Tween FadeImage(engine::Image& image, float alpha, float duration) {
    engine::Color to = image.GetColor();
    to.a = alpha;
    return UiTweens::ColorTo(image, to, duration);
}

}  // namespace

// True when the window is narrower in shape than the reference. With a 1080 by 1920 reference
// (0.5625), a 1080 by 2400 window (0.45) gives true. A height of zero on either side gives false,
// which also avoids the division.
bool GameUIController::IsUIMatchWidth() {
    engine::Vector2 screen = GlobalController::ScreenPixels;
    engine::Vector2 reference = GlobalController::FixedStageResolution;
    if (screen.y <= 0.0f || reference.y <= 0.0f) return false;
    return screen.x / screen.y < reference.x / reference.y;
}

void GameUIController::Awake() { Instance = this; }

void GameUIController::OnDestroy() {
    // Cleared only while it still points here, so a controller that has since taken over in its
    // own Awake stays registered.
    if (Instance == this) Instance.Reset();
}

void GameUIController::Start() {
    FitScreen();
    if (UIToggleSpriteSwap* toggle = tgSfx.Get()) toggle->SetIsOn(GlobalController::IsSoundOn);
    if (engine::Text* coins = txtCoin.Get())
        if (DataController* data = DataController::Instance.Get()) coins->SetText(std::to_string(data->Data.Coin));
}

void GameUIController::Update() {
    // A resized or turned window: the canvases and the safe margins follow its new shape.
    if (GlobalController::ScreenPixels != fittedScreen) FitScreen();
}

void GameUIController::FitScreen() {
    // Remembering the size is what keeps Update from fitting again each frame; it calls here only
    // when the window differs from this value.
    fittedScreen = GlobalController::ScreenPixels;
    ScreenFit::ApplyMatch(canvasScalers, fittedScreen);
    if (engine::UiSystem* system = engine::UiSystem::Current()) system->SetSafeInsets(ScreenFit::SafeInsetsFor(fittedScreen));
}

// Texts and groups change at once, while the cover still hides them if it was up. The touch pad
// and the tap hint are set only when the cover's fade ends, so they stay as they were when there
// is no cover.
void GameUIController::ShowNewLevel(int32_t level, bool noStartScreen) {
    Show(inGameUI, noStartScreen);
    Show(startUI, !noStartScreen);
    if (engine::Image* c = cover.Get()) {
        engine::Ref<GameUIController> self = this;
        FadeImage(*c, 0.0f, 0.2f).OnComplete([self, noStartScreen] {
            if (!self) return;
            if (engine::Image* image = self->cover.Get()) image->RaycastTarget = false;
            // roleOfferShown is read here, at the end of the fade, and not captured at the start,
            // so an offer made during those 0.2 seconds still keeps the pad and hint off.
            if (TouchController* pad = self->touchPad.Get())
                pad->gameObject().SetActive(!noStartScreen && !self->roleOfferShown);
            // A level that offers its roles already (it has hidden the hint) keeps it hidden.
            SetActive(self->tapToStart, !noStartScreen && !self->roleOfferShown);
        });
    }
    if (engine::Text* title = txtLevel.Get()) title->SetText("Level " + std::to_string(level));
    SetActive(resultLabel, false);
    if (engine::ParticleSystem* effect = eVictory.Get()) effect->Stop(true);
    Show(resultButtons, false);
    if (engine::Text* current = txtLevelCurrent.Get()) current->SetText(std::to_string(level));
    // Widened before adding, so the largest int32_t level, 2147483647, gives 2147483648 instead of
    // overflowing.
    if (engine::Text* next = txtLevelNext.Get()) next->SetText(std::to_string(static_cast<int64_t>(level) + 1));
}

void GameUIController::ShowInGameUI() {
    FadeGroup(inGameUI, 1.0f, 0.2f, true);
    FadeGroup(startUI, 0.0f, 0.1f, true);
    SetActive(tapToStart, false);
    if (UILevelProgress* progress = levelFillProgress.Get()) progress->SetProgress(0.0f, 0, 0.0f);
}

// Pops the label to 1.5 times its size and back while the number counts from the old value to the
// new. The callback runs when the count completes; without a label nothing starts and it is not
// called.
void GameUIController::UpdateCoin(int32_t previousValue, int32_t value, float duration, std::function<void()> callback) {
    engine::Text* label = txtCoin.Get();
    if (!label) return;
    engine::Transform& t = label->transform();
    // The count is tied to the label and the pop to its transform, so both are killed; otherwise
    // an earlier count would go on writing to the same label as the new one.
    engine::Tween::KillTarget(label);
    engine::Tweens::Kill(t);
    engine::Ref<engine::Text> ref = label;
    engine::Tweens::Scale(t, 1.5f, 0.05f).OnComplete([ref] {
        if (ref) engine::Tweens::Scale(ref->transform(), 1.0f, 0.25f);
    });
    engine::Tween::Value(static_cast<float>(previousValue), static_cast<float>(value), duration,
                         [ref](float v) {
                             // Rounds to the nearest coin: 14.6 shows as 15, where a plain cast
                             // would show 14.
                             if (ref) ref->SetText(std::to_string(static_cast<int32_t>(std::lround(v))));
                         })
        .SetTarget(label)
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void GameUIController::ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive) {
    UIRateUs* popup = rateUI.Get();
    if (!popup) return;
    // The callbacks are in place before the popup opens. With no popup, neither is kept or run.
    popup->OnClose = std::move(onClose);
    popup->OnRatePositive = std::move(onRatePositive);
    popup->Show();
}

void GameUIController::ToggleSound(bool) {
    // The setting changes first because effects and music starts read it; Mute or Unmute then
    // brings the sound controller in line.
    GlobalController::IsSoundOn = !GlobalController::IsSoundOn;
    if (SoundController* sound = SoundController::Instance.Get()) {
        if (GlobalController::IsSoundOn)
            sound->Unmute();
        else
            sound->Mute();
    }
    (void)GlobalController::SaveSetting("IsSoundOn", GlobalController::IsSoundOn ? 1 : 0);
}

// Shows the shop badge when an unlocked skin or headset has an ID that the saved list lacks: with
// items 1, 2 and 3 unlocked and 1 and 2 saved, item 3 lights it. Without the catalogue or the save
// data the badge is hidden.
void GameUIController::UpdateShopNoti() {
    bool show = false;
    AssetController* catalog = AssetController::Instance.Get();
    DataController* data = DataController::Instance.Get();
    if (catalog && data) {
        auto missing = [](const std::vector<ShopItemData*>& items, const std::vector<int32_t>& known) {
            for (const ShopItemData* item : items) {
                if (!item || !item->IsUnlocked()) continue;
                if (std::find(known.begin(), known.end(), item->ID) == known.end()) return true;
            }
            return false;
        };
        show = missing(catalog->ListSkinItemData, data->Data.SkinIDs) ||
               missing(catalog->ListHeadsetItemData, data->Data.HeadsetIDs);
    }
    SetActive(shopNoti, show);
}

void GameUIController::UpdateLevelProgress(float progress) {
    if (UILevelProgress* bar = levelFillProgress.Get()) bar->SetProgress(progress, 0, 0.2f);
}

// Runs the callback while the cover is fully opaque, so whatever it changes is not seen, then
// fades back. Taps are blocked from the first frame until the second fade ends. Without a cover
// the callback runs immediately.
void GameUIController::ShowLevelBreak(std::function<void()> callback) {
    engine::Image* c = cover.Get();
    if (!c) {
        if (callback) callback();
        return;
    }
    c->RaycastTarget = true;
    engine::Ref<engine::Image> ref = c;
    FadeImage(*c, 1.0f, 0.2f).OnComplete([ref, callback = std::move(callback)] {
        if (callback) callback();
        // Checked again after the callback, which may have destroyed the cover.
        if (!ref) return;
        FadeImage(*ref, 0.0f, 0.2f).OnComplete([ref] {
            if (ref) ref->RaycastTarget = false;
        });
    });
}

void GameUIController::ShowGameEnd(bool win) {
    if (win)
        if (engine::ParticleSystem* effect = eVictory.Get()) {
            // The confetti's colours are sibling systems of the first.
            engine::Transform* group = effect->transform().Parent();
            std::vector<engine::ParticleSystem*> colours;
            if (group) group->gameObject().GetComponentsInChildren(colours);
            // With no parent, or no systems found under it, the one known effect still plays.
            if (colours.empty()) colours.push_back(effect);
            for (engine::ParticleSystem* colour : colours) colour->Play();
        }
    // A short sting for a loss, with a little shake. The win's fanfare is the stage flow's own
    // (played once, when it saves the won level).
    if (!win) {
        if (SoundController* sound = SoundController::Instance.Get()) sound->PlaySingle("lose", 1.0f, false, 1.0f);
        if (CameraController* rig = CameraController::Instance()) rig->Shake();
    }
    // A loss drains the scene of colour (the result screen keeps its own).
    if (!win) engine::RenderSystem::Current().FadeToGrey(1.0f, 0.5f);
    SetActive(resultLabel, true);
    if (engine::Image* dim = resultCover.Get()) {
        dim->gameObject().SetActive(true);
        FadeImage(*dim, 0.25f, 0.2f);
    }
    if (engine::Image* art = resultWin.Get()) art->gameObject().SetActive(win);
    if (engine::Image* art = resultFail.Get()) {
        art->gameObject().SetActive(!win);
        // These defaults stand when there is no level, no player or another kind of level, and
        // lead to "CAUGHT!".
        CharacterRole role = CharacterRole::None;
        GameMode mode = GameMode::HideNSeek;
        if (LevelController* levels = LevelController::Instance())
            if (SingleLevel* level = dynamic_cast<SingleLevel*>(levels->Level.Get())) {
                mode = level->Mode;
                if (HyperCharacter* player = level->Player.Get()) role = player->Role;
            }
        // The lookup is by name: it must match the "Words" child that BuildResult puts on each
        // banner.
        if (engine::Transform* words = art->transform().FindDeep("Words"))
            if (auto* text = words->gameObject().GetComponent<engine::Text>()) text->SetText(FailWords(role, mode));
    }
    // A loss offers only the replay button; after a win neither button is active, though their
    // group still fades in.
    SetActive(btnNext, false);
    SetActive(btnReplay, !win);
    FadeGroup(resultButtons, 1.0f, 0.2f, false);
}

// The role is tested before the mode, so a Seek or Killer player reads "TIME'S UP!" even in
// BloodyFactory.
const char* GameUIController::FailWords(CharacterRole role, GameMode mode) {
    if (role == CharacterRole::Seek || role == CharacterRole::Killer) return "TIME'S UP!";
    // The factory's killers strike dead; nobody is caged there.
    return mode == GameMode::BloodyFactory ? "KILLED!" : "CAUGHT!";
}

void GameUIController::ClearResultScreen(std::function<void()> done) {
    engine::RenderSystem::Current().FadeToGrey(0.0f, 0.2f);
    if (engine::Image* dim = resultCover.Get()) FadeImage(*dim, 0.0f, 0.2f);
    if (engine::ParticleSystem* effect = eVictory.Get()) effect->Stop(true);
    // Input goes off at once, although the buttons stay visible through the delay, so a second
    // press cannot land. They are gone after 0.4 seconds, before the cover closes at 0.5.
    SetReceives(resultButtons, false);
    if (engine::CanvasGroup* buttons = resultButtons.Get()) UiTweens::Fade(*buttons, 0.0f, 0.2f).SetDelay(0.2f);
    engine::Image* c = cover.Get();
    if (!c) {
        if (done) done();
        return;
    }
    c->RaycastTarget = true;
    // The result label is not touched here; it stays until ShowNewLevel hides it behind the closed
    // cover.
    FadeImage(*c, 1.0f, 0.5f).OnComplete([done = std::move(done)] {
        if (done) done();
    });
}
