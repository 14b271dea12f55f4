#pragma once
// Tells the navigation mesh build how to treat the colliders of this object and its descendants
// (the nearest modifier up the hierarchy wins).
#include "engine/scene/Behaviour.h"

namespace engine {

enum class NavMeshArea {
    Walkable,     // floors: walked on where not too steep
    NotWalkable,  // walls and props: they block and are never walked on
    Ignore,       // left out of the build (doors that swing, decorations)
};

class NavMeshModifier : public Behaviour {
public:
    NavMeshArea area = NavMeshArea::NotWalkable;
};

}  // namespace engine
