#include "game/arena/EnemyController.h"

#include "game/arena/EnemyLiveState.h"
#include "game/arena/GameConfig.h"
#include "game/arena/UnitView.h"

namespace Game {

using Config::GameParam;

EnemyController::EnemyController(UnitView& view, Injection::Context& parent)
    : _view(&view), context(parent), injector(context) {
    view.SetOutline({});
    context.Install(this, &injector);
    injector.Inject(&_enemyStateManager);
}

EnemyController::~EnemyController() { _enemyStateManager.Dispose(); }

void EnemyController::DescribeInjection(Injection::FieldList& fields) { fields.Add(&EnemyController::_config); }

UnitView* EnemyController::View() const { return _view.Get(); }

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
    auto state = std::make_unique<EnemyLiveState>();
    _enemyStateManager.SwitchToState(state.get());
    liveState = std::move(state);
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

float EnemyController::Speed() const { return _config ? _config->GetValue(GameParam::EnemySpeed) : 0.0f; }

float EnemyController::RotationSpeed() const {
    return _config ? _config->GetValue(GameParam::UnitRotateSpeed) : 0.0f;
}

engine::Vector2 EnemyController::Position() const {
    const UnitView* view = View();
    return view ? view->Position() : engine::Vector2(0.0f);
}

void EnemyController::SetPosition(const engine::Vector2& position) {
    if (UnitView* view = View()) view->SetPosition(position);
}

engine::Collider* EnemyController::GetSeenVictim() const {
    UnitView* view = View();
    return view ? view->GetSeenVictim() : nullptr;
}

}  // namespace Game
