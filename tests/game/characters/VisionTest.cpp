// The monster's cone and circle: what they see, how walls cut them, when they update, and the
// catches, rescues, hearing and strikes that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/time/Time.h"
#include "game/characters/CharacterTemplates.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

// Tests the shapes monsters see with, and what being seen leads to. The cone and the circle
// refresh on alternate frames, so tests that change the scene step at least one frame, and usually
// more, before reading the result. Some tests read the cone's vertices, mesh version and update
// counters directly; others place a human and look for the stunned state. The rescue suite starts
// from humans already caged and checks who can free whom by touch.
class VisionTest : public ::testing::Test, public CharacterFixture {};

TEST_F(VisionTest, TheConeSeesStraightAheadButNotBetweenOrBesideItsDetectingRays) {
    Brute* brute = MakeMonster({0, 0, -6}, CharacterRole::None);  // looks, does not act
    FOV* fov = brute->fov.Get();
    // The fixed size backs the index used in later tests: vertex 5 is the end of the middle ray.
    ASSERT_EQ(fov->_vertices.size(), 10u);
    struct Case {
        Vector3 at;  // in the cone's frame (the monster stands at z = -6)
        float radius;
        bool seen;
    } cases[] = {
        {{0, 0, 4}, 0.1f, true},      // on the middle ray
        {{2, 0, 4}, 0.1f, false},     // inside the drawn cone, off every detecting ray
        {{0.28f, 0, 4}, 0.08f, false},  // between rays 5 and 6
        {{-1.1f, 0, 4}, 0.1f, true},  // on ray 3
        {{0, 0, 5.5f}, 0.1f, false},  // beyond the far edge
    };
    for (const Case& c : cases) {
        // Case positions are relative to the cone, so the monster's z of -6 is added: 4 ahead
        // becomes z = -2. The pillar is destroyed and a frame run before the next case, so that it
        // cannot be seen in place of the next one.
        engine::GameObject* pillar = Pillar(c.at + Vector3(0, 0, -6), c.radius, "Human");
        Frames(1);
        EXPECT_EQ(fov->GetSeenVictim() != nullptr, c.seen) << c.at.x << "," << c.at.z;
        engine::Destroy(pillar);
        Frames(1);
    }
}

TEST_F(VisionTest, AWallCutsTheConeAndItGrowsBackWhenTheWallGoes) {
    Brute* brute = MakeMonster({0, 0, -6});
    FOV* fov = brute->fov.Get();
    Frames(4);
    EXPECT_FLOAT_EQ(fov->_tempVertices[5].z, 4.5f);
    engine::GameObject* wall = Box(root, "Inner", {0, 1.5f, -4}, {8, 3, 0.4f});  // front face at z = -4.2
    Frames(2);  // one frame of each parity
    // The monster is at z = -6 and the wall's face at -4.2, which leaves 1.8 of the uncut 4.5.
    EXPECT_NEAR(fov->_tempVertices[5].z, 1.8f, 0.05f) << "the middle ray ends at the wall";
    // Taken after the cut, so the version may change again only when the ray lengths do: not while
    // the wall stands, but once it is gone.
    const uint32_t cutVersion = fov->_mesh->Version();
    Frames(6);
    EXPECT_EQ(fov->_mesh->Version(), cutVersion) << "unchanged distances leave the mesh alone";
    engine::Destroy(wall);
    Frames(2);
    EXPECT_FLOAT_EQ(fov->_tempVertices[5].z, 4.5f);
    EXPECT_NE(fov->_mesh->Version(), cutVersion);
}

// The cone's rim is drawn round it as it is cut: origin, far edge and back, so that where cones
// overlap each keeps its outline.
TEST_F(VisionTest, TheConesRimFollowsItsCutShape) {
    Brute* brute = MakeMonster({0, 0, -6});
    FOV* fov = brute->fov.Get();
    ASSERT_TRUE(fov->_outlineRenderer) << "the cone has no rim";
    ASSERT_TRUE(fov->_outlineRenderer->material);
    EXPECT_GT(fov->_outlineRenderer->material->color.a, fov->_meshRenderer->material->color.a)
        << "the rim reads stronger than the fill";
    // The rim's reach straight ahead, as the greatest z of its vertices in the cone's own frame.
    auto farthest = [fov] {
        float z = 0;
        for (const Vector3& v : fov->OutlineVertices()) z = std::max(z, v.z);
        return z;
    };
    Frames(4);
    // A closed shape has as many edges as vertices, and a band takes four vertices: 10 edges give
    // 40.
    ASSERT_EQ(fov->OutlineVertices().size(), 4 * fov->_vertices.size()) << "one band per edge of the closed shape";
    // The band is centred on the edge: half its width lies beyond it.
    const float half = fov->_outlineWidth * 0.5f;
    EXPECT_NEAR(farthest(), 4.5f + half, 0.01f);
    engine::GameObject* wall = Box(root, "Inner", {0, 1.5f, -4}, {8, 3, 0.4f});
    Frames(2);
    EXPECT_NEAR(farthest(), fov->_tempVertices[5].z + half, 0.01f) << "the rim follows the wall's cut";
    EXPECT_LT(farthest(), 2.0f);
    engine::Destroy(wall);
}

// Several monsters of one level: each cone in its own hue, and its rim a deeper shade of it.
TEST(ConeTints, EachMonsterOfALevelHasItsOwnConeColour) {
    const engine::Color first = engine::Color::Hex(0xFFD23F).WithAlpha(0.5f);
    std::vector<engine::Color> seen;
    for (int index = 0; index < 4; ++index) {
        const engine::Color tint = CharacterTemplates::ConeTint(index, first);
        EXPECT_EQ(tint.a, first.a);
        // Comparing with all earlier tints, not just the last, proves the four differ pairwise.
        for (const engine::Color& other : seen) EXPECT_NE(tint, other) << "monster " << index;
        seen.push_back(tint);
        const engine::Color rim = CharacterTemplates::ConeRimColor(tint);
        EXPECT_LT(rim.r + rim.g + rim.b, tint.r + tint.g + tint.b);
        EXPECT_GT(rim.a, tint.a);
    }
    EXPECT_EQ(CharacterTemplates::ConeTint(0, first), first) << "the first keeps the roaming yellow";
}

TEST_F(VisionTest, ShapesUpdateOnlyOnFramesOfTheirParityAndQuickExitInTheOpen) {
    Brute* brute = MakeMonster({0, 0, 0});
    FOV* fov = brute->fov.Get();
    CircleFOV* circle = brute->circleFOV.Get();
    EXPECT_EQ(circle->_vertices.size(), static_cast<size_t>(circle->_segments + 1));
    // Updates already made while the monster was set up are subtracted, so ten frames must add
    // exactly five.
    const uint64_t before = fov->Updates;
    Frames(10);
    EXPECT_EQ(fov->Updates - before, 5u) << "every second frame";
    // This compares the totals since creation, so not one update so far may have needed line
    // casts. Anything placed near the monster would break it.
    EXPECT_EQ(fov->QuickExits, fov->Updates) << "nothing near: no line casts";
    const uint32_t version = fov->_mesh->Version();
    Frames(10);
    EXPECT_EQ(fov->_mesh->Version(), version);
}

TEST_F(VisionTest, ASeekerCatchesAHumanInSightButNotBehindAWallNorAShieldedOne) {
    Brute* brute = MakeMonster({0, 0, -6});
    Human* seen = MakeHuman({0, 0, -2});
    // The human is 4 ahead, inside the cone's 4.5, and three frames cover a refresh of the cone
    // and the catch that follows.
    Frames(3);
    EXPECT_EQ(seen->CurrentState, CharacterState::Stunned);
    EXPECT_TRUE(seen->cage->ActiveSelf());
    // The solid collider is switched off while the human is caged; the rescue test checks that it
    // comes back.
    EXPECT_FALSE(seen->nontriggerCollider->Enabled());
    (void)brute;
}

TEST_F(VisionTest, AWallHidesAHuman) {
    // Without a role the monster looks but does not catch. It becomes a seeker only after the cone
    // has been cut, because an uncut cone reaches 4.5 and the human stands 4 away, so an early
    // catch could go through the wall.
    Brute* brute = MakeMonster({0, 0, -6}, CharacterRole::None);
    Box(root, "Inner", {0, 1.5f, -4}, {8, 3, 0.4f});
    Human* hidden = MakeHuman({0, 0, -2});
    Frames(2);  // the cone has been cut once
    brute->Role = CharacterRole::Seek;
    Frames(20);
    EXPECT_NE(hidden->CurrentState, CharacterState::Stunned);
}

TEST_F(VisionTest, AShieldedHumanIsNotCaught) {
    MakeMonster({0, 0, -6});
    Human* human = MakeHuman({0, 0, -2});
    human->ActivateShieldOn(10);
    // The same place gets an unshielded human caught within three frames, so twenty give the
    // seeker ample chance.
    Frames(20);
    EXPECT_NE(human->CurrentState, CharacterState::Stunned);
}

TEST_F(VisionTest, TheCircleSeesAroundTheBody) {
    Brute* brute = MakeMonster({0, 0, 0});
    // Directly behind the monster and so outside the forward cone, which leaves the circle as the
    // only shape that can see it.
    Human* behind = MakeHuman({0, 0, -1.6f});
    Frames(3);
    EXPECT_EQ(behind->CurrentState, CharacterState::Stunned) << "the circle's ray straight back";
    (void)brute;
}

// A second activation does not extend the shield. The first, at 0 s, ends at 3 s; the second, at 2
// s, would last until 5 s. The shield is still on at 2.96 s and off at 3.06 s, and the final wait
// to about 5.56 s passes the second switch-off without a change.
TEST_F(VisionTest, AShieldEndsAtItsFirstSwitchOff) {
    Human* human = MakeHuman({0, 0, 0});
    human->ActivateShieldOn(3);
    Seconds(2);
    human->ActivateShieldOn(3);
    Seconds(0.96f);
    EXPECT_TRUE(human->ShieldOn);
    Seconds(0.1f);
    EXPECT_FALSE(human->ShieldOn) << "the first switch-off at 3 s ends it";
    EXPECT_FALSE(human->shield->ActiveSelf());
    Seconds(2.5f);
    EXPECT_FALSE(human->ShieldOn);
}

// One combination of who is caged and who touches, with whether the touch should free.
struct RescueCase {
    const char* name;
    bool rescuerCaged;
    bool cagedIsPlayer;
    bool freed;
};

class RescueTest : public ::testing::TestWithParam<RescueCase>, public CharacterFixture {};

TEST_P(RescueTest, TouchFreesOnlyAnAiCagedByAFreeHuman) {
    const RescueCase& c = GetParam();
    Human* caged = MakeHuman({0, 0, 0});
    Human* rescuer = MakeHuman({6, 0, 0});
    caged->Type = c.cagedIsPlayer ? CharacterType::Player : CharacterType::AI;
    // Caged directly with no catcher, so no monster is needed. The rescuer starts 6 away, so that
    // the cages are in place before the two touch.
    caged->GetCaught(nullptr);
    if (c.rescuerCaged) rescuer->GetCaught(nullptr);
    int rescues = 0;
    caged->OnGetRescued.Add(Action<>(caged, [&rescues] { ++rescues; }));
    Frames(2);
    rescuer->transform().SetPosition({0.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(caged->CurrentState != CharacterState::Stunned, c.freed) << c.name;
    // The two stay in contact for several frames, yet the rescue must be reported once and not
    // once per frame.
    EXPECT_EQ(rescues, c.freed ? 1 : 0);
    if (c.freed) {
        EXPECT_FALSE(caged->cage->ActiveSelf());
        EXPECT_TRUE(caged->nontriggerCollider->Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RescueTest,
                         ::testing::Values(RescueCase{"free human frees an AI", false, false, true},
                                           RescueCase{"caged human frees nobody", true, false, false},
                                           RescueCase{"a caged player is not freed by touch", false, true, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.rescuerCaged ? "CagedRescuer" : (paramInfo.param.cagedIsPlayer ? "CagedPlayer" : "FreeRescuer")); });

}  // namespace
