// The templates' soft blob shadow: every character has one on the floor under it, shared by all
// (one instanced call), following the character; characters cast nothing into the static map.
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

class CharacterTemplatesTest : public ::testing::Test, public CharacterFixture {
protected:
    static engine::MeshRenderer* BlobOf(engine::GameObject& character) {
        for (int i = 0; i < character.transform.ChildCount(); ++i) {
            engine::GameObject& child = character.transform.GetChild(i)->gameObject();
            if (child.name == "BlobShadow") return child.GetComponent<engine::MeshRenderer>();
        }
        return nullptr;
    }
};

TEST_F(CharacterTemplatesTest, EveryCharacterHasASharedSoftBlobUnderItThatFollowsIt) {
    engine::GameObject* sun = engine::CreateObject("Sun");
    sun->transform.SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    Human* human = MakeHuman({-3, 0, 0});
    Human* other = MakeHuman({3, 0, 2});
    Brute* monster = MakeMonster({0, 0, -4});
    world.Frames(2);
    engine::MeshRenderer* blobs[] = {BlobOf(human->gameObject()), BlobOf(other->gameObject()),
                                     BlobOf(monster->gameObject())};
    for (engine::MeshRenderer* blob : blobs) {
        ASSERT_NE(blob, nullptr);
        EXPECT_TRUE(blob->material->IsTransparent());
        EXPECT_FALSE(blob->castShadows && blob->material->castShadows);
        EXPECT_EQ(blob->mesh, blobs[0]->mesh);
        EXPECT_EQ(blob->material, blobs[0]->material);
    }
    // Wider for the monster, and flat on the floor just under the feet.
    EXPECT_GT(blobs[2]->WorldBounds().extents.x, blobs[0]->WorldBounds().extents.x);
    for (int i = 0; i < 3; ++i) {
        const Vector3 feet = (i == 0 ? human->transform() : i == 1 ? other->transform() : monster->transform()).Position();
        const engine::Bounds bounds = blobs[i]->WorldBounds();
        EXPECT_NEAR(bounds.center.x, feet.x, 1e-3f);
        EXPECT_NEAR(bounds.center.z, feet.z, 1e-3f);
        EXPECT_NEAR(bounds.center.y, feet.y + 0.02f, 0.01f);
        EXPECT_LT(bounds.extents.y, 0.01f);
    }

    // It follows its character.
    human->transform().SetPosition({-5, 0, 3});
    world.Frames(1);
    EXPECT_NEAR(blobs[0]->WorldBounds().center.x, human->transform().Position().x, 1e-3f);
    EXPECT_NEAR(blobs[0]->WorldBounds().center.z, human->transform().Position().z, 1e-3f);

    // The characters' parts stay out of the static shadow map (nothing here is static).
    auto& render = engine::RenderSystem::Current();
    render.BuildFrame();
    EXPECT_EQ(render.LastFrame().shadowBatchCount, 0u);
}

}  // namespace
