#pragma once
// An AI unit alive: on every POST_TICK it kills the victims it sees (as a seeker) and runs its
// current behaviour node (Node.h); it takes the nodes its view reports, and hears sounds.
// Hearing: a victim ignores sounds; a seeker keeps the first sound it hears and then only a
// sound nearer to it (in the arena plane) than the one it keeps; the kept one is never cleared.
#include "engine/core/Math.h"
#include "game/arena/UnitStates.h"
#include "game/core/Inject.h"

namespace Injection {
class Injector;
}

namespace Game {

namespace Core {
class Timer;
}
namespace Enemy {
class Node;
}
class GameManager;
class EnemyController;

class EnemyLiveState final : public EnemyState {
public:
    void Initialize() override;
    void Dispose() override;
    // One step (the POST_TICK handler).
    void Step();
    // The view entered a node: the running one is disposed, the new one injected and current.
    void OnNodeEntered(Enemy::Node* node);
    // A sound at a world position.
    void OnHearUnit(const engine::Vector3& position);
    // The node now running (null when none).
    Enemy::Node* CurrentNode() const { return _currentNode; }

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    Inject<Core::Timer> _timer;
    Inject<EnemyController> _enemyController;
    Inject<Injection::Injector> _injector;
    Inject<GameManager> _gameManager;
    Enemy::Node* _currentNode = nullptr;  // owned by the behaviour animator
    bool subscribed = false;
};

}  // namespace Game
