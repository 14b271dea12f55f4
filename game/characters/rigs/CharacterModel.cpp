/*
 * Assembles a complete human or monster model under a parent object: a rig built from one of two
 * body tables, face and body details, every headset, a ragdoll and an animator. Create runs these
 * steps in a fixed order because the later ones read the rig and the part lists filled before
 * them. Afterwards SetSkin and SetHeadset can be called again at any time: a skin change replaces
 * the pattern parts and recolours the hair, while a headset change only switches prebuilt objects
 * on and off.
 */
#include "game/characters/rigs/CharacterModel.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/characters/rigs/RigClips.h"
#include "game/characters/rigs/RigHeadsets.h"

using engine::BipedBone;
using engine::BodySlot;
using engine::Color;
using engine::PartShape;
using engine::PartSpec;
using engine::Vector3;

namespace {

// The head is 0.27 * 2 * 0.96 = 0.52 high, taller than the 0.42 torso. BuildDetails and
// BuildHeadsets size their parts from headRadius, so changing it here also resizes the mouth,
// cheeks, hair and headsets.
engine::BipedDefinition HumanBody() {
    // Chunky and friendly: a big round head, a short rounded body, stubby limbs.
    engine::BipedDefinition d;
    d.thigh = 0.2f, d.shin = 0.2f, d.legRadius = 0.085f;
    d.footHeight = 0.09f, d.footLength = 0.24f, d.footWidth = 0.15f;
    d.hipWidth = 0.26f, d.pelvisHeight = 0.16f;
    d.torsoHeight = 0.42f, d.torsoWidth = 0.48f, d.torsoDepth = 0.36f;
    d.headRadius = 0.27f, d.neck = 0.02f, d.headStretch = 0.96f, d.headTopLift = 0.035f;
    d.upperArm = 0.19f, d.forearm = 0.17f, d.armRadius = 0.07f, d.handRadius = 0.09f;
    d.shoulderDrop = 0.08f, d.armSpread = 9.0f;
    d.eyeSize = 0.1f, d.eyeSpacing = 0.36f;
    return d;
}

engine::BipedDefinition MonsterBody() {
    // Tall, hunched, long arms that hang almost to the floor, a small head pushed forward.
    engine::BipedDefinition d;
    // Thigh, shin and foot height add up to 1.02 against the human's 0.49, and upper arm plus
    // forearm to 1.12 against 0.36.
    d.thigh = 0.45f, d.shin = 0.45f, d.legRadius = 0.14f;
    d.footHeight = 0.12f, d.footLength = 0.4f, d.footWidth = 0.24f;
    d.hipWidth = 0.42f, d.pelvisHeight = 0.24f;
    d.torsoHeight = 0.85f, d.torsoWidth = 0.78f, d.torsoDepth = 0.55f;
    d.belly = 0.0f, d.hunch = 28.0f;
    d.headRadius = 0.25f, d.neck = 0.02f, d.headForward = 0.12f, d.headStretch = 1.1f;
    d.upperArm = 0.56f, d.forearm = 0.56f, d.armRadius = 0.13f, d.handRadius = 0.2f;
    d.shoulderDrop = 0.14f, d.armSpread = 12.0f, d.forearmScale = 1.15f, d.shoulderBall = 0.2f;
    d.eyeSize = 0.085f, d.eyeSpacing = 0.42f, d.glowingEyes = true;
    return d;
}

engine::ControllerRef Graph(RigKind kind) {
    // Function statics: the first call loads both controllers, whichever kind is asked for, and
    // all later models share them.
    static const engine::ControllerRef human = engine::AnimatorController::LoadAsset("anim/human.json", &RigClips::Human());
    static const engine::ControllerRef monster =
        engine::AnimatorController::LoadAsset("anim/monster.json", &RigClips::Monster());
    return kind == RigKind::Human ? human : monster;
}

}  // namespace

CharacterModel* CharacterModel::CreateHuman(engine::GameObject* parent, int skin, int headset) {
    return Create(parent, RigKind::Human, skin, headset);
}

CharacterModel* CharacterModel::CreateMonster(engine::GameObject* parent, int skin, int headset) {
    return Create(parent, RigKind::Monster, skin, headset);
}

CharacterModel* CharacterModel::Create(engine::GameObject* parent, RigKind kind, int skin, int headset) {
    engine::GameObject* root = engine::CreateObject(kind == RigKind::Human ? "HumanModel" : "MonsterModel", parent);
    auto* model = root->AddComponent<CharacterModel>();
    model->kind = kind;
    auto* biped = root->AddComponent<engine::BipedRig>();
    biped->Build(kind == RigKind::Human ? HumanBody() : MonsterBody());
    // Has to be set before the details and headsets are built, as both reach the bones and body
    // sizes through it.
    model->rig = biped;
    model->BuildDetails();
    model->BuildHeadsets();
    model->BuildRagdoll();
    auto* animator = root->AddComponent<engine::Animator>();
    animator->KeepStateOnDisable = true;
    animator->PlayBlendSeconds = 0.12f;
    animator->SetController(Graph(kind));
    model->animator = animator;
    // Comes after BuildDetails and BuildHeadsets, because it tints the hair parts and the next
    // call picks among the built headsets.
    model->SetSkin(skin);
    model->SetHeadset(headset);
    animator->Evaluate(0.0f);  // stand in the first pose at once
    return model;
}

engine::GameObject* CharacterModel::HeadTop() const {
    engine::BipedRig* biped = rig.Get();
    return biped ? biped->Bone(BipedBone::HeadTop) : nullptr;
}

void CharacterModel::BuildDetails() {
    engine::BipedRig& r = *rig;
    const engine::BipedDefinition& d = r.Definition();
    float hr = d.headRadius;
    // Head details are placed in proportions of the head, so they follow a change of the body
    // table. For the monster headHeight is 0.25 * 2 * 1.1 = 0.55 and face, the depth at which
    // features sit, is 0.12 + 0.225 = 0.345.
    float headHeight = hr * 2.0f * d.headStretch;
    float face = d.headForward + hr * 0.9f;
    if (kind == RigKind::Human) {
        // A little smile and rosy cheeks.
        PartSpec mouth{PartShape::Capsule, {hr * 0.1f, hr * 0.34f, hr * 0.08f}, {0, headHeight * 0.33f, face - hr * 0.06f},
                       {0, 0, 90}, Color::Hex(0x7A2E2E)};
        mouth.castShadows = false;
        r.AddPart(BipedBone::Head, "Mouth", mouth, BodySlot::Eyes, true);
        for (float s : {-1.0f, 1.0f}) {
            PartSpec cheek{PartShape::Sphere, {hr * 0.22f, hr * 0.14f, hr * 0.08f},
                           {s * hr * 0.58f, headHeight * 0.4f, face - hr * 0.2f}, {0, s * 35.0f, 0}, Color::Hex(0xFF8FA3)};
            cheek.castShadows = false;
            r.AddPart(BipedBone::Head, "Cheek", cheek, BodySlot::Skin, true);
        }
        // Hair: a cap of it over the back and top of the head.
        PartSpec hair{PartShape::Sphere, {hr * 2.1f, headHeight * 0.62f, hr * 2.08f}, {0, headHeight * 0.74f, d.headForward - hr * 0.08f},
                      {-12, 0, 0}, Color::Hex(0x5A3A22)};
        // Remembered along with the fringe so that SetSkin can give both the hair colour of the
        // skin.
        hairParts.emplace_back(r.AddPart(BipedBone::Head, "Hair", hair, BodySlot::Skin, true));
        PartSpec fringe{PartShape::Sphere, {hr * 1.2f, hr * 0.42f, hr * 0.6f}, {hr * 0.2f, headHeight * 0.86f, d.headForward + hr * 0.62f},
                        {-30, 0, -12}, Color::Hex(0x5A3A22)};
        hairParts.emplace_back(r.AddPart(BipedBone::Head, "Fringe", fringe, BodySlot::Skin, true));
        return;
    }
    // The monster: a brow over glowing eyes, a jaw of blunt teeth, pointed ears, claws, and a
    // row of spikes down its back that reads from above.
    for (float s : {-1.0f, 1.0f}) {
        // The sign s mirrors each pair, flipping the sideways offset and the roll together;
        // flipping one alone would leave the two sides lopsided.
        r.AddPart(BipedBone::Head, "Brow",
                  {PartShape::RoundedBox, {hr * 0.62f, hr * 0.16f, hr * 0.3f},
                   {s * hr * 0.4f, headHeight * 0.68f, face - hr * 0.08f}, {0, 0, s * 18.0f}},
                  BodySlot::Bottom);
        r.AddPart(BipedBone::Head, "Ear",
                  {PartShape::Cone, {hr * 0.35f, hr * 0.8f, hr * 0.2f}, {s * hr * 0.95f, headHeight * 0.62f, d.headForward},
                   {0, 0, -s * 70.0f}},
                  BodySlot::Skin);
    }
    r.AddPart(BipedBone::Head, "Jaw",
              {PartShape::RoundedBox, {hr * 1.3f, hr * 0.45f, hr * 0.5f}, {0, headHeight * 0.2f, face - hr * 0.2f}},
              BodySlot::Bottom);
    for (int i = 0; i < 4; ++i) {
        // Centres four teeth on the face: with hr = 0.25 they stand at -0.105, -0.035, 0.035 and
        // 0.105.
        float x = (-1.5f + i) * hr * 0.28f;
        PartSpec tooth{PartShape::Cone, {hr * 0.16f, hr * 0.24f, hr * 0.12f}, {x, headHeight * 0.36f, face - hr * 0.02f},
                       {180, 0, 0}, Color::Hex(0xF4F1DE)};
        tooth.castShadows = false;
        r.AddPart(BipedBone::Head, "Tooth", tooth, BodySlot::Eyes, true);
    }
    for (int side = 0; side < 2; ++side) {
        BipedBone hand = side == 0 ? BipedBone::HandL : BipedBone::HandR;
        for (int i = 0; i < 3; ++i) {
            // Three claws centred on the hand: a handRadius of 0.2 puts them at -0.11, 0 and 0.11.
            float x = (i - 1) * d.handRadius * 0.55f;
            PartSpec claw{PartShape::Cone, {d.handRadius * 0.35f, d.handRadius * 1.1f, d.handRadius * 0.35f},
                          {x, -d.handRadius * 1.75f, d.handRadius * 0.35f}, {160, 0, 0}, Color::Hex(0xF1E3C8)};
            r.AddPart(hand, "Claw", claw, BodySlot::Eyes, true);
        }
    }
    for (int i = 0; i < 4; ++i) {
        // The spikes climb the back and grow: on the 0.85 torso the first sits at 0.255 with size
        // 0.1, the last at 0.816 with size 0.19.
        float y = d.torsoHeight * (0.3f + 0.22f * i);
        float size = 0.1f + 0.03f * i;
        r.AddPart(BipedBone::Spine, "Spike",
                  {PartShape::Cone, {size, size * 1.8f, size}, {0, y, -d.torsoDepth * 0.5f}, {-70, 0, 0}},
                  BodySlot::Accent);
    }
}

void CharacterModel::BuildHeadsets() {
    const RigHeadsets& all = RigHeadsets::Shared();
    engine::GameObject* mount = HeadTop();
    if (!mount) return;
    float radius = rig->Definition().headRadius;
    // Indexed by headset ID rather than list position, so each ID must lie below IdCount. An ID
    // that no headset uses keeps an empty reference, which SetHeadset skips.
    headsets.assign(static_cast<size_t>(all.IdCount()), engine::Ref<engine::GameObject>());
    for (const HeadsetData& headset : all.List()) {
        engine::GameObject* built = RigHeadsets::Build(mount, headset, radius);
        built->SetActive(false);
        headsets[static_cast<size_t>(headset.ID)] = built;
    }
}

void CharacterModel::SetSkin(int id) {
    const SkinData* skin = RigSkins::Shared().Find(kind, id);
    // Leaves before anything is destroyed, so an unknown id keeps the current look and the current
    // skinId.
    if (!skin) {
        engine::Log::Warning("{}: no {} skin {}", gameObject().name, kind == RigKind::Human ? "human" : "monster", id);
        return;
    }
    // The previous skin's pattern parts must go first, or they would pile up on the body with each
    // change. The list is then refilled with just the parts Apply reports.
    for (auto& part : patternParts)
        if (engine::GameObject* object = part.Get()) engine::Destroy(object);
    patternParts.clear();
    std::vector<engine::GameObject*> made;
    RigSkins::Apply(*rig, *skin, made);
    for (engine::GameObject* part : made) patternParts.emplace_back(part);
    static const Color kHair[] = {Color::Hex(0x5A3A22), Color::Hex(0x2B1E16), Color::Hex(0xE8B64C), Color::Hex(0xB5502B),
                                  Color::Hex(0x3B2A20), Color::Hex(0x8C5A2B)};
    // The double remainder keeps the index in 0..5 even for a negative id, since the C++ remainder
    // takes the sign of the dividend: 8 gives 2 and -1 gives 5.
    for (auto& part : hairParts)
        if (engine::GameObject* object = part.Get())
            if (auto* renderer = object->GetComponent<engine::MeshRenderer>()) renderer->tint = kHair[((id % 6) + 6) % 6];
    skinId = id;
}

void CharacterModel::SetHeadset(int id) {
    // Stored even when no headset has this id; the loop then hides them all, so an id such as -1
    // leaves the head bare.
    headsetId = id;
    for (size_t i = 0; i < headsets.size(); ++i)
        if (engine::GameObject* headset = headsets[i].Get()) headset->SetActive(static_cast<int>(i) == id);
}
