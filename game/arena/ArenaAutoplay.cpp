/*
 * Plays the arena hands-free by polling whichever controller is current after each engine step. A
 * new controller gets a round-end callback, a new bot and fresh scene counters, while the win and
 * loss totals carry on across scene loads. From there the controller's phase decides what happens:
 * a menu tap, bot steering, or a restart tap. With a StopAt moment set, the run halts there and
 * raises atMoment instead of going on to further rounds.
 */
#include "game/arena/ArenaAutoplay.h"

#include <cstdio>

#include "engine/time/Time.h"
#include "game/arena/ArenaBot.h"
#include "game/arena/GameView.h"
#include "game/arena/MenuHud.h"

namespace Game {

ArenaAutoplay::ArenaAutoplay(ArenaAutoplayOptions options_, Printer printer_)
    : options(options_), printer(std::move(printer_)) {}

ArenaAutoplay::~ArenaAutoplay() = default;

std::string ArenaAutoplay::FormatRound(int round, const ArenaRoundResult& result) {
    char line[160];
    std::snprintf(line, sizeof line, "arena round %d role %s result %s caught %d/%d time %.1f coins %d", round,
                  result.Role == ArenaRole::Hide ? "Hide" : "Seek", result.Won ? "win" : "loss", result.Caught,
                  result.Victims, static_cast<double>(result.Time), result.CoinsAfter);
    return line;
}

void ArenaAutoplay::OnRoundEnded(const ArenaRoundResult& result) {
    ++played;
    if (result.Won) ++won;
    else ++lost;
    if (printer) printer(FormatRound(played, result));
    // Reached from inside the controller's EndRound, before the end panel appears. The summary is
    // therefore printed a little earlier than Step sets done.
    if (options.StopAt == ArenaAutoplayOptions::Moment::None && played >= options.Rounds) {
        char summary[96];
        std::snprintf(summary, sizeof summary, "summary: played %d won %d lost %d", played, won, lost);
        if (printer) printer(summary);
    }
}

void ArenaAutoplay::Step() {
    if (done) return;
    ArenaController* current = ArenaController::Instance.Get();
    if (!current) return;
    if (current != arena.Get()) {
        // A fresh arena (the first, or one the restart loaded).
        arena = current;
        current->OnRoundEnded = [this](const ArenaRoundResult& result) { OnRoundEnded(result); };
        bot = std::make_unique<ArenaBot>(options.Role);
        framesInScene = 0;
        restartTapped = false;
    }
    ++framesInScene;
    using Moment = ArenaAutoplayOptions::Moment;
    GameView* view = current->View.Get();
    switch (current->Phase()) {
        case ArenaPhase::Menu: {
            if (options.StopAt == Moment::Menu) {
                // The menu once its buttons have settled.
                atMoment = framesInScene > 30;
                return;
            }
            // The role button is tapped from the third frame in the scene on, and again each frame
            // while the phase is still Menu.
            if (framesInScene < 3 || !view) return;
            MenuHud* menu = view->MenuHud.Get();
            UIButton* button = menu ? (options.Role == ArenaRole::Hide ? menu->BtnHide.Get() : menu->BtnSeek.Get()) : nullptr;
            if (button) tapper.Tap(button->gameObject());
            return;
        }
        case ArenaPhase::Hiding:
            if (options.StopAt == Moment::Hide && current->TimeLeft() <= 2.5f) {
                atMoment = true;
                return;
            }
            break;
        case ArenaPhase::Hunt:
            // Five seconds into the hunt: with a HuntDuration of 60 the moment comes once 55 or
            // less is left.
            if (options.StopAt == Moment::Hunt && current->TimeLeft() <= current->Settings.HuntDuration - 5.0f) {
                atMoment = true;
                return;
            }
            break;
        case ArenaPhase::End:
            // The bot's finger must be up before the tapper presses the restart button.
            if (bot) bot->Release();
            if (!current->EndPanelShown()) return;
            if (options.StopAt == Moment::End) {
                atMoment = ++framesInMoment > 30;  // the panel's pop-in has ended
                return;
            }
            if (options.StopAt != Moment::None) return;
            if (played >= options.Rounds) {
                done = true;
                return;
            }
            // A tap that returns false leaves the flag down, so the next frame tries again. After
            // a successful one nothing more is tapped until the reloaded scene brings a new
            // controller.
            if (!restartTapped && view)
                if (EndGameHud* end = view->EndGameHud.Get(); end && end->BtnRestart)
                    restartTapped = tapper.Tap(end->BtnRestart->gameObject());
            return;
    }
    if (bot) bot->Step(*current);
}

}  // namespace Game
