#pragma once
// The "Arena" scene: a round floor inside a wall, a hut with four doors in the middle, walls and
// props to hide behind, coins, the units (humans who hide, monsters who seek, one more monster
// for a seeking player), the camera, the light, the GameView with its four panels, the pools,
// the saved data and the sound, and the ArenaController that owns the round. A unit is a human
// (a victim) or a monster (a seeker, with its cone and circle) with its behaviour graph
// (assets/arena/victim_behaviour.json or seeker_behaviour.json) and its looks (unit_*.json).
#include "game/arena/ArenaSettings.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Game {

class ArenaController;
class UnitView;

namespace ArenaScene {

// Registers "Arena" (built with assets/arena/arena.json) with the engine.
void Register(engine::Engine& engine);
// Builds the arena in the active scene with these settings; returns its owner.
ArenaController* Build(const ArenaSettings& settings);

}  // namespace ArenaScene
}  // namespace Game
