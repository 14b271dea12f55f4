// Character models: headsets and skins by ID, clip events reaching the model, the toss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/characters/rigs/KillerArmModel.h"
#include "game/characters/rigs/RigHeadsets.h"
#include "support/TestWorld.h"

using engine::BipedBone;

namespace {

// Covers the character models without any game rules: headsets and skins chosen by ID, clip
// events, the death clip and the ragdoll. This first class is a component placed on a model's own
// object; it stores the event codes in the order they arrive, so a test can compare the whole
// sequence. Models are made inside a test world and change as its frames advance. The clips and
// the ragdoll take turns posing the same bones, so the animator is off while the ragdoll is
// active.
class EventLog : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    std::vector<int> codes;
    void OnAnimationEvent(const engine::AnimationEvent& event, std::string_view) override { codes.push_back(event.code); }
};

// Entries may be null, so a slot without an object counts as hidden.
int ActiveHeadsets(const CharacterModel& model) {
    int active = 0;
    for (const auto& headset : model.Headsets())
        if (headset && headset->ActiveSelf()) ++active;
    return active;
}

class CharacterModelTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(CharacterModelTest, OneHeadsetShowsAtATimeAndOthersHideAll) {
    for (bool monster : {false, true}) {
        CharacterModel* model = monster ? CharacterModel::CreateMonster(nullptr) : CharacterModel::CreateHuman(nullptr);
        // One slot per ID, empty or not, lets the loop below use the list index as the ID.
        ASSERT_EQ(static_cast<int>(model->Headsets().size()), RigHeadsets::Shared().IdCount());
        EXPECT_EQ(ActiveHeadsets(*model), 0);
        for (int id = 0; id < static_cast<int>(model->Headsets().size()); ++id) {
            model->SetHeadset(id);
            EXPECT_EQ(ActiveHeadsets(*model), 1);
            EXPECT_TRUE(model->Headsets()[id]->ActiveSelf());
            EXPECT_TRUE(model->Headsets()[id]->transform.IsChildOf(model->HeadTop()->transform));
        }
        // One value below the valid IDs and one far above: both must hide the headset left on by
        // the loop, not keep it or index outside the list.
        for (int id : {-1, 500}) {
            model->SetHeadset(id);
            EXPECT_EQ(ActiveHeadsets(*model), 0) << id;
        }
    }
}

TEST_F(CharacterModelTest, SkinsRecolourAndRebuildThePattern) {
    CharacterModel* model = CharacterModel::CreateHuman(nullptr, 0);
    engine::BipedRig* rig = model->GetRig();
    const SkinData* striped = RigSkins::Shared().Find(RigKind::Human, 0);
    ASSERT_NE(striped, nullptr);
    EXPECT_EQ(rig->SlotColor(engine::BodySlot::Top), RigSkins::ParseColor(striped->Main));
    // Children already marked destroyed are skipped. No frame runs after SetSkin, so the old
    // pattern's parts could still hang under the spine and be counted.
    auto patternParts = [&] {
        int count = 0;
        engine::GameObject* spine = rig->Bone(BipedBone::Spine);
        for (engine::Transform* child : spine->transform.Children())
            if (!child->gameObject().IsDestroyed() && child->gameObject().name == "Stripe") ++count;
        return count;
    };
    EXPECT_EQ(patternParts(), 3);
    model->SetSkin(1);  // spots, no stripes
    EXPECT_EQ(patternParts(), 0);
    EXPECT_EQ(rig->SlotColor(engine::BodySlot::Top), RigSkins::ParseColor(RigSkins::Shared().Find(RigKind::Human, 1)->Main));
    // The capture has to exist before the call whose warning it should hold.
    engine::LogCapture capture;
    model->SetSkin(77);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "skin 77"));
    // An unknown ID leaves the model on the skin it had.
    EXPECT_EQ(model->SkinId(), 1);
}

TEST_F(CharacterModelTest, AMonsterAttackReportsTheBlowThenTheEndAndGoesBackToIdle) {
    CharacterModel* model = CharacterModel::CreateMonster(nullptr);
    auto* log = model->gameObject().AddComponent<EventLog>();
    world.Frames(1);
    ASSERT_TRUE(model->GetAnimator()->Play("attack01"));
    world.Frames(70);
    // Comparing the whole list checks the order and also that neither event fires twice.
    EXPECT_EQ(log->codes, (std::vector<int>{1, 2}));
    EXPECT_TRUE(model->GetAnimator()->GetCurrentStateInfo(0).IsName("idle01"));
}

TEST_F(CharacterModelTest, BothArmsStrikeWithTheirOwnEvents) {
    // Each arm is a separate model with its own log, so an event sent to the wrong arm would leave
    // one list short.
    for (bool left : {false, true}) {
        KillerArmModel* arm = KillerArmModel::Create(nullptr, left);
        auto* log = arm->gameObject().AddComponent<EventLog>();
        EXPECT_TRUE(arm->GetAnimator()->GetCurrentStateInfo(0).IsName("killer_arm_idle"));
        arm->GetAnimator()->Play("killer_arm_attack");
        world.Frames(50);
        EXPECT_EQ(log->codes, (std::vector<int>{1, 2}));
        EXPECT_TRUE(arm->GetAnimator()->GetCurrentStateInfo(0).IsName("killer_arm_idle"));
    }
}

TEST_F(CharacterModelTest, TheDeathClipThrowsTheBodyToTheFloor) {
    for (bool monster : {false, true}) {
        CharacterModel* model = monster ? CharacterModel::CreateMonster(nullptr) : CharacterModel::CreateHuman(nullptr);
        engine::Transform& hips = model->GetRig()->Bone(BipedBone::Hips)->transform;
        // Read before the clip starts, as the reference for both the flight and the final height.
        float standing = hips.Position().y;
        model->GetAnimator()->Play("die01");
        float highest = standing;
        for (int i = 0; i < 100; ++i) {
            world.Frames(1);
            // The peak lies somewhere inside the clip, so it is gathered frame by frame; the end
            // pose alone would not show the flight.
            highest = std::max(highest, hips.Position().y);
        }
        EXPECT_LT(hips.Position().y, standing * 0.5f) << "lying down";
        EXPECT_GT(hips.Position().y, 0.0f);
        // Multiplying by (1, 0, 1) drops the height, so the fall itself does not count as distance
        // thrown.
        EXPECT_GT(engine::Vec3::Distance(hips.Position() * engine::Vector3(1, 0, 1), engine::Vector3(0.0f)), 0.4f)
            << "thrown away from where it stood";
        if (!monster) {
            EXPECT_GT(highest, standing + 0.2f) << "a human flies before it lands";
        }
        engine::Destroy(&model->gameObject());
    }
}

TEST_F(CharacterModelTest, TheRagdollFallsAndTakesATossThenTheClipsTakeItBack) {
    engine::GameObject* floor = engine::CreateObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the level the landing
    // checks assume.
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    CharacterModel* model = CharacterModel::CreateHuman(nullptr);
    engine::Transform& hips = model->GetRig()->Bone(BipedBone::Hips)->transform;
    world.Frames(5);
    ASSERT_TRUE(model->RagdollBody()->IsKinematic());
    engine::Vector3 start = hips.Position();

    // This must come before the push: a kinematic body does not respond to forces.
    model->SetRagdollActive(true);
    EXPECT_FALSE(model->GetAnimator()->Enabled());
    EXPECT_FALSE(model->RagdollBody()->IsKinematic());
    model->RagdollBody()->AddForce({0, 150, 240}, engine::ForceMode::Impulse);  // 30 kg: 5 m/s up, 8 m/s on
    world.Frames(150);
    engine::Vector3 landed = hips.Position();
    EXPECT_GT(landed.z - start.z, 2.0f) << "tossed along the blow";
    EXPECT_GT(landed.y, -0.05f) << "resting on the floor, not through it";
    EXPECT_LT(landed.y, 1.0f);

    model->SetRagdollActive(false);
    // Switching the ragdoll on turned the animator off, so the test enables it again before
    // playing a clip.
    model->GetAnimator()->SetEnabled(true);
    model->GetAnimator()->Play("idle01");
    world.Frames(2);
    // The toss moved the hips more than 2 along z, so a local z near 0 shows that the clip has
    // replaced the ragdoll's pose.
    EXPECT_NEAR(hips.LocalPosition().z, 0.0f, 0.05f) << "the clips pose the hips again";
}

}  // namespace
