#pragma once
// The arena's game core: creates the units' controllers, kills and rescues units, and tells
// whoever listens (cages, the owner's panels and sounds) through four callback lists, each fired
// only when someone listens. Reached through the root registry (by injection).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/Context.h"
#include "game/core/Inject.h"
#include "game/core/Injector.h"
#include "game/core/OneListener.h"

namespace Game {

class UnitView;
class PlayerController;
class EnemyController;

class GameManager : public Injection::Injectable {
public:
    OneListener<UnitView*> UNIT_KILLED;
    OneListener<UnitView*> UNIT_RESCUED;
    OneListener<UnitView*, int32_t> COINS_COLLECTED;
    OneListener<engine::Vector3> UNIT_SOUND;

    GameManager();
    ~GameManager() override;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The player unit's controller (null before CreatePlayer and after Dispose).
    PlayerController* Player() const { return _player.get(); }
    int32_t EnemiesCount() const { return static_cast<int32_t>(_enemies.size()); }
    // The AI units alive, in creation order.
    const std::vector<std::unique_ptr<EnemyController>>& Enemies() const { return _enemies; }

    // A controller for the player's unit (the root registry's child), then Live(isVictim).
    // Needs the registry to hold a GameConfig, a Timer, the GameView and this manager.
    PlayerController* CreatePlayer(UnitView& unit, bool isVictim);
    // A controller for an AI unit, appended to the enemies, then Live(isVictim). When the unit
    // died with an earlier controller (a rescue), the new controller is built in that one's
    // storage, so a rescue in the middle of a round allocates nothing.
    EnemyController* CreateEnemy(UnitView& unit, bool isVictim);
    // Fires UNIT_KILLED first; then kills the player, or removes the first enemy with that view
    // and kills it. A view of no unit: nothing more.
    void Kill(UnitView* unitView);
    // Nothing for the player's own view; otherwise fires UNIT_RESCUED and brings the unit back
    // as an AI victim with its visibility as it was.
    void Rescue(UnitView* unit);
    void CollectCoin(UnitView* unit, int32_t value);
    void FireSound(const engine::Vector3& position);
    // Ends every unit's state and forgets the units.
    void Dispose();

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    // The new controller of a killed unit, built in its dead controller's storage (null when the
    // unit has no dead controller).
    std::unique_ptr<EnemyController> RebuildKilled(UnitView& unit);

    Inject<Injection::Injector> _injector;
    Inject<Injection::Context> _context;
    std::unique_ptr<PlayerController> _player;
    std::vector<std::unique_ptr<EnemyController>> _enemies;
    // Controllers of killed units: nothing calls them any more, but a kill may come from inside
    // one of their own callbacks, so they are freed only by Dispose or rebuilt by a rescue.
    std::vector<std::unique_ptr<EnemyController>> killed;
};

}  // namespace Game
