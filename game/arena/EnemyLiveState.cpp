/*
 * Connects one AI unit to three event sources: its view's nodes, the timer's post tick and the
 * arena's sounds. Initialize subscribes, Dispose unsubscribes with matching handlers, and a flag
 * keeps the two paired. In between, a reported node is injected and made current, and ticks
 * advance it until it completes. The fields must be injected before Initialize, which does nothing
 * without a controller.
 */
#include "game/arena/EnemyLiveState.h"

#include "game/arena/EnemyController.h"
#include "game/arena/GameManager.h"
#include "game/arena/Node.h"
#include "game/arena/UnitView.h"
#include "game/core/Injector.h"
#include "game/core/Timer.h"

namespace Game {

void EnemyLiveState::DescribeInjection(Injection::FieldList& fields) {
    EnemyState::DescribeInjection(fields);
    fields.Add(&EnemyLiveState::_timer);
    fields.Add(&EnemyLiveState::_enemyController);
    fields.Add(&EnemyLiveState::_injector);
    fields.Add(&EnemyLiveState::_gameManager);
}

void EnemyLiveState::Initialize() {
    UnitView* view = _enemyController ? _enemyController->View() : nullptr;
    if (!view || subscribed) return;
    view->RestartNodes();
    view->NodeEntered.Add(Action<Enemy::Node*>(this, &EnemyLiveState::OnNodeEntered));
    if (_timer) _timer->POST_TICK().Add(Action<>(this, &EnemyLiveState::Step));
    if (_gameManager) _gameManager->UNIT_SOUND.Add(Action<engine::Vector3>(this, &EnemyLiveState::OnHearUnit));
    subscribed = true;
}

void EnemyLiveState::Dispose() {
    // Ahead of the flag test, so a node is let go even when nothing is subscribed.
    if (_currentNode) {
        _currentNode->Dispose();
        _currentNode = nullptr;
    }
    if (!subscribed) return;
    subscribed = false;
    if (UnitView* view = _enemyController ? _enemyController->View() : nullptr)
        view->NodeEntered.Remove(Action<Enemy::Node*>(this, &EnemyLiveState::OnNodeEntered));
    if (_timer) _timer->POST_TICK().Remove(Action<>(this, &EnemyLiveState::Step));
    if (_gameManager) _gameManager->UNIT_SOUND.Remove(Action<engine::Vector3>(this, &EnemyLiveState::OnHearUnit));
}

void EnemyLiveState::Step() {
    if (!_enemyController) return;
    // The collider may sit on a child object, so the unit is looked for up the hierarchy; a
    // collider without one kills nobody.
    if (engine::Collider* seen = _enemyController->GetSeenVictim())
        if (UnitView* victim = seen->gameObject().GetComponentInParent<UnitView>(); victim && _gameManager)
            _gameManager->Kill(victim);
    if (!subscribed || !_currentNode) return;  // this unit may have been killed meanwhile
    // Completion is tested before processing, so a node that finishes during Process is disposed
    // on the next tick.
    if (!_currentNode->IsCompleted()) {
        _currentNode->Process();
    } else {
        _currentNode->Dispose();
        _currentNode = nullptr;
    }
}

void EnemyLiveState::OnNodeEntered(Enemy::Node* node) {
    if (_currentNode) _currentNode->Dispose();
    _currentNode = node;
    if (_injector) _injector->Inject(node);
}

void EnemyLiveState::OnHearUnit(const engine::Vector3& position) {
    if (!_enemyController) return;
    UnitView* view = _enemyController->View();
    if (!view || view->IsVictim()) return;
    const engine::Vector2 sound{position.x, position.z};
    engine::Vector2& kept = _enemyController->LastHearVictim;
    // Zero means nothing heard yet, so the first sound is kept whatever its distance.
    if (kept == engine::Vector2(0.0f)) {
        kept = sound;
        return;
    }
    const engine::Vector2 self = _enemyController->Position();
    // Both distances are measured from where the unit stands now: with the kept sound 6 m away,
    // one at 4 m replaces it, while one at 6 m or 8 m is dropped.
    if (glm::length(sound - self) < glm::length(kept - self)) kept = sound;
}

}  // namespace Game
