#pragma once
// Puts a cage from the GameView's cage pool on every killed unit and takes it back when the unit
// is rescued. Shown on the GameView by the arena's owner.
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/arena/GameView.h"
#include "game/core/Inject.h"
#include "game/core/Mediator.h"

namespace Game {

class GameManager;
class UnitView;

class CagesManager final : public Core::UI::Mediator<GameView> {
public:
    // Subscribes to the game manager's kills and rescues.
    void Show() override;
    // Returns every cage to the pool, forgets them and unsubscribes.
    void Hide() override;
    void UnitKilled(UnitView* unit);
    void UnitRescued(UnitView* unit);
    // The unit's cage (null when it has none).
    engine::GameObject* CageOf(const UnitView* unit) const;
    int CageCount() const { return static_cast<int>(_cagesMap.size()); }

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    Inject<GameManager> _gameManager;
    using CageEntry = std::pair<const UnitView*, engine::Ref<engine::GameObject>>;
    std::vector<CageEntry>::iterator Find(const UnitView* unit);

    // Unit view -> its cage, kept flat in room reserved by Show: a catch allocates nothing.
    std::vector<CageEntry> _cagesMap;
};

}  // namespace Game
