// The biped rig: every bone is where its name says, and each limb carries its own parts in its
// own colours, the same on both sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/BipedRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Builds a biped rig in a test world and checks it from outside, through bone lookups, part
// renderers and bone positions. The constructor adds the rig to a new object and builds it with
// four distinct slot colours, after the world member exists, since members are made before the
// constructor body runs. Each test gets a fresh fixture, so nothing carries over between them. One
// test ties bone indices to names, the other walks the limbs through PartOn and compares their
// tints and sides.
class BipedRigTest : public ::testing::Test {
protected:
    BipedRigTest() {
        GameObject* root = CreateObject("biped");
        rig = root->AddComponent<BipedRig>();
        BipedDefinition d;
        d.colors[static_cast<int>(BodySlot::Skin)] = Color::Hex(0xF2C29B);
        d.colors[static_cast<int>(BodySlot::Top)] = Color::Hex(0xE04040);
        d.colors[static_cast<int>(BodySlot::Bottom)] = Color::Hex(0x2F4A7A);
        d.colors[static_cast<int>(BodySlot::Shoes)] = Color::Hex(0xFFFFFF);
        rig->Build(d);
    }
    // The renderer of the part with this name directly under the bone (null when there is none).
    MeshRenderer* PartOn(BipedBone bone, const std::string& name) const {
        // Looks at direct children, which can be parts or further bones, so the name must match
        // exactly. The first match decides, and the result is also null when that child has no
        // MeshRenderer.
        GameObject* object = rig->Bone(bone);
        if (!object) return nullptr;
        for (Transform* child : object->transform.Children())
            if (child->gameObject().name == name) return child->gameObject().GetComponent<MeshRenderer>();
        return nullptr;
    }
    testing_support::TestWorld world;
    BipedRig* rig = nullptr;
};

TEST_F(BipedRigTest, EachBoneIndexNamesTheBoneOfThatName) {
    // In the order of BipedBone, with one entry for each value below Count: the loop uses the same
    // index for the enum value and for this array.
    const char* names[] = {"Hips",      "Spine",    "Head",  "HeadTop", "UpperArmL", "ForearmL", "HandL", "UpperArmR",
                           "ForearmR",  "HandR",    "ThighL", "ShinL",  "FootL",     "ThighR",   "ShinR", "FootR"};
    ASSERT_EQ(rig->BoneCount(), static_cast<int>(BipedBone::Count));
    for (int i = 0; i < static_cast<int>(BipedBone::Count); ++i) {
        GameObject* bone = rig->Bone(static_cast<BipedBone>(i));
        // Stops the test here on a null bone, because the next check reads its name.
        ASSERT_NE(bone, nullptr) << names[i];
        EXPECT_EQ(bone->name, names[i]);
        // Poses address bones by index: the same object.
        EXPECT_EQ(rig->BoneObject(i), bone) << names[i];
        // The way back from name to index, so a name used to look up a bone gives the index it was
        // listed under.
        EXPECT_EQ(rig->FindBone(names[i]), i);
    }
}

TEST_F(BipedRigTest, EveryLimbWearsItsOwnPartsInTheSameColoursOnBothSides) {
    struct Limb {
        BipedBone left, right;
        const char* part;
        // The colour slot expected for the part on both the left and the right bone.
        BodySlot slot;
    };
    const Limb limbs[] = {
        {BipedBone::UpperArmL, BipedBone::UpperArmR, "UpperArm", BodySlot::Top},
        {BipedBone::ForearmL, BipedBone::ForearmR, "Forearm", BodySlot::Skin},
        {BipedBone::HandL, BipedBone::HandR, "Hand", BodySlot::Skin},
        {BipedBone::ThighL, BipedBone::ThighR, "Thigh", BodySlot::Bottom},
        {BipedBone::ShinL, BipedBone::ShinR, "Shin", BodySlot::Bottom},
        {BipedBone::FootL, BipedBone::FootR, "Foot", BodySlot::Shoes},
    };
    for (const Limb& limb : limbs) {
        for (BipedBone bone : {limb.left, limb.right}) {
            MeshRenderer* part = PartOn(bone, limb.part);
            ASSERT_NE(part, nullptr) << limb.part << " on " << rig->Bone(bone)->name;
            // Both sides are compared with the same slot colour, so passing also means left and
            // right match each other.
            EXPECT_EQ(part->tint, rig->SlotColor(limb.slot)) << limb.part << " on " << rig->Bone(bone)->name;
        }
    }
    // Left is -X and right +X; the arms hang from the shoulders, above the hips.
    const float hipY = rig->Bone(BipedBone::Hips)->transform.Position().y;
    for (BipedBone bone : {BipedBone::UpperArmL, BipedBone::ThighL})
        EXPECT_LT(rig->Bone(bone)->transform.Position().x, 0.0f) << rig->Bone(bone)->name;
    for (BipedBone bone : {BipedBone::UpperArmR, BipedBone::ThighR})
        EXPECT_GT(rig->Bone(bone)->transform.Position().x, 0.0f) << rig->Bone(bone)->name;
    for (BipedBone bone : {BipedBone::UpperArmL, BipedBone::UpperArmR})
        EXPECT_GT(rig->Bone(bone)->transform.Position().y, hipY) << rig->Bone(bone)->name;
}

}  // namespace
