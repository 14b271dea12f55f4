/*
 * Gives a unit's controller its own registry and injector under a parent registry, and guards
 * access to a view that may disappear.
 */
#include "game/arena/UnitController.h"

#include "game/arena/GameConfig.h"
#include "game/arena/UnitView.h"

namespace Game {

namespace {
// Asks Contains first, so a parent without an injector yields null instead of a failed lookup.
const Injection::Injector* InjectorOf(const Injection::Context& registry) {
    return registry.Contains(typeid(Injection::Injector)) ? registry.Get<Injection::Injector>() : nullptr;
}
}  // namespace

// The injector is built on context, so context must stay declared before it in the class.
UnitController::UnitController(Injection::Context& parent, UnitView& view)
    : _view(&view), context(parent), injector(context, InjectorOf(parent)) {}

void UnitController::DescribeInjection(Injection::FieldList& fields) { fields.Add(&UnitController::_config); }

UnitView* UnitController::View() const { return _view.Get(); }

engine::Vector2 UnitController::Position() const {
    const UnitView* view = View();
    return view ? view->Position() : engine::Vector2(0.0f);
}

engine::Collider* UnitController::SeenVictim() const {
    UnitView* view = View();
    return view ? view->GetSeenVictim() : nullptr;
}

}  // namespace Game
