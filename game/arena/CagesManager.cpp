/*
 * Keeps a pooled cage on each caught unit, driven by the game manager's events. Show needs the
 * injected game manager and subscribes; UnitKilled then takes a cage and hangs it under the unit,
 * and UnitRescued gives it back. Hide releases the cages still out and ends the subscriptions.
 */
#include "game/arena/CagesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/arena/ComponentPoolFactory.h"
#include "game/arena/GameManager.h"
#include "game/arena/UnitView.h"

namespace Game {

namespace {
ComponentPoolFactory* PoolOf(GameView* view) { return view ? view->CagesPool.Get() : nullptr; }
}  // namespace

void CagesManager::DescribeInjection(Injection::FieldList& fields) {
    Mediator<GameView>::DescribeInjection(fields);
    fields.Add(&CagesManager::_gameManager);
}

void CagesManager::Show() {
    if (!_gameManager) {
        engine::Log::Error("CagesManager: shown before the game manager was injected");
        return;
    }
    _cagesMap.reserve(64);
    _gameManager->UNIT_KILLED.Add(Action<UnitView*>(this, &CagesManager::UnitKilled));
    _gameManager->UNIT_RESCUED.Add(Action<UnitView*>(this, &CagesManager::UnitRescued));
}

void CagesManager::Hide() {
    ComponentPoolFactory* pool = PoolOf(View());
    for (auto& [unit, cage] : _cagesMap)
        if (pool && cage) pool->Release(cage.Get());
    _cagesMap.clear();
    if (_gameManager) {
        // Remove gets a newly built Action, so it must name the same object and method as the Add
        // in Show.
        _gameManager->UNIT_KILLED.Remove(Action<UnitView*>(this, &CagesManager::UnitKilled));
        _gameManager->UNIT_RESCUED.Remove(Action<UnitView*>(this, &CagesManager::UnitRescued));
    }
}

void CagesManager::UnitKilled(UnitView* unit) {
    ComponentPoolFactory* pool = PoolOf(View());
    if (!unit || !pool) return;
    // A unit wears one cage at most, however often it is reported killed.
    auto found = Find(unit);
    // An entry whose cage reference has become empty gets a new cage in the same entry, which
    // keeps one entry per unit.
    if (found != _cagesMap.end() && found->second) return;
    engine::GameObject* cage = pool->Get();
    if (!cage) return;
    // A pooled cage can still carry the pose of its last use, so its local position, rotation and
    // scale are reset under the new parent.
    cage->transform.SetParent(&unit->transform(), false);
    cage->transform.SetLocalPosition(engine::Vector3(0.0f));
    cage->transform.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    cage->transform.SetLocalScale(engine::Vector3(1.0f));
    if (found != _cagesMap.end()) found->second = cage;
    else _cagesMap.emplace_back(unit, cage);
}

std::vector<CagesManager::CageEntry>::iterator CagesManager::Find(const UnitView* unit) {
    return std::find_if(_cagesMap.begin(), _cagesMap.end(), [unit](const CageEntry& entry) { return entry.first == unit; });
}

// A rescue without an entry is ignored. The entry goes even when there is no pool, so a later kill
// starts afresh.
void CagesManager::UnitRescued(UnitView* unit) {
    auto found = Find(unit);
    if (found == _cagesMap.end()) return;
    if (ComponentPoolFactory* pool = PoolOf(View()); pool && found->second) pool->Release(found->second.Get());
    _cagesMap.erase(found);
}

engine::GameObject* CagesManager::CageOf(const UnitView* unit) const {
    auto found = std::find_if(_cagesMap.begin(), _cagesMap.end(), [unit](const CageEntry& entry) { return entry.first == unit; });
    return found == _cagesMap.end() ? nullptr : found->second.Get();
}

}  // namespace Game
