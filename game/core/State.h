#pragma once
// States of a StateManager: plain objects (not scene behaviours) with an initialise and a
// dispose step. They may carry marked fields (Injection::Inject), set before they become current.
#include "game/core/Inject.h"

namespace Game::Core {

class State : public Injection::Injectable {
public:
    // Runs when the state becomes current.
    virtual void Initialize() = 0;
    // Runs when the state stops being current.
    virtual void Dispose() = 0;
};

// Base of the game-level states.
class GameState : public State {};

}  // namespace Game::Core
