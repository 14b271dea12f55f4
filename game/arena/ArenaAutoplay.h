#pragma once
// Bots play rounds of the arena through its own screens: they tap the menu's role button, steer
// the player through the joystick (ArenaBot), and tap the end panel's restart. One line per
// round goes to the printer:
//   arena round <n> role <Hide|Seek> result <win|loss> caught <caught>/<victims> time <s.s> coins <coins>
// and "summary: played <N> won <W> lost <L>" at the end.
#include <functional>
#include <memory>
#include <string>

#include "game/arena/ArenaController.h"
#include "game/bots/BotFinger.h"

namespace Game {

class ArenaBot;

struct ArenaAutoplayOptions {
    int Rounds = 1;
    ArenaRole Role = ArenaRole::Hide;
    // Stop at this moment of the first round instead of playing (for screenshots).
    enum class Moment { None, Menu, Hide, Hunt, End } StopAt = Moment::None;
};

class ArenaAutoplay {
public:
    using Printer = std::function<void(const std::string&)>;
    ArenaAutoplay(ArenaAutoplayOptions options, Printer printer);
    ~ArenaAutoplay();

    // Call after every engine step.
    void Step();
    bool Done() const { return done; }
    // True once the StopAt moment is on screen.
    bool AtMoment() const { return atMoment; }
    int Played() const { return played; }
    int Won() const { return won; }
    int Lost() const { return lost; }
    // The line of one round.
    static std::string FormatRound(int round, const ArenaRoundResult& result);

private:
    void OnRoundEnded(const ArenaRoundResult& result);

    ArenaAutoplayOptions options;
    Printer printer;
    engine::Ref<ArenaController> arena;
    std::unique_ptr<ArenaBot> bot;
    BotFinger tapper{5};
    int played = 0, won = 0, lost = 0;
    int framesInScene = 0;
    int framesInMoment = 0;
    bool restartTapped = false;
    bool done = false;
    bool atMoment = false;
};

}  // namespace Game
