#pragma once
// A two-legged rig built from primitive parts, with proportions and colours given by a
// definition: hips, a spine (which may hunch forward), a head, two arms (upper, fore, hand)
// and two legs (thigh, shin, foot). The model faces +Z, its right side is +X, the soles rest
// on y = 0 of the model root. Every part belongs to a colour slot so that a skin can recolour
// the body; extra parts (claws, ears, patterns) can be added to any bone.
#include <vector>

#include "engine/anim/ModelPart.h"
#include "engine/anim/Rig.h"

namespace engine {

class MeshRenderer;

enum class BipedBone : int {
    Hips, Spine, Head, HeadTop,
    UpperArmL, ForearmL, HandL,
    UpperArmR, ForearmR, HandR,
    ThighL, ShinL, FootL,
    ThighR, ShinR, FootR,
    Count
};
constexpr int BoneIndex(BipedBone bone) { return static_cast<int>(bone); }

// Colour groups of a biped's parts.
enum class BodySlot : int { Skin, Top, Bottom, Shoes, Accent, Eyes, Count };

struct BipedDefinition {
    // Legs (metres): the hip joints stand at thigh + shin + footHeight.
    float thigh = 0.2f, shin = 0.2f, legRadius = 0.08f;
    float footHeight = 0.09f, footLength = 0.22f, footWidth = 0.14f;
    float hipWidth = 0.30f;   // distance between the hip joints
    float pelvisHeight = 0.16f;
    // Torso: a rounded box standing on the spine joint.
    float torsoHeight = 0.42f, torsoWidth = 0.46f, torsoDepth = 0.34f;
    float belly = 0.0f;       // extra depth of a round belly in front (0: none)
    float hunch = 0.0f;       // forward tilt of the spine, degrees
    // Head: a sphere on the neck.
    float headRadius = 0.26f, neck = 0.03f, headForward = 0.0f;
    float headStretch = 1.0f; // vertical stretch of the head sphere
    float headTopLift = 0.0f; // raises the headset mount above the head (hair)
    // Arms hang from the shoulders; `armSpread` opens them sideways (degrees).
    float upperArm = 0.2f, forearm = 0.18f, armRadius = 0.065f, handRadius = 0.085f;
    float shoulderDrop = 0.07f, armSpread = 8.0f;
    float forearmScale = 0.95f;  // forearm thickness relative to the upper arm
    float shoulderBall = 0.0f;   // radius of a round shoulder over each arm (0: none)
    float eyeSize = 0.09f, eyeSpacing = 0.36f;  // eye diameter; spacing as a fraction of the head radius
    bool glowingEyes = false;                    // unlit eyes (a monster's)
    Color colors[static_cast<int>(BodySlot::Count)] = {
        Color::Hex(0xF2C29B), Color::Hex(0x3C8DDE), Color::Hex(0x2F4A7A),
        Color::Hex(0xFFFFFF), Color::Hex(0xFFD23F), Color::Hex(0x1E1E28)};
    Color& SlotColor(BodySlot slot) { return colors[static_cast<int>(slot)]; }
};

class BipedRig : public Rig {
public:
    // Builds the bones and parts under this object (call once, on a fresh object).
    void Build(const BipedDefinition& definition);
    const BipedDefinition& Definition() const { return definition; }

    // The bone's object (null before Build).
    GameObject* Bone(BipedBone bone) const { return BoneObject(BoneIndex(bone)); }
    // Adds a part to a bone in a colour slot (the slot's colour replaces look.color unless
    // keepColor); returns the part's object.
    GameObject* AddPart(BipedBone bone, const char* name, const PartSpec& look, BodySlot slot, bool keepColor = false);
    // Recolours every part of the slot.
    void SetSlotColor(BodySlot slot, const Color& color);
    Color SlotColor(BodySlot slot) const { return definition.colors[static_cast<int>(slot)]; }
    // Renderers of the slot (parts destroyed since are skipped).
    void SlotRenderers(BodySlot slot, std::vector<MeshRenderer*>& out) const;

private:
    struct SlotPart {
        Ref<MeshRenderer> renderer;
        BodySlot slot;
    };
    BipedDefinition definition;
    std::vector<SlotPart> parts;
};

}  // namespace engine
