/*
 * Describes the running game as a block of text lines and prints the block only when it differs
 * from the one printed before. PrintIfChanged lays the interface out once, collects the stage,
 * level and arena objects, then adds the screen line, the characters and the tap targets to one
 * shared buffer. Each line goes through Append, so the order of the calls is the order of the
 * lines. The buffer and the last printed copy live for the whole run without locking, so calls
 * belong on one thread.
 */
#include "app/StateReport.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/platform/DesktopAds.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Text.h"
#include "game/arena/ArenaController.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameView.h"
#include "game/arena/UnitView.h"
#include "game/bots/BotFinger.h"
#include "game/characters/Brute.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/LevelModes.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsCard.h"
#include "game/ui/Shop.h"
#include "game/ui/TouchController.h"
#include "game/ui/TouchPad.h"
#include "game/ui/UIBaseInteractive.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UIRewardRoom.h"
#include "game/ui/UISingleLevel.h"

namespace StateReport {
namespace {

std::string last;  // the last report printed, without its first line's frame and time
// Built afresh by each call; Append adds to it, so it must be cleared before the first line.
std::string report;

// snprintf returns the length it wanted to write, not the length it stored, so the count is capped
// at what the buffer holds: a 300-character line gives n = 300 and adds its first 255 characters.
// A negative n, a formatting error, adds nothing.
void Append(const char* format, auto... values) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, values...);
    if (n > 0) report.append(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
}

// Takes the alpha from the layout once the group has been laid out, and the group's own Alpha
// before that or without a rect. The threshold of 0.5 decides when a fading screen changes the
// report: at 0.4 it is hidden, at 0.6 shown.
bool Shown(const engine::Ref<engine::CanvasGroup>& group) {
    const engine::CanvasGroup* g = group.Get();
    if (!g || !g->gameObject().ActiveInHierarchy()) return false;
    const engine::RectTransform* rect = engine::RectTransform::Find(g->gameObject());
    const float alpha = rect && rect->LaidOutFrame() > 0 ? rect->GroupAlpha() : g->Alpha;
    return alpha > 0.5f;
}

const char* RoleName(CharacterRole role) {
    switch (role) {
        case CharacterRole::Hide: return "Hide";
        case CharacterRole::Seek: return "Seek";
        case CharacterRole::Killer: return "Killer";
        case CharacterRole::Infector: return "Infector";
        default: return "None";
    }
}

const char* StageName(StageScreen stage) {
    switch (stage) {
        case StageScreen::Home: return "Home";
        case StageScreen::InGame: return "InGame";
        case StageScreen::Complete: return "Complete";
        default: return "None";
    }
}

// Matches by identity of the level object, so an interface that belongs to another level is passed
// over. Null means no level or no interface for it, and callers must allow for both.
UISingleLevel* InterfaceOf(const SingleLevel* level) {
    if (!level) return nullptr;
    for (UISingleLevel* ui : engine::FindObjectsOfType<UISingleLevel>(true))
        if (ui->theGame.Get() == level) return ui;
    return nullptr;
}

// The topmost screen the player looks at, from the top of the pile down.
const char* ScreenName(const StageController* stage, const SingleLevel* level, const UISingleLevel* levelUi) {
    // The first test that matches wins, so a new screen has to be tested before everything it can
    // cover. A settings card opened on the home screen gives "settings" because the stage itself
    // is asked only further down.
    if (auto* ads = dynamic_cast<engine::DesktopAds*>(&engine::Platform::Current().Ads()); ads && ads->Card())
        return "ad";
    const GameUIController* ui = GameUIController::Instance.Get();
    if (ui && ui->rateUI && Shown(ui->rateUI->canvas)) return "rateus";
    if (const PauseMenu* pause = PauseMenu::Instance.Get(); pause && pause->IsPaused()) return "pause";
    for (SettingsCard* card : engine::FindObjectsOfType<SettingsCard>())
        if (card->IsShown()) return "settings";
    for (Shop* shop : engine::FindObjectsOfType<Shop>())
        if (Shown(shop->canvasGroup)) return "shop";
    if (stage) {
        if (auto* reward = dynamic_cast<UIRewardRoom*>(stage->rewardRoom.Get()); reward && Shown(reward->canvas))
            return "reward";
    }
    if (ui && Shown(ui->resultButtons)) return "result";
    if (levelUi) {
        if (Shown(levelUi->canvasRevive)) return "revive";
        if (Shown(levelUi->tutCanvas)) return "tutorial";
        if (Shown(levelUi->canvasRoleOption)) return "offer";
    }
    // The overlays above are named even while nothing is loaded; from here on both the stage and
    // the level are needed and known to be there.
    if (!stage || !level) return "loading";
    if (stage->CurrentStage == StageScreen::Home) return "home";
    // A countdown needs a number above zero and a clock that is not yet running. Without a level
    // interface the stage counts as play.
    if (stage->CurrentStage == StageScreen::InGame)
        return levelUi && levelUi->countdown > 0 && !levelUi->isTimeRunning ? "countdown" : "play";
    // Reached in a stage other than Home and InGame while the result buttons are not shown, for
    // instance before they have faded in.
    return "result";
}

// Window pixels (top left, y down) of a screen point (bottom left, y up).
void ToWindow(const engine::Vector2& screen, int height, float& x, float& y) {
    // Only y changes: in a window 960 high, a screen y of 920 becomes 40.
    x = screen.x;
    y = static_cast<float>(height) - screen.y;
}

// Appends "KIND NAME left top width height how" for a tap target that is shown.
void AppendTarget(const char* kind, const engine::GameObject& object, bool interactable, int height,
                  engine::UiSystem& ui) {
    if (!object.ActiveInHierarchy()) return;
    const engine::RectTransform* rect = engine::RectTransform::Find(object);
    // A target that was never laid out has no usable rectangle, and a nearly transparent one
    // cannot be seen, so neither gets a line.
    if (!rect || !rect->GetCanvas() || rect->LaidOutFrame() == 0 || rect->GroupAlpha() <= 0.01f) return;
    const engine::Canvas& canvas = *rect->GetCanvas();
    const engine::Rect bounds = rect->CanvasBounds();
    const engine::Vector2 low = canvas.CanvasToScreen(bounds.Min());
    const engine::Vector2 high = canvas.CanvasToScreen(bounds.Min() + bounds.Size());
    float left, top, right, bottom;
    // The flip swaps top and bottom, so the left top corner is made from the low x and the high y.
    // With low (20, 800), high (140, 920) and height 960, the corners become (20, 40) and (140,
    // 160), printed as 20 40 120 120.
    ToWindow({low.x, high.y}, height, left, top);
    ToWindow({high.x, low.y}, height, right, bottom);
    const char* how = "blocked";
    // Only the centre is probed. No hit at all leaves the answer at "blocked".
    engine::GameObject* hit = ui.RaycastLaidOut(canvas.CanvasToScreen(bounds.Center()));
    // Climbs from the object that was hit through its parents, because a tap often lands on a
    // label or an icon inside the button; such a hit counts as a hit on the target.
    for (engine::Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (&t->gameObject() == &object) {
            how = interactable ? "tappable" : "disabled";
            break;
        }
    // Works on a copy, so the object keeps its name. Fields are separated by spaces, and a space
    // inside a name would shift the ones after it.
    std::string name = object.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    Append("%s %s %.0f %.0f %.0f %.0f %s\n", kind, name.c_str(), left, top, right - left, bottom - top, how);
}

const char* ArenaPhaseName(const Game::ArenaController& arena) {
    switch (arena.Phase()) {
        case Game::ArenaPhase::Menu: return "menu";
        case Game::ArenaPhase::Hiding: return "hiding";
        case Game::ArenaPhase::Hunt: return "hunt";
        // One phase gives two words: "over" until the end panel is up, then "end".
        case Game::ArenaPhase::End: return arena.EndPanelShown() ? "end" : "over";
    }
    return "menu";
}

// A text label's plain text with spaces as underscores ("-" when empty or hidden).
std::string Word(const engine::Text* text) {
    // A null label, a hidden one and an empty one all end up as "-", so the field is never missing
    // from its line.
    std::string word = text && text->gameObject().ActiveInHierarchy() ? text->PlainText() : "";
    for (char& c : word)
        if (c == ' ' || c == '\n') c = '_';
    if (word.empty()) word.push_back('-');
    return word;
}

}  // namespace

// Does nothing without an interface system. The height turns y upside down for characters and
// targets alike, so it must be in the same pixels as the camera's and the canvases' screen points.
void PrintIfChanged(int windowWidth, int windowHeight) {
    engine::UiSystem* ui = engine::UiSystem::Current();
    if (!ui) return;
    ui->UpdateLayout();  // once: every tap target below is asked against this layout
    report.clear();

    const StageController* stage = StageController::Instance.Get();
    const LevelController* loader = LevelController::Instance();
    const SingleLevel* level = loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
    const UISingleLevel* levelUi = InterfaceOf(level);
    const HyperCharacter* player = level ? level->Player.Get() : nullptr;
    std::string clock = "-";
    // The clock's text is used only while its timer object is active; otherwise the field stays
    // "-", even if the label still holds an old time.
    if (levelUi && levelUi->txtClock && levelUi->timer && levelUi->timer->ActiveInHierarchy()) {
        clock = levelUi->txtClock->PlainText();
        for (char& c : clock)
            if (c == ' ' || c == '\n') c = '_';
        if (clock.empty()) clock.push_back('-');
    }
    // The arena (hidehunt --arena) in place of the flow: its phase as the screen, its clock.
    const Game::ArenaController* arena = Game::ArenaController::Instance.Get();
    const Game::GameView* arenaView = arena ? arena->View.Get() : nullptr;
    const Game::GameHud* arenaHud = arenaView ? arenaView->GameHud.Get() : nullptr;
    std::string screen = ScreenName(stage, level, levelUi);
    const char* role = player ? RoleName(player->Role) : "None";
    // An arena replaces the screen name found above. The role is taken from it only outside the
    // menu, and the clock only when its HUD exists.
    if (arena) {
        screen = std::string("arena_") + ArenaPhaseName(*arena);
        if (arena->Phase() != Game::ArenaPhase::Menu) role = arena->Role() == Game::ArenaRole::Seek ? "Seek" : "Hide";
        if (arenaHud) clock = Word(arenaHud->_txtTimeLeft.Get());
    }
    Append("screen %s stage %s level %d mode %s role %s clock %s sound %s window %d %d\n", screen.c_str(),
           stage ? StageName(stage->CurrentStage) : "None", stage ? stage->currentLevel : 0,
           level ? LevelModes::ToString(level->Mode) : arena ? "Arena" : "None", role, clock.c_str(),
           GlobalController::IsSoundOn ? "on" : "off", windowWidth, windowHeight);
    if (arena) {
        // "arena phase P role R caught C victims V coins K hide H result W": the round as the
        // panels tell it (H: the time-to-hide number shown, W: win, loss or - before the end).
        const bool over = arena->Phase() == Game::ArenaPhase::End;
        Append("arena phase %s role %s caught %d victims %d coins %d hide %s result %s\n", ArenaPhaseName(*arena), role,
               arena->CaughtCount(), arena->VictimCount(), arena->RoundCoins(),
               Word(arenaHud ? arenaHud->_txtTimeToHide.Get() : nullptr).c_str(),
               over ? (arena->Result().Won ? "win" : "loss") : "-");
    }

    if (const engine::Camera* camera = engine::Camera::Main()) {
        // Flattens the camera's direction onto the floor and scales it back to length one: (0,
        // -0.8, 0.6) becomes (0, 0, 1). A camera looking straight down leaves a length near zero,
        // and the check avoids dividing by it.
        engine::Vector3 forward = camera->transform().Forward();
        forward.y = 0.0f;
        const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        if (length > 1e-4f) forward = forward / length;
        // "state S" ends the line: the character's own state where it has one (a level's
        // characters), "-" where it has none (the arena's units).
        auto appendCharacter = [&](const char* kind, const engine::Behaviour& character, const char* state) {
            const engine::Vector3 world = character.transform().Position();
            const engine::Vector3 onScreen = camera->WorldToScreenPoint(world);
            // Screen pixels per metre along the floor's x and z axes at the character, so that a
            // reader can turn a walk into a screen direction while the camera follows.
            const engine::Vector3 east = camera->WorldToScreenPoint(world + engine::Vector3(1, 0, 0)) - onScreen;
            const engine::Vector3 north = camera->WorldToScreenPoint(world + engine::Vector3(0, 0, 1)) - onScreen;
            float x, y;
            ToWindow({onScreen.x, onScreen.y}, windowHeight, x, y);
            // East and north are differences between two screen points, so the window height
            // cancels out and y only needs its sign changed. One metre that moves 35.2 pixels up
            // the screen is printed as -35.2.
            Append("%s %.0f %.0f world %.3f %.3f east %.1f %.1f north %.1f %.1f camera %.3f %.3f state %s\n", kind, x,
                   y, world.x, world.z, east.x, -east.y, north.x, -north.y, forward.x, forward.z, state);
        };
        if (player) appendCharacter("player", *player, ToString(player->CurrentState));
        // The player can be one of the monsters; it already has its own line and is skipped here.
        if (level)
            for (const auto& brute : level->ListBruteMaulers)
                if (const Brute* b = brute.Get(); b && b != player) appendCharacter("monster", *b, ToString(b->CurrentState));
        if (arena) {
            const Game::UnitView* unit = arena->PlayerUnit();
            if (unit && arena->Phase() != Game::ArenaPhase::Menu) appendCharacter("player", *unit, "-");
            for (const auto& hunter : arena->Hunters)
                if (const Game::UnitView* h = hunter.Get(); h && h != unit && h->gameObject().ActiveInHierarchy())
                    appendCharacter("monster", *h, "-");
        }
    }

    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>())
        AppendTarget("button", button->gameObject(), button->IsInteractable(), windowHeight, *ui);
    // These answer every tap that reaches them (canvas groups' interactable flag is not theirs
    // to consult), except a one-time target once tapped.
    for (UIBaseInteractive* target : engine::FindObjectsOfType<UIBaseInteractive>())
        AppendTarget("button", target->gameObject(), !(target->IsOneTimeInteractable && target->isTapped),
                     windowHeight, *ui);
    // Pads are passed as interactable, so their lines say "tappable" or "blocked", never
    // "disabled".
    for (TouchController* pad : engine::FindObjectsOfType<TouchController>())
        AppendTarget("pad", pad->gameObject(), true, windowHeight, *ui);
    for (TouchPad* pad : engine::FindObjectsOfType<TouchPad>())
        AppendTarget("pad", pad->gameObject(), true, windowHeight, *ui);
    for (UITouchArea* pad : engine::FindObjectsOfType<UITouchArea>())
        AppendTarget("pad", pad->gameObject(), true, windowHeight, *ui);
    // The arena's stick: the area where a finger's press brings it up.
    if (arenaHud)
        if (const engine::FloatingJoystick* stick = arenaHud->Joystick.Get())
            AppendTarget("pad", stick->gameObject(), true, windowHeight, *ui);

    // The whole text is compared as printed: a movement below the last printed decimal is no
    // change, while the same lines in another order are.
    if (report == last) return;
    last = report;
    // Frame and time are written straight to the output and never enter the buffer; inside it they
    // would make each frame differ.
    std::printf("state frame %llu time %.3f ", static_cast<unsigned long long>(engine::Time::FrameCount()),
                static_cast<double>(engine::Time::UnscaledTime()));
    // Written as raw bytes, so a percent sign in an object's name is not read as a format.
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fputs("end\n", stdout);
    // Output to a pipe is usually held back in a buffer; flushing lets a waiting reader get the
    // block at once.
    std::fflush(stdout);
}

}  // namespace StateReport
