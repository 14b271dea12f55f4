#pragma once
// The player unit's controller: its own child registry and injector, its state manager, and
// the unit's life (Live, Kill).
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
class PlayerLiveState;

class PlayerController final : public Injection::Injectable {
public:
    // A child of the registry with its own injector (both installed in it with this controller),
    // the state manager injected from it; names the unit "Player" and gives it the outline
    // materials of the registry's GameView.
    PlayerController(Injection::Context& context, UnitView& view);
    ~PlayerController() override;
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // Steered (not AI), visible, victim or seeker, idle; a new PlayerLiveState.
    void Live(bool isVictim);
    // Ends the state, then the view dies.
    void Kill();
    void Dispose();

    // The unit's view (null once its object is gone).
    UnitView* View() const;
    engine::Vector2 Position() const;
    bool IsDied() const;
    engine::Collider* RaycastVictim() const;
    Core::StateManager<PlayerState>& StateManager() { return _playerStateManager; }

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    Inject<Config::GameConfig> _config;
    engine::Ref<UnitView> _view;
    Injection::Context context;
    Injection::Injector injector;
    Core::StateManager<PlayerState> _playerStateManager;
    std::unique_ptr<PlayerLiveState> liveState;
};

}  // namespace Game
