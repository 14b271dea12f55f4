#pragma once
// Draws a mesh with a material at its object's transform while enabled and active.
// A null mesh or material draws nothing.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
        : mesh(std::move(mesh_)), material(std::move(material_)) {}
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Per-renderer tint multiplied with the material colour (lets many objects share one
    // material and still be drawn in one instanced batch).
    Color tint = Color::White();
    // Shadow casting of this renderer (AND the material's flag).
    bool castShadows = true;
    // Visible to the renderer (like enabled, but keeps the behaviour's hooks running).
    bool visible = true;
    // Marks geometry that never moves; StaticBatching::Combine merges such renderers, and with
    // RenderSettings::staticShadows only these cast into the shadow map.
    bool isStatic = false;
    // The mesh fills its bounding box (a box piece) and stands upright and still, as a wall:
    // the render system skips what a perspective camera standing beside it (its eye between the
    // box's bottom and top) cannot see past it. Only opaque, depth-writing materials hide anything.
    bool occluder = false;

    // World-space bounds of the mesh under the current transform (zero at the origin when no mesh).
    Bounds WorldBounds() const;

    // Set by StaticBatching when this renderer is drawn as part of a merged mesh.
    bool mergedIntoBatch = false;
    // Set by StaticBatching on the renderer of a merged mesh it made (never merged again).
    bool isBatch = false;
    // Index in the render system's list (-1 when not registered).
    int registryIndex = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
