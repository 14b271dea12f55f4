#include "app/ScreenshotDirector.h"

#include <memory>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/render/Camera.h"
#include "game/bots/BotFinger.h"
#include "game/bots/BotSenses.h"
#include "game/bots/KillerBot.h"
#include "game/bots/PlayerBot.h"
#include "game/camera/CameraController.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsCard.h"
#include "game/ui/Shop.h"
#include "game/ui/TouchController.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UIRewardRoom.h"
#include "game/ui/UISingleLevel.h"

namespace ScreenshotDirector {

namespace {

// Steps of a run, in order; each waits for its moment and then moves on.
enum class Step { Home, Offer, Role, Countdown, Hunt, Catch, Revive, Result, Reward, Done };

struct State {
    Plan plan;
    Step step = Step::Home;
    float since = 0.0f;  // real time at which the present step began
    float lastTap = -1.0f;
} state;

float Now() { return engine::Time::UnscaledTime(); }

void Enter(Step step) {
    state.step = step;
    state.since = Now();
}

float InStep() { return Now() - state.since; }

bool Shown(const engine::Ref<engine::CanvasGroup>& group) {
    const engine::CanvasGroup* g = group.Get();
    return g && g->gameObject().ActiveInHierarchy() && g->Alpha > 0.99f;
}

bool Active(const engine::Ref<engine::GameObject>& object) {
    return object && object->ActiveInHierarchy();
}

SingleLevel* Level() {
    LevelController* loader = LevelController::Instance();
    return loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
}

UISingleLevel* InterfaceOf(SingleLevel& level) {
    for (UISingleLevel* ui : engine::FindObjectsOfType<UISingleLevel>(true))
        if (ui->theGame.Get() == &level) return ui;
    return nullptr;
}

// Taps an element like a finger, at most every half second.
void Tap(engine::GameObject& element) {
    if (state.lastTap >= 0.0f && Now() - state.lastTap < 0.5f) return;
    BotFinger finger(9);
    if (finger.Tap(element)) state.lastTap = Now();
}

Shot Moment() { return state.plan.shot; }

// The first-person killer hunts with the bot's own fingers (stick and view pad) until a living
// human is close in front of it.
bool KillerSeesPrey(SingleLevel& level) {
    if (!level.GetComponent<PlayerBot>()) {
        PlayerBot* bot = level.gameObject().AddComponent<PlayerBot>();
        bot->level = &level;
        bot->SetBrain(std::make_unique<KillerBot>());
    }
    HyperCharacter* player = level.Player.Get();
    CameraController* rig = CameraController::Instance();
    engine::Camera* camera = rig ? rig->GameCamera.Get() : nullptr;
    if (!player || !camera) return false;
    for (auto& ref : level.ListHumans) {
        const Human* human = ref.Get();
        if (!human || human->IsDead()) continue;
        const engine::Vector3 p = human->transform().Position();
        const engine::Vector3 v = camera->WorldToViewportPoint(p + engine::Vector3(0, 0.8f, 0));
        if (v.z > 2.5f && v.z < 7.0f && v.x > 0.25f && v.x < 0.75f &&
            BotSenses::ClearLine(player->transform().Position(), p))
            return true;
    }
    return false;
}

bool Reached(Shot shot) { return Moment() == shot; }

}  // namespace

bool ParseShot(const std::string& name, Shot& shot) {
    static const std::pair<const char*, Shot> names[] = {
        {"home", Shot::Home},     {"offer", Shot::Offer},   {"countdown", Shot::Countdown}, {"hunt", Shot::Hunt},
        {"catch", Shot::Catch},   {"revive", Shot::Revive}, {"result", Shot::Result},       {"reward", Shot::Reward},
        {"shop", Shot::Shop},     {"pause", Shot::Pause},   {"settings", Shot::Settings},   {"rateus", Shot::RateUs}};
    for (const auto& [text, value] : names)
        if (name == text) {
            shot = value;
            return true;
        }
    return false;
}

void Begin(const Plan& plan) {
    state = State{};
    state.plan = plan;
    Enter(Step::Home);
}

const char* Waiting() {
    static const char* names[] = {"home", "offer", "role", "countdown", "hunt", "catch", "revive", "result", "reward", "done"};
    return names[static_cast<int>(state.step)];
}

bool Ready() {
    StageController* stage = StageController::Instance.Get();
    GameUIController* screens = GameUIController::Instance.Get();
    SingleLevel* level = Level();
    if (!stage || !screens || !level) return false;
    UISingleLevel* ui = InterfaceOf(*level);
    const bool seek = state.plan.role == "seek";
    const bool killer = state.plan.role == "killer";
    switch (state.step) {
    case Step::Home:
        // The level is loaded and the home screen is up (the role offer replaces the tap hint).
        if (stage->CurrentStage != StageScreen::Home) return false;
        if (Reached(Shot::Shop)) {
            // The home screen's shop button, tapped like a finger once the cover is off; then the
            // shop once it has faded in and its rows have glided to their start.
            const engine::Image* cover = screens->cover.Get();
            if (cover && cover->gameObject().ActiveInHierarchy() && cover->GetAlpha() > 0.02f) {
                state.since = Now();
                return false;
            }
            std::vector<Shop*> shops = engine::FindObjectsOfType<Shop>(true);
            Shop* shop = shops.empty() ? nullptr : shops[0];
            if (!shop) return false;
            if (!shop->gameObject().ActiveInHierarchy()) {
                // The home screen's buttons have a canvas of their own, beside the screens'.
                if (engine::GameObject* button = engine::FindObject("Shop"); button && InStep() > 0.25f) Tap(*button);
                return false;
            }
            if (!Shown(shop->canvasGroup)) return false;
            if (state.lastTap >= 0.0f) {
                state.since = Now();
                state.lastTap = -1.0f;
            }
            return InStep() > 0.8f;
        }
        if (Reached(Shot::Settings)) {
            // The home screen's gear, tapped like a finger once it shows; then the card.
            PauseMenu* menu = PauseMenu::Instance.Get();
            if (!menu || !menu->homeSettings) return false;
            if (!menu->homeSettings->IsShown()) {
                if (Active(menu->settingsButton) && InStep() > 0.25f) Tap(*menu->settingsButton);
                return false;
            }
            if (!Shown(menu->homeSettings->group)) {
                state.since = Now();
                return false;
            }
            return InStep() > 0.5f;
        }
        if (Reached(Shot::Home)) {
            // Once the cover has faded off the level: the title, the coins and the corner buttons.
            const engine::Image* cover = screens->cover.Get();
            if (cover && cover->gameObject().ActiveInHierarchy() && cover->GetAlpha() > 0.02f) state.since = Now();
            return InStep() > 0.25f;
        }
        Enter(Step::Offer);
        return false;
    case Step::Offer:
        if (!ui || !Shown(ui->canvasRoleOption)) {
            if (Active(screens->tapToStart) && screens->touchPad) Tap(screens->touchPad->gameObject());
            return false;
        }
        // A level's title card over the offer lets it through only once it has faded.
        if (ui->gameCover && ui->gameCover->BlocksRaycasts) {
            state.since = Now();
            return false;
        }
        if (Reached(Shot::Offer)) return InStep() > 0.8f;
        Enter(Step::Role);
        return false;
    case Step::Role:
        // What the offer's buttons do: the level's own ChooseRole.
        level->ChooseRole(static_cast<int32_t>(seek ? CharacterRole::Seek : killer ? CharacterRole::Killer : CharacterRole::Hide));
        Enter(Step::Countdown);
        return false;
    case Step::Countdown:
        // The first killer level's tutorial holds the game until a touch on the pad dismisses it.
        if (ui && !ui->isTutsHidden && ui->tutCanvas && ui->tutCanvas->gameObject().ActiveInHierarchy()) {
            if (ui->tutCanvas->Alpha >= 0.99f && ui->touchPad) Tap(ui->touchPad->gameObject());
            state.since = Now();
            return false;
        }
        if (Reached(Shot::Countdown)) return InStep() > 1.6f;
        if (level->ListBruteMaulers.empty() || !level->ListBruteMaulers[0] ||
            (level->ListBruteMaulers[0]->Role != CharacterRole::Seek &&
             level->ListBruteMaulers[0]->Role != CharacterRole::Killer))
            return false;
        Enter(Step::Hunt);
        return false;
    case Step::Hunt:
        if (killer && Reached(Shot::Hunt)) return (KillerSeesPrey(*level) && InStep() > 1.0f) || InStep() > 20.0f;
        if (InStep() < 2.5f) return false;
        if (Reached(Shot::Hunt)) return true;
        if (Reached(Shot::Pause)) {
            // Escape, as a player presses it (the phone's Back); then the card once it is up.
            PauseMenu* menu = PauseMenu::Instance.Get();
            if (!menu) return false;
            if (!menu->IsPaused()) {
                engine::InputSystem::Current().InjectKey(engine::Key::Escape, true);
                engine::InputSystem::Current().InjectKey(engine::Key::Escape, false);
                return false;
            }
            if (!Shown(menu->card)) {
                state.since = Now() - 2.5f;
                return false;
            }
            return InStep() > 3.0f;
        }
        if (Reached(Shot::Result) || Reached(Shot::Reward) || Reached(Shot::RateUs)) {
            // The clock's own end: a hider who is still free wins, a seeker is judged on the catches.
            level->TimeUp();
            Enter(Step::Result);
            return false;
        }
        Enter(Step::Catch);
        {
            // The first monster catches the player's human (or, when seeking, the first human).
            Human* victim = nullptr;
            for (auto& ref : level->ListHumans)
                if (Human* human = ref.Get(); human && (seek || human->Type == CharacterType::Player)) {
                    victim = human;
                    break;
                }
            if (victim) victim->GetCaught(level->ListBruteMaulers[0].Get());
            if (seek) level->TimeUp();  // one catch of several: the clock's end offers the revive
        }
        return false;
    case Step::Catch:
        if (Reached(Shot::Catch)) return InStep() > 0.3f;
        if (!ui || !Shown(ui->canvasRevive)) return false;
        Enter(Step::Revive);
        return false;
    case Step::Revive:
        // Its skip comes 3 s of real time after the offer.
        return InStep() > 3.4f;
    case Step::Result:
        if (!Active(screens->resultLabel)) return false;
        if (Reached(Shot::Result)) return InStep() > 1.0f && Active(screens->resultLabel);
        Enter(Step::Reward);
        return false;
    case Step::Reward: {
        auto* reward = engine::FindObjectOfType<UIRewardRoom>(true);
        if (Reached(Shot::RateUs)) {
            // The plain coins taken like a finger; a won level 3 (or 7, 11...) asks for a rating.
            UIRateUs* rate = screens->rateUI.Get();
            if (rate && Shown(rate->canvas)) return InStep() > 0.6f;
            if (reward && Shown(reward->canvas))
                if (engine::Transform* claim = reward->canvas->transform().FindDeep("Claim")) Tap(claim->gameObject());
            state.since = Now();
            return false;
        }
        if (!reward || !Shown(reward->canvas)) {
            state.since = Now();
            return false;
        }
        return InStep() > 1.2f;
    }
    case Step::Done:
        return true;
    }
    return false;
}

}  // namespace ScreenshotDirector
