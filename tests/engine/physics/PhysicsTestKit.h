/*
 * Builds the objects that physics tests act on and records the trigger events they receive. Each
 * builder creates a named object, gives it its layer and place, adds one collider and returns that
 * collider for further set-up. The builders take no world, so the tests have a TestWorld alive
 * before calling them.
 */
#pragma once
// Building blocks for physics tests: colliders placed in a fresh world, and a behaviour that
// records the trigger events its object receives.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

namespace physics_test {

using namespace engine;

// The size is the full edge length, not half of it: a box at x = 5 with size 1 has its faces at
// 4.5 and 5.5.
inline BoxCollider* MakeBox(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0,
                            bool trigger = false, const Quaternion& rotation = Quat::Identity) {
    GameObject* object = CreateObject(name);
    object->layer = layer;
    object->transform.SetPositionAndRotation(position, rotation);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
}

inline SphereCollider* MakeSphere(const std::string& name, const Vector3& position, float radius, int layer = 0,
                                  bool trigger = false) {
    GameObject* object = CreateObject(name);
    object->layer = layer;
    object->transform.SetPosition(position);
    auto* sphere = object->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(trigger);
    return sphere;
}

// The height includes both caps: radius 0.5 and height 2 at y = 0 reach from -1 to 1, with the cap
// centres at -0.5 and 0.5.
inline CapsuleCollider* MakeCapsule(const std::string& name, const Vector3& position, float radius, float height,
                                    int layer = 0, bool trigger = false) {
    GameObject* object = CreateObject(name);
    object->layer = layer;
    object->transform.SetPosition(position);
    auto* capsule = object->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetTrigger(trigger);
    return capsule;
}

// A square floor of two triangles at height y, side `side`, centred on the origin.
inline MeshCollider* MakeMeshFloor(const std::string& name, float y, float side, int layer = 0) {
    GameObject* object = CreateObject(name);
    object->layer = layer;
    object->transform.SetPosition({0, y, 0});
    auto* mesh = object->AddComponent<MeshCollider>();
    float h = side * 0.5f;
    // The triangles share the diagonal from corner 0 to corner 2. Both are wound so that the cross
    // product of their edges points to +y; swapping two indices would turn a face downwards.
    mesh->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    return mesh;
}

// Records "Enter:<other>" / "Exit:<other>" for every trigger event its object receives.
class TriggerLog : public Behaviour {
public:
    // The test owns this vector, which must outlive the events. Several logs can share it to get
    // one common order, told apart by their labels; null records nothing.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        if (journal) journal->push_back(label + " Enter:" + other.gameObject().name);
        // Runs after the entry is written, so anything the callback adds to the journal comes
        // behind the event that caused it.
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        if (journal) journal->push_back(label + " Exit:" + other.gameObject().name);
    }
};

}  // namespace physics_test
