#include "engine/render/StaticBatching.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(StaticBatchingTest, WallsOfManyMeshesBecomeOneCallPerLook) {
    testing_support::TestWorld world;
    GameObject* cameraObject = CreateObject("Camera");
    cameraObject->transform.SetPosition({0, 30, -20});
    cameraObject->transform.SetEulerAngles({55, 0, 0});
    cameraObject->AddComponent<Camera>();
    GameObject* level = CreateObject("Level");
    level->transform.SetPosition({1, 0, 0});
    auto cream = Material::Create(Color::Hex(0xFFF4E0));
    auto mint = Material::Create(Color::Hex(0xCDEFD9));
    for (int i = 0; i < 40; ++i) {
        // Each wall its own mesh (sizes differ), the kind that instancing cannot share.
        GameObject* wall = CreateObject("Wall", level);
        wall->transform.SetLocalPosition({static_cast<float>(i % 10) - 5, 1, static_cast<float>(i / 10) * 3});
        auto* r = wall->AddComponent<MeshRenderer>(Mesh::Box({1.0f + 0.01f * i, 2, 0.3f}), i % 3 ? cream : mint);
        r->isStatic = true;
    }
    // A round prop has coarser levels of detail: it stays out of the batch, drawn at its size.
    GameObject* pot = CreateObject("Pot", level);
    pot->AddComponent<MeshRenderer>(Mesh::Cylinder(0.3f, 0.6f), cream)->isStatic = true;
    GameObject* mover = CreateObject("Door", level);
    mover->AddComponent<MeshRenderer>(Mesh::Box(), cream);  // not static: stays on its own
    world.Frames(1);
    RenderSystem& render = RenderSystem::Current();
    EXPECT_EQ(render.Stats().sceneDrawCalls, 42);

    EXPECT_EQ(StaticBatching::Combine(*level), 40);
    world.Frames(1);
    // Colours go into the vertex colours, so both wall colours share one batch; the pot and the
    // door stay.
    EXPECT_EQ(render.Stats().sceneDrawCalls, 3);
    // The batch sits where the walls were: the world bounds of the merged mesh match.
    std::vector<MeshRenderer*> renderers;
    level->GetComponentsInChildren(renderers);
    int batches = 0;
    for (MeshRenderer* r : renderers) {
        if (r->gameObject().name != "Static Batch") continue;
        ++batches;
        ASSERT_EQ(r->mesh->Colors().size(), r->mesh->Vertices().size());
        int mintVertices = 0;
        for (const Color& c : r->mesh->Colors())
            if (c == Color::Hex(0xCDEFD9)) ++mintVertices;
        EXPECT_EQ(mintVertices, 14 * 24);  // 14 mint walls of 24 vertices
        Bounds b = r->WorldBounds();
        EXPECT_NEAR(b.Min().y, 0.0f, 1e-4f);
        EXPECT_NEAR(b.Max().y, 2.0f, 1e-4f);
        EXPECT_GT(b.Min().x, -5.0f);  // the level's offset of +1 is kept
    }
    EXPECT_EQ(batches, 1);
    // Merging again finds nothing new.
    EXPECT_EQ(StaticBatching::Combine(*level), 0);
}

TEST(StaticBatchingTest, MergesInsideASceneBuildBeforeTheEnableHooksRun) {
    testing_support::TestWorld world;
    CreateObject("Camera")->AddComponent<Camera>();
    GameObject* level = nullptr;
    {
        BuildBatch batch;  // as when a scene or a level template is built
        level = CreateObject("Level");
        for (int i = 0; i < 5; ++i) {
            GameObject* piece = CreateObject("Piece", level);
            piece->transform.SetLocalPosition({static_cast<float>(i) - 2, 0, 5});
            piece->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create())->isStatic = true;
        }
        EXPECT_EQ(StaticBatching::Combine(*level), 5);
    }
    world.Frames(1);
    EXPECT_EQ(RenderSystem::Current().Stats().renderersDrawn, 1);
    EXPECT_EQ(RenderSystem::Current().Stats().triangles, 5 * 12);
}

}  // namespace
