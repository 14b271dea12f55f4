/*
 * Looks up a scene object by exact name, testing the given root first and then walking its subtree
 * recursively, each child before its own children and before its next sibling.
 */
#include "game/core/Extensions.h"

#include "engine/scene/GameObject.h"

namespace Extensions {
namespace {

engine::Transform* SearchActive(engine::Transform& parent, std::string_view name) {
    for (engine::Transform* child : parent.Children()) {
        engine::GameObject& object = child->gameObject();
        // Skipping a child skips its whole subtree too.
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) continue;
        if (object.name == name) return child;
        if (engine::Transform* found = SearchActive(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Transform* FindDeepChild(engine::Transform* aParent, std::string_view aName) {
    if (!aParent || aParent->gameObject().IsDestroyed()) return nullptr;
    if (aParent->gameObject().name == aName) return aParent;
    return SearchActive(*aParent, aName);
}

}  // namespace Extensions
