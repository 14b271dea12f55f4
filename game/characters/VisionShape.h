#pragma once
// What the monster's two flat vision shapes share (FOV, the cone in front; CircleFOV, the small
// circle around it): a fan mesh built once (vertex 0 at the origin, the rim after it) that
// shrinks ray by ray where obstacles cut it, and the question which victim it sees.
//
// Obstacles are colliders on every layer except "Victim", victims only those on "Victim";
// trigger colliders (hit boxes, pick-ups, traps) neither block nor are seen. The shape updates
// only on frames of its own parity (half of the shapes on each frame), skips its line casts
// while no obstacle is near and it is whole, and rewrites its mesh only when a hit distance
// changed. Detection casts lines to the cut rim, so a victim behind a wall is not seen.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"

class VisionShape : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Vector2> _uvs;
    std::vector<float> _distances;
    std::vector<float> _tempDistances;
    std::vector<engine::Vector3> _tempVertices;
    std::vector<engine::Vector2> _tempUvs;
    std::vector<float> _linecastDistances;
    bool _isEven = false;
    std::shared_ptr<engine::Mesh> _mesh;
    uint32_t _layerMask = 0;
    uint32_t _victimLayerMask = 0;

    // The victim collider seen now, or null.
    engine::Collider* GetSeenVictim();
    // A local point of the shape in world space.
    engine::Vector3 Convert(const engine::Vector3& v) const { return transform().TransformPoint(v); }
    // Runs the shape update now whatever the frame's parity (the physics step calls it on its
    // frames). Returns true when it cast lines (false: quick exit).
    bool UpdateShape();
    // Builds the shape if it has not been built (the first enable does it).
    void Build();
    bool IsBuilt() const { return built; }
    // Tints the drawn shape for a moment (a catch).
    void Flash(const engine::Color& color, float seconds);
    // Optional rim drawn round the shape as it is cut (origin, rim and back), so that the shape
    // of each monster's vision reads where several overlap. Set before the first enable.
    engine::Ref<engine::MeshRenderer> _outlineRenderer;
    // Width of the rim band, in the shape's local units (metres at scale 1).
    float _outlineWidth = 0.09f;
    // The rim's band: four vertices per edge of the shape's closed outline.
    const std::vector<engine::Vector3>& OutlineVertices() const { return _outlineVertices; }
    // Counters for measurements: updates run, and how many left by the quick exit.
    uint64_t Updates = 0, QuickExits = 0;

protected:
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    virtual void MakeShape() = 0;
    virtual void CutUv(int k, const engine::Vector3& cut, engine::Vector2& uv) const = 0;
    virtual engine::Vector2 OriginUv() const = 0;
    virtual bool AnyNear(uint32_t mask) const = 0;
    virtual int FirstDetectingVertex() const = 0;
    virtual int LastDetectingVertex() const = 0;
    // True when a collider of the list lies outside the shape's own character (the monster's
    // own body never blocks or fills its vision) and reaches the shape's plane (the floor under
    // it does not count as near).
    bool AnyOutsideOwner(const std::vector<engine::Collider*>& found) const;
    std::vector<uint32_t> triangles;
    mutable std::vector<engine::Collider*> overlaps;

private:
    // Rewrites the rim band round `shape` (vertex 0 the origin, the rim after it).
    void UpdateOutline(const std::vector<engine::Vector3>& shape);
    std::shared_ptr<engine::Mesh> _outlineMesh;
    std::vector<engine::Vector3> _outlineVertices;
    bool built = false;
    float flashLeft = 0;
    engine::Color baseColor = engine::Color::White();
};
