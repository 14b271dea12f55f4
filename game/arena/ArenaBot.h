#pragma once
// A bot that plays the arena's player through the joystick, as a finger would: it presses the
// joystick's area, drags towards where it wants to walk (full tilt) and lifts to stand still.
// Its skill is drawn from the engine's random source when it is made, so that seeded rounds
// differ but repeat: a skilled hider sees danger from farther and reacts sooner; a skilled seeker
// spots victims from farther and reacts sooner.
//   Hider: flees seekers that come near (sideways out of a cone that faces it), otherwise picks
//   up coins away from the seekers, otherwise waits behind the prop that best hides it from the
//   nearest seeker.
//   Seeker: chases the nearest free victim it has spotted, otherwise patrols the arena's ring.
#include "engine/core/Math.h"
#include "game/bots/BotFinger.h"

namespace Game {

class ArenaController;
enum class ArenaRole;

class ArenaBot {
public:
    explicit ArenaBot(ArenaRole role);

    // One frame: decides (every few frames) and moves the finger.
    void Step(ArenaController& arena);
    // Lifts the finger.
    void Release();
    float Skill() const { return skill; }
    // The way the bot wants to walk (arena plane, unit length), or zero to stand.
    const engine::Vector2& Wanted() const { return wanted; }

private:
    engine::Vector2 DecideHider(ArenaController& arena);
    engine::Vector2 DecideSeeker(ArenaController& arena);
    // The direction among sixteen around `goal` that makes the most progress from `from` on the
    // navigation mesh (walls and props in the way are walked around).
    static engine::Vector2 Unblocked(const engine::Vector2& from, const engine::Vector2& goal);
    void Steer(const engine::Vector2& direction);

    bool seeking;
    float skill;
    int thinkEvery;  // frames between two decisions
    int frame = 0;
    int patrolIndex = 0;
    engine::Vector2 wanted{0.0f};
    BotFinger finger{1};
    int dragStep = 0;
    engine::Vector2 pressPoint{0.0f};
    int drags = 0;
};

}  // namespace Game
