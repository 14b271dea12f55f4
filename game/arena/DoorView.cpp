/*
 * Decides by the hit collider's dynamic type; a null collider pushes nothing.
 */
#include "game/arena/DoorView.h"

#include "engine/physics/CapsuleCollider.h"

namespace Game {

bool DoorView::Pushes(const engine::RaycastHit& hit) const {
    return dynamic_cast<const engine::CapsuleCollider*>(hit.collider) != nullptr;
}

}  // namespace Game
