#pragma once
// An AI unit's controller: its own child registry and injector (the nodes are injected from
// it), its state manager, what it heard last, and the unit's life (Live, Kill).
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/arena/UnitStates.h"
#include "game/core/Context.h"
#include "game/core/Injector.h"
#include "game/core/StateManager.h"

namespace engine {
class Collider;
}

namespace Game {

namespace Config {
class GameConfig;
}
class UnitView;
class EnemyLiveState;

class EnemyController final : public Injection::Injectable {
public:
    // The position heard last in the arena plane (x, z); zero while nothing was heard.
    engine::Vector2 LastHearVictim{0.0f};

    // Gives the view its own material only, then the child registry, injector and state manager.
    EnemyController(UnitView& view, Injection::Context& context);
    ~EnemyController() override;
    EnemyController(const EnemyController&) = delete;
    EnemyController& operator=(const EnemyController&) = delete;

    // The agent at EnemySpeed, UnitRotateSpeed and acceleration 10000; AI, visible, victim or
    // seeker, idle; a new EnemyLiveState; the unit named "Enemy_Victim" or "Enemy".
    void Live(bool isVictim);
    void Kill();
    void Dispose();

    // The unit's view (null once its object is gone).
    UnitView* View() const;
    // EnemySpeed and UnitRotateSpeed of the table, read at every use.
    float Speed() const;
    float RotationSpeed() const;
    engine::Vector2 Position() const;
    void SetPosition(const engine::Vector2& position);
    engine::Collider* GetSeenVictim() const;
    Core::StateManager<EnemyState>& StateManager() { return _enemyStateManager; }
    Injection::Injector& OwnInjector() { return injector; }

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    Inject<Config::GameConfig> _config;
    engine::Ref<UnitView> _view;
    Injection::Context context;
    Injection::Injector injector;
    Core::StateManager<EnemyState> _enemyStateManager;
    std::unique_ptr<EnemyLiveState> liveState;
};

}  // namespace Game
