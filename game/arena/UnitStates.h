#pragma once
// The state families of the arena's units (run by each controller's StateManager).
#include "game/core/State.h"

namespace Game {

class PlayerState : public Core::State {};
class EnemyState : public Core::State {};

}  // namespace Game
