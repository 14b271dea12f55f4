/*
 * Builds a two-legged figure from a definition: first a hierarchy of bone objects, then coloured
 * shapes hung on those bones. Build has to run before AddPart can find a parent. Parts that follow
 * a slot's colour are recorded with their renderer, and SetSlotColor and SlotRenderers work from
 * that record. Renderers are held through Ref and checked on use, so a part that has gone is
 * skipped.
 */
#include "engine/anim/BipedRig.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Indexed by BoneIndex, so the order must match BipedBone. The static_assert below catches a wrong
// count, not a swapped pair.
constexpr const char* kBoneNames[] = {
    "Hips", "Spine", "Head", "HeadTop", "UpperArmL", "ForearmL", "HandL", "UpperArmR", "ForearmR", "HandR",
    "ThighL", "ShinL", "FootL", "ThighR", "ShinR", "FootR"};
static_assert(sizeof(kBoneNames) / sizeof(kBoneNames[0]) == static_cast<size_t>(BipedBone::Count));
}  // namespace

// Returns null, with a warning, when the bone does not exist yet. With keepColor the part keeps
// the colour in `look` and is not recorded, so later slot changes pass it by.
GameObject* BipedRig::AddPart(BipedBone bone, const char* partName, const PartSpec& look, BodySlot slot, bool keepColor) {
    GameObject* parent = Bone(bone);
    if (!parent) {
        Log::Warning("{}: biped part '{}' added before the rig was built", gameObject().name, partName);
        return nullptr;
    }
    PartSpec colored = look;
    if (!keepColor) colored.color = SlotColor(slot);
    GameObject* part = ModelPart::Add(parent, partName, colored);
    if (!keepColor) parts.push_back({Ref<MeshRenderer>(part->GetComponent<MeshRenderer>()), slot});
    return part;
}

void BipedRig::SetSlotColor(BodySlot slot, const Color& color) {
    // The definition is updated along with the tints, so the two keep agreeing. The slot is used
    // as an array index unchecked and must be a real one.
    definition.colors[static_cast<int>(slot)] = color;
    for (auto& part : parts)
        if (part.slot == slot)
            if (MeshRenderer* renderer = part.renderer.Get()) renderer->tint = color;
}

// Appends to `out` without clearing it, so several slots can be gathered in one list.
void BipedRig::SlotRenderers(BodySlot slot, std::vector<MeshRenderer*>& out) const {
    for (const auto& part : parts)
        if (part.slot == slot)
            if (MeshRenderer* renderer = part.renderer.Get()) out.push_back(renderer);
}

void BipedRig::Build(const BipedDefinition& d) {
    // A rig is built once; a second call would add the same bones again, so it is refused and the
    // first definition stays.
    if (BoneCount() > 0) {
        Log::Warning("{}: biped rig built twice", gameObject().name);
        return;
    }
    definition = d;
    GameObject* root = &gameObject();
    auto bone = [&](BipedBone id, GameObject* parent, const Vector3& position, const Vector3& euler = Vector3(0.0f)) {
        GameObject* object = CreateObject(kBoneNames[BoneIndex(id)], parent);
        object->transform.SetLocalPosition(position);
        object->transform.SetLocalEulerAngles(euler);
        const int index = AddBone(kBoneNames[BoneIndex(id)], object);
        // Catches a bone added out of turn, which would make poses move a different object from
        // the one the parts hang on.
        HH_ASSERT(index == BoneIndex(id), "biped bones are added in the order of BipedBone");
        return object;
    };

    // Puts the foot bones footHeight above the root, leaving room for the foot shape beneath. With
    // thigh 0.45, shin 0.4 and foot 0.1 the hips are at 0.95, the knees at 0.5 and the foot bones
    // at 0.1.
    float hipHeight = d.thigh + d.shin + d.footHeight;
    GameObject* hips = bone(BipedBone::Hips, root, {0, hipHeight, 0});
    GameObject* spine = bone(BipedBone::Spine, hips, {0, d.pelvisHeight * 0.35f, 0}, {d.hunch, 0, 0});
    float headLift = d.torsoHeight + d.neck;
    // The head turns back three quarters of the hunch so that it does not stare at the ground: a
    // hunch of 20 leaves it tilted by 20 - 15 = 5.
    GameObject* head = bone(BipedBone::Head, spine, {0, headLift, 0}, {-d.hunch * 0.75f, 0, 0});
    // The head's diameter times its stretch. Radius 0.15 and stretch 1.2 give 0.36, which puts
    // HeadTop at 0.3348 above the head bone before headTopLift is added.
    float headHeight = d.headRadius * 2.0f * d.headStretch;
    bone(BipedBone::HeadTop, head, {0, headHeight * 0.93f + d.headTopLift, d.headForward});

    float shoulderX = d.torsoWidth * 0.5f + d.armRadius * 0.55f;
    float shoulderY = d.torsoHeight - d.shoulderDrop;
    for (int side = 0; side < 2; ++side) {
        // Mirrors both the shoulder's offset and armSpread: a spread of 10 turns the left arm by
        // -10 and the right by 10.
        float sign = side == 0 ? -1.0f : 1.0f;  // left is -X
        BipedBone upper = side == 0 ? BipedBone::UpperArmL : BipedBone::UpperArmR;
        BipedBone fore = side == 0 ? BipedBone::ForearmL : BipedBone::ForearmR;
        BipedBone hand = side == 0 ? BipedBone::HandL : BipedBone::HandR;
        // Arms hang straight down whatever the hunch.
        GameObject* shoulder = bone(upper, spine, {sign * shoulderX, shoulderY, 0}, {-d.hunch, 0, sign * d.armSpread});
        GameObject* elbow = bone(fore, shoulder, {0, -d.upperArm, 0});
        bone(hand, elbow, {0, -d.forearm, 0});
    }
    // The legs after both arms: bones are added in the order of BipedBone, so that a bone's
    // index in the rig (poses) and Bone() (parts) name the same object.
    for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? -1.0f : 1.0f;
        BipedBone thigh = side == 0 ? BipedBone::ThighL : BipedBone::ThighR;
        BipedBone shin = side == 0 ? BipedBone::ShinL : BipedBone::ShinR;
        BipedBone foot = side == 0 ? BipedBone::FootL : BipedBone::FootR;
        GameObject* hip = bone(thigh, hips, {sign * d.hipWidth * 0.5f, 0, 0});
        GameObject* knee = bone(shin, hip, {0, -d.thigh, 0});
        bone(foot, knee, {0, -d.shin, 0});
    }

    // Parts.
    float r = d.legRadius;
    AddPart(BipedBone::Hips, "Pelvis",
            {PartShape::RoundedBox, {d.hipWidth + r * 2.2f, d.pelvisHeight + r, d.torsoDepth * 0.9f}, {0, 0, 0}},
            BodySlot::Bottom);
    AddPart(BipedBone::Spine, "Torso",
            {PartShape::RoundedBox, {d.torsoWidth, d.torsoHeight, d.torsoDepth}, {0, d.torsoHeight * 0.5f, 0}},
            BodySlot::Top);
    if (d.belly > 0.0f)
        AddPart(BipedBone::Spine, "Belly",
                {PartShape::Sphere, {d.torsoWidth * 0.8f, d.torsoHeight * 0.75f, d.torsoDepth * 0.6f + d.belly},
                 {0, d.torsoHeight * 0.42f, d.torsoDepth * 0.18f + d.belly * 0.3f}},
                BodySlot::Accent);
    AddPart(BipedBone::Head, "HeadBall",
            {PartShape::Sphere, {d.headRadius * 2.0f, headHeight, d.headRadius * 2.0f}, {0, headHeight * 0.5f, d.headForward}},
            BodySlot::Skin);
    // Eyes on the front of the head.
    for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? -1.0f : 1.0f;
        Vector3 at{sign * d.headRadius * d.eyeSpacing, headHeight * 0.55f, d.headForward + d.headRadius * 0.86f};
        PartSpec eye{PartShape::Sphere, {d.eyeSize, d.eyeSize * 1.3f, d.eyeSize * 0.6f}, at};
        // Glowing eyes are drawn unlit and get no highlight below.
        eye.lit = !d.glowingEyes;
        eye.castShadows = false;
        AddPart(BipedBone::Head, side == 0 ? "EyeL" : "EyeR", eye, BodySlot::Eyes);
        if (!d.glowingEyes) {
            // The offset is not mirrored, so the highlight sits towards +X in both eyes, as if
            // from one light. It is added with keepColor and stays white when the eye colour
            // changes.
            PartSpec shine{PartShape::Sphere, Vector3(d.eyeSize * 0.35f),
                           at + Vector3(d.eyeSize * 0.18f, d.eyeSize * 0.25f, d.eyeSize * 0.22f), {}, Color::White(), false,
                           false};
            AddPart(BipedBone::Head, "EyeShine", shine, BodySlot::Eyes, true);
        }
    }
    for (int side = 0; side < 2; ++side) {
        BipedBone upper = side == 0 ? BipedBone::UpperArmL : BipedBone::UpperArmR;
        BipedBone fore = side == 0 ? BipedBone::ForearmL : BipedBone::ForearmR;
        BipedBone hand = side == 0 ? BipedBone::HandL : BipedBone::HandR;
        float ar = d.armRadius;
        // The capsule reaches one arm radius past both ends of the bone, so neighbouring parts
        // overlap and a bent joint shows no gap. Upper arm 0.3 and radius 0.05 give a height of
        // 0.4 centred at -0.15, from 0.05 down to -0.35, with the elbow at -0.3.
        AddPart(upper, "UpperArm", {PartShape::Capsule, {ar * 2.1f, d.upperArm + ar * 2.0f, ar * 2.1f}, {0, -d.upperArm * 0.5f, 0}},
                BodySlot::Top);
        float fr = ar * d.forearmScale;
        AddPart(fore, "Forearm", {PartShape::Capsule, {fr * 2.0f, d.forearm + fr * 2.0f, fr * 2.0f}, {0, -d.forearm * 0.5f, 0}},
                BodySlot::Skin);
        if (d.shoulderBall > 0.0f)
            AddPart(upper, "Shoulder", {PartShape::Sphere, Vector3(d.shoulderBall * 2.0f), {0, -d.shoulderBall * 0.2f, 0}},
                    BodySlot::Top);
        AddPart(hand, "Hand", {PartShape::Sphere, Vector3(d.handRadius * 2.0f), {0, -d.handRadius * 0.7f, 0}}, BodySlot::Skin);

        BipedBone thigh = side == 0 ? BipedBone::ThighL : BipedBone::ThighR;
        BipedBone shin = side == 0 ? BipedBone::ShinL : BipedBone::ShinR;
        BipedBone foot = side == 0 ? BipedBone::FootL : BipedBone::FootR;
        AddPart(thigh, "Thigh", {PartShape::Capsule, {r * 2.2f, d.thigh + r * 2.0f, r * 2.2f}, {0, -d.thigh * 0.5f, 0}},
                BodySlot::Bottom);
        AddPart(shin, "Shin", {PartShape::Capsule, {r * 2.0f, d.shin + r * 1.6f, r * 2.0f}, {0, -d.shin * 0.5f, 0}},
                BodySlot::Bottom);
        // Shifted forward so that the toes reach further than the heel: a length of 0.25 puts the
        // centre at 0.055, from -0.07 to 0.18.
        AddPart(foot, "Foot",
                {PartShape::RoundedBox, {d.footWidth, d.footHeight, d.footLength}, {0, -d.footHeight * 0.5f, d.footLength * 0.22f}},
                BodySlot::Shoes);
    }
    // Comes last, when the bones have their rest positions and rotations.
    CaptureBindPose();
}

}  // namespace engine
