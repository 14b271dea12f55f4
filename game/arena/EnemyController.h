#pragma once
// An AI unit's controller: its own child registry and injector (UnitController; the nodes are
// injected from it), its state manager, what it heard last, and the unit's life (Live, Kill).
#include <optional>

#include "game/arena/EnemyLiveState.h"
#include "game/arena/UnitController.h"
#include "game/arena/UnitStates.h"
#include "game/core/StateManager.h"

namespace Game {

class EnemyController final : public UnitController {
public:
    // The position heard last in the arena plane (x, z); zero while nothing was heard.
    engine::Vector2 LastHearVictim{0.0f};

    // Gives the view its own material only, then the child registry, injector and state manager.
    EnemyController(UnitView& view, Injection::Context& context);
    ~EnemyController() override;

    // The agent at EnemySpeed, UnitRotateSpeed and acceleration 10000; AI, visible, victim or
    // seeker, idle; a new EnemyLiveState; the unit named "Enemy_Victim" or "Enemy".
    void Live(bool isVictim);
    void Kill();
    // Ends the state and stops the unit's behaviour graph (its nodes act through this controller).
    void Dispose();

    // EnemySpeed and UnitRotateSpeed of the table, read at every use (0 before injection).
    float Speed() const;
    float RotationSpeed() const;
    void SetPosition(const engine::Vector2& position);
    engine::Collider* GetSeenVictim() const { return SeenVictim(); }
    Core::StateManager<EnemyState>& StateManager() { return _enemyStateManager; }

private:
    Core::StateManager<EnemyState> _enemyStateManager;
    std::optional<EnemyLiveState> liveState;  // held here: a new live state allocates nothing
};

}  // namespace Game
