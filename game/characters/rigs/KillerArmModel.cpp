#include "game/characters/rigs/KillerArmModel.h"

#include <cmath>
#include <vector>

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
    // Below and beside the eye, reaching forward into the lower corner of the view.
    root->transform.SetLocalPosition({(leftArm ? -1.0f : 1.0f) * 0.33f, -0.36f, -0.05f});
    root->transform.SetLocalEulerAngles({-26.0f, (leftArm ? 1.0f : -1.0f) * 14.0f, 0});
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
    elbow->transform.SetLocalPosition({0, 0, 0.34f});
    elbow->transform.SetLocalEulerAngles({-6.0f, -m * 4.0f, 0});
    engine::GameObject* wrist = engine::CreateObject("Wrist", elbow);
    wrist->transform.SetLocalPosition({0, 0, 0.34f});
    engine::GameObject* claws = engine::CreateObject("Claws", wrist);
    claws->transform.SetLocalPosition({0, 0, 0.14f});

    // A heavy upper arm, a sinewy forearm with spikes along its back, a broad hand, long claws.
    // Each bone's parts are one mesh: the arm fills the bottom of the view, and separate
    // overlapping parts would each be rasterised in full there.
    const PartSpec upperArm[] = {{PartShape::Capsule, {0.16f, 0.46f, 0.16f}, {0, 0, 0.15f}, {90, 0, 0}, skin}};
    std::vector<PartSpec> forearm = {{PartShape::Capsule, {0.12f, 0.42f, 0.11f}, {0, 0, 0.17f}, {90, 0, 0}, skin},
                                     {PartShape::Cylinder, {0.13f, 0.05f, 0.12f}, {0, 0, 0.3f}, {90, 0, 0}, dark}};
    for (int i = 0; i < 3; ++i)
        forearm.push_back({PartShape::Cone, {0.045f, 0.1f, 0.045f}, {0, 0.055f, 0.04f + 0.09f * i}, {-55, 0, 0}, accent});
    const PartSpec hand[] = {
        {PartShape::RoundedBox, {0.2f, 0.085f, 0.17f}, {0, 0, 0.06f}, {0, 0, 0}, skin},
        {PartShape::Cone, {0.05f, 0.16f, 0.05f}, {-m * 0.11f, -0.01f, 0.08f}, {90, -m * 35.0f, 0}, claw}};
    std::vector<PartSpec> fingers;
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 0.065f;
        float fan = (i - 1) * 12.0f;
        fingers.push_back({PartShape::Sphere, {0.06f, 0.06f, 0.06f}, {x, 0.02f, -0.02f}, {}, dark});
        fingers.push_back({PartShape::Capsule, {0.05f, 0.12f, 0.045f}, {x, 0, 0.03f}, {90, fan, 0}, skin});
        fingers.push_back({PartShape::Cone, {0.042f, 0.2f, 0.042f}, {x + std::sin(fan * 0.01745f) * 0.1f, -0.03f, 0.16f},
                           {108, fan, 0}, claw});
    }
    // Coarser than the shared part meshes where it does not show from the eye: the small spikes,
    // knuckles, fingers and claws, and the hand's rounded edges.
    const engine::ModelPart::MergeDetail round{16, 10, 4}, small{10, 6, 2};
    engine::ModelPart::AddMerged(shoulder, "UpperArm", upperArm, round);
    engine::ModelPart::AddMerged(elbow, "Forearm", forearm, round);
    engine::ModelPart::AddMerged(wrist, "Hand", hand, {16, 10, 2});
    engine::ModelPart::AddMerged(claws, "Fingers", fingers, small);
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
