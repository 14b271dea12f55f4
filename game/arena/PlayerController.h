#pragma once
// The player unit's controller: its own child registry and injector (UnitController), its state
// manager, and the unit's life (Live, Kill).
#include <optional>

#include "game/arena/PlayerLiveState.h"
#include "game/arena/UnitController.h"
#include "game/arena/UnitStates.h"
#include "game/core/StateManager.h"

namespace Game {

class PlayerController final : public UnitController {
public:
    // A child of the registry with its own injector (both installed in it with this controller),
    // the state manager injected from it; names the unit "Player" and gives it the outline
    // materials of the registry's GameView.
    PlayerController(Injection::Context& context, UnitView& view);
    ~PlayerController() override;

    // Steered (not AI), visible, victim or seeker, idle; a new PlayerLiveState.
    void Live(bool isVictim);
    // Ends the state, then the view dies.
    void Kill();
    void Dispose();

    // Whether the unit plays Died (true without a view).
    bool IsDied() const;
    engine::Collider* RaycastVictim() const { return SeenVictim(); }
    Core::StateManager<PlayerState>& StateManager() { return _playerStateManager; }

private:
    Core::StateManager<PlayerState> _playerStateManager;
    std::optional<PlayerLiveState> liveState;  // held here: a new live state allocates nothing
};

}  // namespace Game
