#pragma once
// What the player's and the AI units' controllers share: the unit's view, the tuning table (by
// injection), and a child of the root registry with its own injector (installed in it together
// with the controller, by the derived constructor). The child injector shares its parent's cache
// of marked-field lists, so a controller made in the middle of a round (a rescue) allocates
// nothing for it.
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/Context.h"
#include "game/core/Inject.h"
#include "game/core/Injector.h"

namespace engine {
class Collider;
}

namespace Game {

namespace Config {
class GameConfig;
}
class UnitView;

class UnitController : public Injection::Injectable {
public:
    UnitController(const UnitController&) = delete;
    UnitController& operator=(const UnitController&) = delete;

    // The unit's view (null once its object is gone).
    UnitView* View() const;
    // The view's position in the arena plane (x, z); zero without a view.
    engine::Vector2 Position() const;
    // The controller's own injector (its child registry's).
    Injection::Injector& OwnInjector() { return injector; }

protected:
    // A child of parent, whose injector (when parent holds one) lends its field cache.
    UnitController(Injection::Context& parent, UnitView& view);
    void DescribeInjection(Injection::FieldList& fields) override;
    // The victim collider the view's radars see (null without a view).
    engine::Collider* SeenVictim() const;

    Inject<Config::GameConfig> _config;
    engine::Ref<UnitView> _view;
    Injection::Context context;
    Injection::Injector injector;
};

}  // namespace Game
