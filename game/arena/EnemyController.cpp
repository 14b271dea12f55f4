/*
 * Drives one AI unit through its view and navigation agent, with a state manager running its live
 * behaviour. Construction wires the injection, Live prepares the view and enters a fresh state,
 * and Kill or Dispose ends that state. After construction the view is looked up at each use and
 * may be null.
 */
#include "game/arena/EnemyController.h"

#include "game/arena/GameConfig.h"
#include "game/arena/UnitView.h"

namespace Game {

using Config::GameParam;

EnemyController::EnemyController(UnitView& view, Injection::Context& parent) : UnitController(parent, view) {
    view.SetOutline({});
    context.Install(this, &injector);
    injector.Inject(&_enemyStateManager);
}

EnemyController::~EnemyController() { _enemyStateManager.Dispose(); }

void EnemyController::Live(bool isVictim) {
    UnitView* view = View();
    if (view) {
        if (engine::NavAgent* agent = view->MeshAgent.Get()) {
            agent->SetEnabled(true);
            agent->speed = Speed();
            agent->angularSpeed = RotationSpeed();
            agent->acceleration = 10000.0f;
        }
        view->SetIsVictim(isVictim);
        view->SetIsAI(true);
        view->SetIsVissible(true);
        view->Idle();
    }
    // The old state is let go before the new one takes its place.
    _enemyStateManager.Dispose();
    // emplace destroys the previous state and builds the new one in the same storage, so a manager
    // still holding the old pointer would be left with a dead object.
    _enemyStateManager.SwitchToState(&liveState.emplace());
    if (view) view->gameObject().name = isVictim ? "Enemy_Victim" : "Enemy";
}

void EnemyController::Kill() {
    _enemyStateManager.Dispose();
    if (UnitView* view = View()) {
        view->Die();
        // A dead unit stands where it fell.
        if (engine::NavAgent* agent = view->MeshAgent.Get()) agent->SetStopped(true);
    }
}

void EnemyController::Dispose() {
    _enemyStateManager.Dispose();
    // The unit's nodes act through this controller: its behaviour graph stops with it.
    if (UnitView* view = View())
        if (engine::Animator* behaviour = view->_enemyBehaviour.Get()) behaviour->SetEnabled(false);
}

// Live copies this into the agent, and this class does not refresh it there until the next Live.
float EnemyController::Speed() const { return _config ? _config->GetValue(GameParam::EnemySpeed) : 0.0f; }

float EnemyController::RotationSpeed() const {
    return _config ? _config->GetValue(GameParam::UnitRotateSpeed) : 0.0f;
}

void EnemyController::SetPosition(const engine::Vector2& position) {
    if (UnitView* view = View()) view->SetPosition(position);
}

}  // namespace Game
