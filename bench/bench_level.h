#pragma once
// The benchmark level: a walled 30 x 50 m floor with 250 boxes (crates, pillars, low walls) of
// random sizes and turns, the same every run. Colliders go into the given engine's active scene;
// the boxes hang under "Props", marked as obstacles for the navigation mesh.
#include <random>

#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"

namespace bench_level {

inline constexpr float kWidth = 30.0f;   // x
inline constexpr float kLength = 50.0f;  // z
inline constexpr int kBoxes = 250;

inline engine::BoxCollider* AddBox(engine::GameObject* parent, const engine::Vector3& at, const engine::Vector3& size,
                                   float yaw = 0.0f) {
    engine::GameObject* object = engine::CreateObject("Box", parent);
    object->transform.SetPositionAndRotation(at, engine::Quat::Euler(0, yaw, 0));
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
}

// Builds the level under a new root and returns the root (which carries the navigation surface).
inline engine::GameObject* Build(unsigned seed = 20261223u) {
    using engine::Vector3;
    engine::BuildBatch batch;
    engine::GameObject* root = engine::CreateObject("Level");
    auto* surface = root->AddComponent<engine::NavMeshSurface>();
    surface->settings.cellSize = 0.2f;
    surface->settings.agentRadius = 0.4f;
    AddBox(root, {0, -0.5f, 0}, {kWidth, 1, kLength});
    engine::GameObject* walls = engine::CreateObject("Walls", root);
    walls->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
    const float hx = kWidth / 2, hz = kLength / 2;
    AddBox(walls, {hx - 0.25f, 1.5f, 0}, {0.5f, 3, kLength});
    AddBox(walls, {-hx + 0.25f, 1.5f, 0}, {0.5f, 3, kLength});
    AddBox(walls, {0, 1.5f, hz - 0.25f}, {kWidth, 3, 0.5f});
    AddBox(walls, {0, 1.5f, -hz + 0.25f}, {kWidth, 3, 0.5f});
    engine::GameObject* props = engine::CreateObject("Props", root);
    props->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-hx + 1, hx - 1), z(-hz + 1, hz - 1), side(0.4f, 2.0f), height(0.8f, 3.0f),
        yaw(0.0f, 180.0f);
    for (int i = 0; i < kBoxes - 4; ++i) {
        Vector3 size(side(random), height(random), side(random));
        AddBox(props, {x(random), size.y / 2, z(random)}, size, yaw(random));
    }
    return root;
}

}  // namespace bench_level
