/*
 * Owns the controllers of the arena's units and announces kills, rescues, coins and sounds to
 * listeners. An AI controller moves between two lists: a killed one is parked until its unit is
 * created again, and its memory then takes the new controller. Creation builds, injects and only
 * then calls Live, because an AI unit's Live reads injected values. The injector and context must
 * be set before a unit is created.
 */
#include "game/arena/GameManager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "game/arena/EnemyController.h"
#include "game/arena/PlayerController.h"
#include "game/arena/UnitView.h"

namespace Game {

// The four lists are fired through Invoke, which calls nobody when nobody listens (the lists'
// SafeInvoke).
GameManager::GameManager() = default;

GameManager::~GameManager() { Dispose(); }

void GameManager::DescribeInjection(Injection::FieldList& fields) {
    fields.Add(&GameManager::_injector);
    fields.Add(&GameManager::_context);
}

PlayerController* GameManager::CreatePlayer(UnitView& unit, bool isVictim) {
    // Disposed by hand first, since the assignment below builds the new controller before it
    // destroys the old one.
    if (_player) _player->Dispose();
    _player = std::make_unique<PlayerController>(*_context, unit);
    _injector->Inject(_player.get());
    _player->Live(isVictim);
    return _player.get();
}

EnemyController* GameManager::CreateEnemy(UnitView& unit, bool isVictim) {
    std::unique_ptr<EnemyController> enemy = RebuildKilled(unit);
    if (!enemy) enemy = std::make_unique<EnemyController>(unit, *_context);
    // Room for every controller made so far to die: a kill in the round allocates nothing.
    if (killed.capacity() < _enemies.size() + 1) killed.reserve(std::max<size_t>(_enemies.capacity(), _enemies.size() + 1));
    _injector->Inject(enemy.get());
    EnemyController* raw = enemy.get();
    _enemies.push_back(std::move(enemy));
    raw->Live(isVictim);
    return raw;
}

void GameManager::Kill(UnitView* unitView) {
    // Listeners are told while the controller is still listed. The lookup follows, so if one of
    // them empties the lists, nothing is found here.
    UNIT_KILLED.Invoke(unitView);
    if (_player && _player->View() == unitView) {
        _player->Kill();
        return;
    }
    auto found = std::find_if(_enemies.begin(), _enemies.end(),
                              [unitView](const std::unique_ptr<EnemyController>& enemy) { return enemy->View() == unitView; });
    if (found == _enemies.end()) return;
    // Moved out before erase, which would otherwise destroy the controller.
    std::unique_ptr<EnemyController> enemy = std::move(*found);
    _enemies.erase(found);
    enemy->Kill();
    killed.push_back(std::move(enemy));
}

std::unique_ptr<EnemyController> GameManager::RebuildKilled(UnitView& unit) {
    auto found = std::find_if(killed.begin(), killed.end(),
                              [&unit](const std::unique_ptr<EnemyController>& enemy) { return enemy->View() == &unit; });
    if (found == killed.end()) return nullptr;
    // The last entry fills the gap, as the order of this list does not matter.
    std::unique_ptr<EnemyController> storage = std::move(*found);
    *found = std::move(killed.back());
    killed.pop_back();
    // The dead controller runs nothing any more (its state is disposed, its graph stopped), and
    // the caller is never inside it: its storage takes the new controller.
    EnemyController* place = storage.release();
    std::destroy_at(place);
    // The memory holds no object at this point, so if the constructor throws it is freed raw;
    // deleting it as a controller would run the destructor a second time.
    try {
        std::construct_at(place, unit, *_context);
    } catch (...) {
        ::operator delete(place);
        throw;
    }
    return std::unique_ptr<EnemyController>(place);
}

void GameManager::Rescue(UnitView* unit) {
    if (!unit || (_player && _player->View() == unit)) return;
    UNIT_RESCUED.Invoke(unit);
    // Live makes the unit visible, so the earlier setting is put back afterwards and a hidden
    // victim stays hidden.
    const bool visible = unit->IsVissible();
    CreateEnemy(*unit, true);
    unit->SetIsVissible(visible);
}

void GameManager::CollectCoin(UnitView* unit, int32_t value) { COINS_COLLECTED.Invoke(unit, value); }

void GameManager::FireSound(const engine::Vector3& position) { UNIT_SOUND.Invoke(position); }

void GameManager::Dispose() {
    // The controller's destructor ends its state but does not stop the behaviour graph; Dispose
    // does both.
    for (auto& enemy : _enemies) enemy->Dispose();
    _enemies.clear();
    killed.clear();
    if (_player) _player->Dispose();
    _player.reset();
}

}  // namespace Game
