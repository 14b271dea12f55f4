#include "game/characters/rigs/KillerArmModel.h"

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ModelPart.h"
#include "engine/scene/Scene.h"
#include "game/characters/rigs/RigClips.h"
#include "game/characters/rigs/RigSkins.h"

using engine::Color;
using engine::PartShape;
using engine::PartSpec;

namespace {

engine::ControllerRef Graph(bool left) {
    static const engine::ControllerRef right =
        engine::AnimatorController::LoadAsset("anim/killer_arm.json", &RigClips::KillerArm(false));
    static const engine::ControllerRef leftGraph =
        engine::AnimatorController::LoadAsset("anim/killer_arm.json", &RigClips::KillerArm(true));
    return left ? leftGraph : right;
}

}  // namespace

KillerArmModel* KillerArmModel::Create(engine::GameObject* parent, bool leftArm, int skinId) {
    engine::GameObject* root = engine::CreateObject(leftArm ? "KillerArmL" : "KillerArmR", parent);
    auto* arm = root->AddComponent<KillerArmModel>();
    arm->left = leftArm;
    Color skin = Color::Hex(0x5B2A86), accent = Color::Hex(0xB388EB), dark = Color::Hex(0x3C1A5B);
    if (const SkinData* data = RigSkins::Shared().Find(RigKind::Monster, skinId)) {
        skin = RigSkins::ParseColor(data->Main, skin);
        accent = RigSkins::ParseColor(data->Part, accent);
        dark = RigSkins::ParseColor(data->Bottom, dark);
    }
    Color claw = Color::Hex(0xF1E3C8);
    float m = leftArm ? -1.0f : 1.0f;

    auto* rig = root->AddComponent<engine::Rig>();
    engine::GameObject* shoulder = engine::CreateObject("Shoulder", root);
    engine::GameObject* elbow = engine::CreateObject("Elbow", shoulder);
    elbow->transform.SetLocalPosition({0, 0, 0.36f});
    elbow->transform.SetLocalEulerAngles({-8.0f, -m * 6.0f, 0});
    engine::GameObject* wrist = engine::CreateObject("Wrist", elbow);
    wrist->transform.SetLocalPosition({0, 0, 0.36f});
    engine::GameObject* claws = engine::CreateObject("Claws", wrist);
    claws->transform.SetLocalPosition({0, 0, 0.13f});

    // Thick upper arm with a fur ridge, a long forearm, a big clawed hand.
    engine::ModelPart::Add(shoulder, "UpperArm", {PartShape::Capsule, {0.16f, 0.5f, 0.16f}, {0, 0, 0.16f}, {90, 0, 0}, skin});
    engine::ModelPart::Add(shoulder, "Ridge",
                           {PartShape::Cone, {0.07f, 0.14f, 0.07f}, {m * 0.02f, 0.08f, 0.22f}, {-30, 0, 0}, accent});
    engine::ModelPart::Add(elbow, "Forearm", {PartShape::Capsule, {0.14f, 0.46f, 0.14f}, {0, 0, 0.18f}, {90, 0, 0}, skin});
    engine::ModelPart::Add(elbow, "Band", {PartShape::Cylinder, {0.15f, 0.05f, 0.15f}, {0, 0, 0.3f}, {90, 0, 0}, dark});
    engine::ModelPart::Add(wrist, "Hand", {PartShape::RoundedBox, {0.2f, 0.1f, 0.2f}, {0, 0, 0.06f}, {0, 0, 0}, skin});
    engine::ModelPart::Add(wrist, "Thumb",
                           {PartShape::Cone, {0.05f, 0.14f, 0.05f}, {-m * 0.11f, 0.0f, 0.06f}, {90, m * 40.0f, 0}, claw});
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 0.065f;
        engine::ModelPart::Add(claws, "Finger", {PartShape::Capsule, {0.055f, 0.12f, 0.05f}, {x, 0, 0.02f}, {90, 0, 0}, skin});
        engine::ModelPart::Add(claws, "Claw",
                               {PartShape::Cone, {0.04f, 0.14f, 0.04f}, {x, -0.005f, 0.12f}, {95, 0, 0}, claw});
    }
    rig->AddBone("Shoulder", shoulder);
    rig->AddBone("Elbow", elbow);
    rig->AddBone("Wrist", wrist);
    rig->AddBone("Claws", claws);
    arm->rig = rig;

    auto* animator = root->AddComponent<engine::Animator>();
    animator->KeepStateOnDisable = true;
    animator->SetController(Graph(leftArm));
    arm->animator = animator;
    animator->Evaluate(0.0f);
    return arm;
}
