// A killer level built from its file is dressed in its look: textured floors, walls and props
// laid in world units, a light and a glowing head on every lamp (the look's share of them red
// beacons) that flicker as the seed says, pipes, signs and stains where the seed puts them,
// nothing of it solid; two builds of the same level are dressed alike.
#include "game/levels/FactoryDressing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/scene/Scene.h"
#include "game/characters/CharacterTemplates.h"
#include "game/data/GameResources.h"
#include "game/flow/GameScenes.h"
#include "game/levels/LampFlicker.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SingleLevel.h"
#include "support/TestWorld.h"

namespace {

// What one build leaves behind for comparison with the next: sign and stain positions in child
// order, and lamp brightness as one flat list, frame after frame, with each frame holding the
// lamps first and then the beacons.
struct Built {
    std::vector<engine::Vector3> signs, stains;
    std::vector<float> lampLevels;
};

// Looks at direct children only and matches the whole name. The result keeps child order, which
// the index-by-index comparison of two builds relies on.
std::vector<engine::GameObject*> Named(engine::GameObject& group, const std::string& name) {
    std::vector<engine::GameObject*> found;
    for (engine::Transform* child : group.transform.Children())
        if (child->gameObject().name == name) found.push_back(&child->gameObject());
    return found;
}

class FactoryDressingTest : public ::testing::TestWithParam<int> {};

// Each call makes its own TestWorld, so a second build starts from a new world and not from the
// first one's objects. It returns void because gtest's ASSERT macros need that, so the
// measurements go out through built.
void BuildAndCheck(int levelNumber, Built& built) {
    testing_support::TestWorld world;
    GameScenes::RegisterLayers(world.engine);
    LevelTemplates::UseGameCharacters();
    engine::Template level = LevelTemplates::Load("StageLevel/Level_" + std::to_string(levelNumber));
    EXPECT_TRUE(level);
    engine::GameObject* root = engine::Instantiate(level);
    const LevelFile& file = *root->GetComponent<SingleLevel>()->Definition;
    const FactoryLook* look = FactoryLooks::Find(FactoryLooks::Table(), file.Look, file.Title);
    EXPECT_NE(look, nullptr);
    // EXPECT_NE records the failure but lets the function run on, and look is dereferenced below.
    if (!look) return;

    for (const char* group : {"Floor", "Walls", "Props"})
        for (engine::Transform* piece : root->transform.Find(group)->Children()) {
            const auto* drawn = piece->gameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(drawn, nullptr);
            const engine::Texture* texture = drawn->material->texture.get();
            ASSERT_NE(texture, nullptr) << group << " " << piece->gameObject().name;
            EXPECT_GT(texture->worldMetres, 0.0f) << "laid in metres, so a long wall does not smear it";
            EXPECT_TRUE(texture->repeat && texture->mipmaps);
        }

    engine::GameObject* dressing = &root->transform.Find("Dressing")->gameObject();
    int lampProps = 0;
    for (const LevelPiece& prop : file.Props) lampProps += prop.Kind == "lamp" ? 1 : 0;
    const auto lamps = Named(*dressing, "Lamp");
    const auto beacons = Named(*dressing, "Beacon");
    EXPECT_EQ(static_cast<int>(lamps.size() + beacons.size()), lampProps);
    // At least one lamp is a beacon, however small the share: 4 lamps at 0.1 give 0.4, which
    // rounds to 0 and is raised to 1. Halves round up, so 10 lamps at 0.25 give 2.5 and then 3.
    EXPECT_EQ(static_cast<int>(beacons.size()), std::max(1, static_cast<int>(std::lround(lampProps * look->AlarmShare))));
    EXPECT_FALSE(Named(*dressing, "Pipe").empty());
    EXPECT_EQ(static_cast<int>(Named(*dressing, "Sign").size()), look->Signs);
    EXPECT_EQ(static_cast<int>(Named(*dressing, "Stain").size()), look->Stains);
    EXPECT_EQ(dressing->GetComponentInChildren<engine::Collider>(true), nullptr) << "nothing of it blocks";

    for (engine::GameObject* sign : Named(*dressing, "Sign")) built.signs.push_back(sign->transform.Position());
    for (engine::GameObject* stain : Named(*dressing, "Stain")) built.stains.push_back(stain->transform.Position());
    // The lamps flicker within their depth (beacons sweep down to an eighth).
    std::vector<LampFlicker*> flickers;
    // A lamp without the component puts a null in the list; the ASSERT_NE in the frame loop
    // catches it before use.
    for (engine::GameObject* lamp : lamps) flickers.push_back(lamp->GetComponent<LampFlicker>());
    for (engine::GameObject* beacon : beacons) flickers.push_back(beacon->GetComponent<LampFlicker>());
    int changed = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Frames(1);
        for (LampFlicker* f : flickers) {
            ASSERT_NE(f, nullptr);
            const engine::PointLight* light = f->light.Get();
            ASSERT_NE(light, nullptr);
            // Dividing by the lamp's own full intensity lets lamps of different brightness share
            // the same bounds.
            const float share = light->intensity / f->fullIntensity;
            // With a Flicker of 0.3 an ordinary lamp may not drop below 0.7. The beacon floor of
            // 0.12 sits just under an eighth, 0.125, and 1e-4 absorbs float rounding.
            EXPECT_GE(share, (f->beacon ? 0.12f : 1.0f - look->Flicker) - 1e-4f);
            EXPECT_LE(share, 1.0f + 1e-4f);
            changed += std::fabs(share - 1.0f) > 1e-3f ? 1 : 0;
            built.lampLevels.push_back(share);
        }
    }
    // Counts samples, not lamps: one lamp away from full brightness in 61 of the 120 frames is
    // enough.
    EXPECT_GT(changed, 60) << "the lamps do flicker";
}

TEST_P(FactoryDressingTest, IsDressedInItsLookTheSameWayEveryTime) {
    Built first, second;
    BuildAndCheck(GetParam(), first);
    // A failed ASSERT leaves only BuildAndCheck, so the test has to stop itself before building
    // again.
    if (HasFatalFailure()) return;
    BuildAndCheck(GetParam(), second);
    ASSERT_EQ(first.signs.size(), second.signs.size());
    for (size_t i = 0; i < first.signs.size(); ++i) EXPECT_EQ(first.signs[i], second.signs[i]);
    ASSERT_EQ(first.stains.size(), second.stains.size());
    for (size_t i = 0; i < first.stains.size(); ++i) EXPECT_EQ(first.stains[i], second.stains[i]);
    // Compares the floats exactly, so any difference in seed, lamp order or frame time between the
    // builds shows up here.
    EXPECT_EQ(first.lampLevels, second.lampLevels) << "the same flicker at the same frames";
}

// Every killer level of the game.
std::vector<int> KillerLevels() {
    std::vector<int> numbers;
    // Numbers are tried from 1 and the first missing one ends the scan: with levels 1, 2 and 4,
    // level 4 is not reached.
    for (int n = 1; LevelTemplates::Exists("StageLevel/Level_" + std::to_string(n)); ++n) {
        std::string text, file;
        if (!GameResources::ReadText("StageLevel/Level_" + std::to_string(n), ".json", text, file)) continue;
        std::vector<std::string> problems;
        auto parsed = LevelTemplates::Parse(text, problems);
        // A level that does not parse gives no value and is left out, as are levels of other
        // modes.
        if (parsed && parsed->Mode == "BloodyFactory") numbers.push_back(n);
    }
    return numbers;
}

// gtest calls KillerLevels while registering the tests, before any test body runs, so it has to
// work without a TestWorld.
INSTANTIATE_TEST_SUITE_P(KillerLevels, FactoryDressingTest, ::testing::ValuesIn(KillerLevels()));

}  // namespace
