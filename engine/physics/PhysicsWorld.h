#pragma once
// The physics system of an engine, on Bullet: it owns the collision world, mirrors the enabled
// colliders and rigid bodies, steps the simulation once per fixed step (after the behaviours'
// FixedUpdate), writes simulated bodies back to their transforms, and then delivers trigger
// enter/exit events: once per pair and per change, to the enabled behaviours of both objects
// (the trigger's object first).
// Disabling a collider or destroying its object ends its trigger contacts with an exit (its
// own object is told only while it stays alive and active). A scene being unloaded leaves the
// world silently. Queries are also reachable through Physics.h.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Engine.h"

namespace engine {

class CharacterController;

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The physics world of the active engine (created on first use).
    static PhysicsWorld& Current();

    int Order() const override { return -100; }
    void OnPhysicsStep(Engine& engine, float dt) override;
    void OnSceneUnload(Engine& engine, Scene& scene) override;

    LayerTable& Layers() { return layers; }
    const LayerTable& Layers() const { return layers; }
    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    // Whether queries with QueryTriggers::UseGlobal hit triggers (true by default).
    bool QueriesHitTriggers() const { return queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers = hit; }

    // Pushes transforms that moved since the last sync into the world. Cheap when nothing moved.
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggers triggers);
    // Box colliders that nothing moves (no body, not a trigger, not a character's) are answered
    // by a grid of their own with an exact ray-box test; every other collider by Bullet's ray test.
    bool Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                  QueryTriggers triggers);
    // The same cast answered wholly by Bullet (its broadphase and ray tests): what Linecast is
    // held to in tests and benchmarks.
    bool LinecastThroughBullet(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                               QueryTriggers triggers);
    // Appends to results (when given) each overlapping collider once, in no set order; stops at
    // the first when results is null. Returns the count found. The candidates come from the
    // static boxes' grid and the other colliders' own grid (an exact test for boxes, spheres and
    // capsules, Bullet's contact test for meshes).
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                   std::vector<Collider*>* results, uint32_t layerMask, QueryTriggers triggers);
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* results, uint32_t layerMask,
                      QueryTriggers triggers);
    // For tests and benchmarks: true makes the overlaps take their candidates from Bullet's
    // broadphase trees instead of the grids (what the grids are held to).
    void SetOverlapsThroughBullet(bool through) { overlapsThroughBullet = through; }

    // Colliders in the world, trigger pairs now touching, simulated bodies (for tests and tools).
    int ColliderCount() const;
    // Makes room for `more` colliders beyond those in the world now (their records made ahead,
    // the world's lists grown), so that colliders enabled later, during play, allocate nothing:
    // a level calls it at its set-up with the colliders it may enable. Counts of 0 or less do nothing.
    void ReserveColliders(int more);
    int TriggerPairCount() const;
    int BodyCount() const;
    // The backend world (a btDiscreteDynamicsWorld*), for benchmarks that compare with the library.
    void* NativeWorld();

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // Rebuilds the shape (rebuildShape) or only the flags of a collider in the world.
    void RefreshCollider(Collider& collider, bool rebuildShape);
    WorldBox ColliderBounds(const Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void RefreshBody(RigidBody& body);
    Vector3 BodyVelocity(const RigidBody& body, bool angular) const;
    void SetBodyVelocity(RigidBody& body, const Vector3& velocity, bool angular);
    void AddBodyForce(RigidBody& body, const Vector3& force, ForceMode mode);
    bool BodySleeping(const RigidBody& body) const;
    void WakeBody(RigidBody& body);
    Collider* BodyCollider(const RigidBody& body) const;
    uint32_t MoveController(CharacterController& controller, const Vector3& motion, bool& grounded);

private:
    struct Impl;
    LayerTable layers;
    bool queriesHitTriggers = true;
    bool overlapsThroughBullet = false;
    std::unique_ptr<Impl> impl;  // last: it goes first, while the layers still exist
};

}  // namespace engine
