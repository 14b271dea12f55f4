#pragma once
// Pieces of procedural models: a child object with a mesh renderer of a primitive shape,
// sized by its local scale so that every part of a shape shares one mesh (and batches well).
// Colours go in the renderer's tint over a shared white material: recolour a part through its
// tint, never through the material, which every part shares.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class MeshRenderer;

enum class PartShape { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone };

struct PartSpec {
    PartShape shape = PartShape::Sphere;
    // Full size in metres along x, y, z (a capsule's y is its whole height, caps included).
    Vector3 size{1.0f};
    Vector3 position{0.0f};  // local, in the parent's space
    Vector3 euler{0.0f};     // local rotation, degrees
    Color color = Color::White();
    bool lit = true;  // unlit parts glow (eyes)
    bool castShadows = true;
};

namespace ModelPart {
// Adds a part under parent; returns the part's object (its renderer is GetComponent<MeshRenderer>()).
// A null parent gives a root object.
GameObject* Add(GameObject* parent, std::string_view name, const PartSpec& look);
}  // namespace ModelPart

}  // namespace engine
