/*
 * Ties the player's unit to its state manager: Live() prepares the view and starts a fresh live
 * state, while Kill(), Dispose() and the destructor end it.
 */
#include "game/arena/PlayerController.h"

#include "game/arena/GameView.h"
#include "game/arena/UnitView.h"

namespace Game {

PlayerController::PlayerController(Injection::Context& parent, UnitView& view) : UnitController(parent, view) {
    // Must precede the injection below, which draws on this registry; the live state also asks for
    // this controller.
    context.Install(this, &injector);
    injector.Inject(&_playerStateManager);
    view.gameObject().name = "Player";
    if (parent.Contains(typeid(GameView))) view.SetOutline(parent.Get<GameView>()->OutlineMaterials);
}

PlayerController::~PlayerController() { _playerStateManager.Dispose(); }

void PlayerController::Live(bool isVictim) {
    if (UnitView* view = View()) {
        view->SetIsVictim(isVictim);
        view->SetIsAI(false);
        view->SetIsVissible(true);
        view->Idle();
    }
    // The old state is let go before the new one takes its place.
    _playerStateManager.Dispose();
    // emplace() destroys the previous state and reuses its storage, so pointers to the old state
    // must not be kept across Live().
    _playerStateManager.SwitchToState(&liveState.emplace());
}

void PlayerController::Kill() {
    // Ending the state first takes its step off the timer before the unit dies.
    _playerStateManager.Dispose();
    if (UnitView* view = View()) view->Die();
}

void PlayerController::Dispose() { _playerStateManager.Dispose(); }

bool PlayerController::IsDied() const {
    const UnitView* view = View();
    return !view || view->IsDied();
}

}  // namespace Game
