#pragma once
// A swinging door leaf of the arena: the level's Door (the same swing, hold and swing-back, and
// the same mask of "Default" and "Victim" computed at creation), pushed by any unit: every
// unit's body is a capsule, whatever its tag. Silent. Its box should be a trigger.
#include "game/levels/Door.h"

namespace Game {

class DoorView : public Door {
public:
    DoorView() { sfxOpen.clear(); }

protected:
    bool Pushes(const engine::RaycastHit& hit) const override;
};

}  // namespace Game
