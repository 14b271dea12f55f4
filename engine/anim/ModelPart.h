#pragma once
// Pieces of procedural models: a child object with a mesh renderer of a primitive shape,
// sized by its local scale so that every part of a shape shares one mesh (and batches well).
// Colours go in the renderer's tint over a shared white material: recolour a part through its
// tint, never through the material, which every part shares.
#include <span>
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

// How AddMerged tessellates its round shapes (at least 3 segments, 1 ring).
struct MergeDetail {
    int segments = 12;  // around a sphere, capsule, cylinder or cone
    int rings = 8;      // pole to pole of a sphere
    int capRings = 3;   // each cap of a capsule
};

// Adds one object under parent whose single mesh holds all `parts` (their colours in the
// vertex colours, positions in the parent's space), for a group of parts that move together.
// Triangles that lie wholly inside another part of the group (hidden faces where parts
// overlap) are left out. The parts' `lit` and `castShadows` come from the first part. An
// empty `parts` gives an object with no renderer.
GameObject* AddMerged(GameObject* parent, std::string_view name, std::span<const PartSpec> parts,
                      const MergeDetail& detail = {});

// Whether a point in a part's parent space lies inside the part's solid, by more than `margin` metres
// (measured in the unit shape's space, scaled by the part's smallest size).
bool Contains(const PartSpec& part, const Vector3& point, float margin = 0.0f);
}  // namespace ModelPart

}  // namespace engine
