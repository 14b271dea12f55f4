#include "game/ui/PauseMenu.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/characters/HyperCharacter.h"
#include "game/levels/BloodyFactory.h"
#include "game/levels/HideNSeek.h"
#include "game/levels/SingleLevel.h"
#include "game/services/SoundController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/SettingsCard.h"
#include "game/ui/Shop.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UIButton.h"
#include "game/ui/UISingleLevel.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTweens.h"

using engine::Color;
using engine::RectTransform;
using namespace UiKit;

namespace {

SingleLevel* Level() {
    LevelController* loader = LevelController::Instance();
    return loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
}

// The revive offer stops the game itself and waits for its own answer.
bool ReviveOfferShown(const SingleLevel& level) {
    auto shown = [](const UISingleLevel& ui) {
        const engine::CanvasGroup* offer = ui.canvasRevive.Get();
        return offer && offer->gameObject().ActiveInHierarchy() && offer->Alpha > 0.0f;
    };
    // The mode's own interface, without a search of the scene (this runs every frame).
    const UISingleLevel* own = dynamic_cast<const UISingleLevel*>(level.ui.Get());
    if (own && own->theGame.Get() == &level) return shown(*own);
    for (UISingleLevel* ui : engine::FindObjectsOfType<UISingleLevel>(false))
        if (ui->theGame.Get() == &level && shown(*ui)) return true;
    return false;
}

void PauseAudio(bool pause) {
    SoundController* sound = SoundController::Instance.Get();
    if (!sound) return;
    if (pause)
        sound->PauseSounds();
    else
        sound->UnpauseSounds();
    if (engine::AudioSource* music = sound->musicSource.Get()) {
        if (pause && music->IsPlaying()) music->Pause();
        if (!pause && music->IsPaused()) music->UnPause();
    }
}

}  // namespace

void PauseMenu::Awake() { Instance = this; }

void PauseMenu::OnDestroy() {
    // A scene that goes while paused must not leave the next one frozen.
    if (paused) engine::Time::SetPaused(false);
    if (Instance == this) Instance.Reset();
}

bool PauseMenu::CanPause() {
    const StageController* stage = StageController::Instance.Get();
    if (!stage || stage->CurrentStage != StageScreen::InGame || stage->IsOver) return false;
    const SingleLevel* level = Level();
    return level && level->Player && !ReviveOfferShown(*level);
}

void PauseMenu::Pause() {
    if (paused || leaving || !CanPause()) return;
    paused = true;
    engine::Time::SetPaused(true);
    // The stick lets go: a finger lifted while another window had the focus never says so, and
    // the character must not walk on by itself after the pause. A finger still down steers
    // again with its next move.
    if (SingleLevel* level = Level()) level->HandleJoystickRelease();
    PauseAudio(true);
    if (SettingsCard* settings = pauseSettings.Get()) settings->Refresh();
    if (engine::CanvasGroup* c = card.Get()) c->gameObject().SetActive(true);
    UiTweens::FadeGroup(card, 1.0f, 0.15f, true);
}

void PauseMenu::Resume() {
    if (!paused) return;
    paused = false;
    engine::Time::SetPaused(false);
    PauseAudio(false);
    UiTweens::SetReceives(card, false);
    UiTweens::FadeGroup(card, 0.0f, 0.15f, true);
}

void PauseMenu::RestartLevel() {
    if (!paused || leaving) return;
    leaving = true;
    Resume();
    if (StageController* stage = StageController::Instance.Get()) stage->Restart();
}

void PauseMenu::GoHome() {
    if (!paused || leaving) return;
    leaving = true;
    Resume();
    // The same level again from its home screen (nothing is counted or advanced).
    if (StageController* stage = StageController::Instance.Get()) stage->NextLevel();
}

void PauseMenu::OpenSettings() {
    SettingsCard* settings = homeSettings.Get();
    const StageController* stage = StageController::Instance.Get();
    if (!settings || settings->IsShown() || !stage || stage->CurrentStage != StageScreen::Home) return;
    settings->Show();
}

void PauseMenu::CloseSettings() {
    if (SettingsCard* settings = homeSettings.Get(); settings && settings->IsShown()) settings->Hide();
}

void PauseMenu::Update() {
    const bool can = CanPause();
    if (engine::GameObject* button = pauseButton.Get(); button && button->ActiveSelf() != (can && !paused))
        button->SetActive(can && !paused);
    if (engine::GameObject* gear = settingsButton.Get()) {
        // With the home screen, once the cover has lifted from it.
        const StageController* stage = StageController::Instance.Get();
        const GameUIController* screens = GameUIController::Instance.Get();
        const engine::CanvasGroup* homeScreen = screens ? screens->startUI.Get() : nullptr;
        const engine::Image* cover = screens ? screens->cover.Get() : nullptr;
        const bool home = stage && stage->CurrentStage == StageScreen::Home && homeScreen && homeScreen->Alpha > 0.5f &&
                          (!cover || !cover->RaycastTarget);
        if (gear->ActiveSelf() != home) gear->SetActive(home);
        if (!home) CloseSettings();
    }
    engine::Engine* engine = engine::Engine::Current();
    engine::InputSystem* input = engine ? engine->FindSystem<engine::InputSystem>() : nullptr;
    if (!input) return;
    if (input->FocusLost() && !paused) Pause();
    if (input->GetKeyDown(engine::Key::Escape)) {
        SettingsCard* settings = homeSettings.Get();
        // The topmost thing goes first: the pause card, the settings card, the shop.
        Shop* shop = engine::FindObjectOfType<Shop>();
        if (paused)
            Resume();
        else if (settings && settings->IsShown())
            CloseSettings();
        else if (shop && shop->canvasGroup && shop->canvasGroup->BlocksRaycasts)
            shop->Hide();
        else
            Pause();
    }
}

namespace PauseScreens {

namespace {

template <typename F>
void OnPress(UIButton& button, const engine::Ref<PauseMenu>& menu, F action) {
    button.onPress.AddListener([menu, action] {
        if (PauseMenu* m = menu.Get()) action(*m);
    });
}

void BuildPauseCard(RectTransform& root, PauseMenu& menu) {
    engine::Ref<PauseMenu> ref = &menu;
    RectTransform& backdrop = Full(root, "PauseCard");
    menu.card = &HiddenGroup(backdrop);
    AddImage(backdrop, Color(0.1f, 0.07f, 0.2f, 0.6f));  // modal: a tap beside the card does nothing
    RectTransform& card = Card(backdrop, "Card", {0.5f, 0.5f}, {0, 20}, {860, 1260});
    RectTransform& title = At(card, "Title", {0.5f, 1}, {0, -110}, {800, 130});
    AddText(title, "PAUSED", 110, "Display", Palette::Sky, 7.0f, Palette::SkyDark);
    auto* settings = backdrop.gameObject().AddComponent<SettingsCard>();
    SettingsRows::Build(card, *settings, 280.0f, 160.0f);
    menu.pauseSettings = settings;
    UIButton& resume = BigButton(card, "Resume", {0.5f, 0}, {0, 370}, {640, 170}, Palette::Green, Palette::GreenDark,
                                 "RESUME", Icons::Play);
    OnPress(resume, ref, [](PauseMenu& m) { m.Resume(); });
    UIButton& restart = BigButton(card, "Restart", {0.5f, 0}, {-175, 150}, {330, 150}, Palette::Yellow,
                                  Palette::YellowDark, "RESTART", 0);
    OnPress(restart, ref, [](PauseMenu& m) { m.RestartLevel(); });
    UIButton& home = BigButton(card, "Home", {0.5f, 0}, {175, 150}, {330, 150}, Palette::Sky, Palette::SkyDark, "HOME",
                               0);
    OnPress(home, ref, [](PauseMenu& m) { m.GoHome(); });
    backdrop.gameObject().SetActive(false);
}

void BuildSettingsCard(RectTransform& root, PauseMenu& menu) {
    engine::Ref<PauseMenu> ref = &menu;
    RectTransform& backdrop = Full(root, "SettingsCard");
    auto* settings = backdrop.gameObject().AddComponent<SettingsCard>();
    settings->group = &HiddenGroup(backdrop);
    // A tap beside the card closes it.
    AddImage(backdrop, Color(0.1f, 0.07f, 0.2f, 0.6f));
    auto* outside = backdrop.gameObject().AddComponent<UIButton>();
    outside->soundOn = false;
    OnPress(*outside, ref, [](PauseMenu& m) { m.CloseSettings(); });
    RectTransform& card = Card(backdrop, "Card", {0.5f, 0.5f}, {0, 40}, {860, 960});
    AddImage(Full(card, "Catch"), Color::Clear());  // a tap on the card itself is not "beside"
    RectTransform& title = At(card, "Title", {0.5f, 1}, {0, -110}, {700, 130});
    AddText(title, "SETTINGS", 100, "Display", Palette::Sky, 7.0f, Palette::SkyDark);
    SettingsRows::Build(card, *settings, 280.0f, 160.0f);
    UIButton& done = BigButton(card, "Done", {0.5f, 0}, {0, 135}, {460, 150}, Palette::Green, Palette::GreenDark, "OK");
    OnPress(done, ref, [](PauseMenu& m) { m.CloseSettings(); });
    UIButton& close = RoundButton(card, "Close", {1, 1}, {-30, -30}, Icons::Close, Palette::Ink, 120.0f);
    OnPress(close, ref, [](PauseMenu& m) { m.CloseSettings(); });
    menu.homeSettings = settings;
    backdrop.gameObject().SetActive(false);
}

}  // namespace

PauseMenu* Build(std::vector<engine::Ref<engine::CanvasScaler>>& scalers, engine::GameObject* parent) {
    engine::BuildBatch batch;
    RectTransform& root = engine::CreateUiObject("PauseCanvas", parent);
    scalers.push_back(root.gameObject().AddComponent<engine::CanvasScaler>());
    root.gameObject().AddComponent<engine::Canvas>()->SortOrder = 40;
    auto* menu = root.gameObject().AddComponent<PauseMenu>();
    engine::Ref<PauseMenu> ref = menu;

    // The pause button, in the top left corner under the sound switch, during a level.
    UIButton& pause = RoundButton(root, "PauseButton", {0, 1}, {110, -280}, Icons::Pause, Palette::Ink, 120.0f);
    OnPress(pause, ref, [](PauseMenu& m) { m.Pause(); });
    menu->pauseButton = &pause.gameObject();
    pause.gameObject().SetActive(false);

    // The gear, on the home screen where the pause button is in a level (under the sound
    // switch, clear of the role offer's rows), on this canvas so that the offer's backdrop
    // never covers it.
    UIButton& gear = RoundButton(root, "Settings", {0, 1}, {110, -280}, Icons::Gear, Palette::Violet, 120.0f);
    OnPress(gear, ref, [](PauseMenu& m) { m.OpenSettings(); });
    menu->settingsButton = &gear.gameObject();
    gear.gameObject().SetActive(false);
    BuildPauseCard(root, *menu);
    BuildSettingsCard(root, *menu);
    return menu;
}

}  // namespace PauseScreens
