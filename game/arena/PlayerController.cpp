#include "game/arena/PlayerController.h"

#include "game/arena/GameConfig.h"
#include "game/arena/GameView.h"
#include "game/arena/PlayerLiveState.h"
#include "game/arena/UnitView.h"

namespace Game {

PlayerController::PlayerController(Injection::Context& parent, UnitView& view)
    : _view(&view), context(parent), injector(context) {
    context.Install(this, &injector);
    injector.Inject(&_playerStateManager);
    view.gameObject().name = "Player";
    if (parent.Contains(typeid(GameView))) view.SetOutline(parent.Get<GameView>()->OutlineMaterials);
}

PlayerController::~PlayerController() { _playerStateManager.Dispose(); }

void PlayerController::DescribeInjection(Injection::FieldList& fields) { fields.Add(&PlayerController::_config); }

UnitView* PlayerController::View() const { return _view.Get(); }

void PlayerController::Live(bool isVictim) {
    if (UnitView* view = View()) {
        view->SetIsVictim(isVictim);
        view->SetIsAI(false);
        view->SetIsVissible(true);
        view->Idle();
    }
    // The new state becomes current before the old one is let go (the switch disposes it).
    auto state = std::make_unique<PlayerLiveState>();
    _playerStateManager.SwitchToState(state.get());
    liveState = std::move(state);
}

void PlayerController::Kill() {
    _playerStateManager.Dispose();
    if (UnitView* view = View()) view->Die();
}

void PlayerController::Dispose() { _playerStateManager.Dispose(); }

engine::Vector2 PlayerController::Position() const {
    const UnitView* view = View();
    return view ? view->Position() : engine::Vector2(0.0f);
}

bool PlayerController::IsDied() const {
    const UnitView* view = View();
    return !view || view->IsDied();
}

engine::Collider* PlayerController::RaycastVictim() const {
    UnitView* view = View();
    return view ? view->GetSeenVictim() : nullptr;
}

}  // namespace Game
