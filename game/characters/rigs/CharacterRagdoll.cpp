// The ragdoll part of CharacterModel. It lives apart from CharacterModel.cpp because the
// physics and render headers cannot yet be included in one file (both declare engine::Bounds).
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/characters/rigs/CharacterModel.h"

using engine::BipedBone;
using engine::Vector3;

// Gives the model one box and one rigid body on the hips, and switches them between following the
// clips and falling freely. BuildRagdoll reads the rig's definition and hips bone, so the rig must
// exist first; SetRagdollActive skips whichever of its handles is empty.
engine::RigidBody* CharacterModel::RagdollBody() const { return ragdoll.Get(); }

void CharacterModel::BuildRagdoll() {
    engine::GameObject* hips = rig->Bone(BipedBone::Hips);
    const engine::BipedDefinition& d = rig->Definition();
    float height = d.pelvisHeight * 0.5f + d.torsoHeight + d.headRadius * 2.0f * d.headStretch;
    auto* box = hips->AddComponent<engine::BoxCollider>();
    box->SetSize({d.torsoWidth, height, d.torsoDepth});
    // Puts the bottom face at -pelvisHeight / 2, half a pelvis below the hips' origin, whatever
    // the height.
    box->SetCenter({0, height * 0.5f - d.pelvisHeight * 0.5f, 0});
    box->SetTrigger(true);
    auto* body = hips->AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetMass(kind == RigKind::Human ? 30.0f : 90.0f);
    body->SetAngularDrag(0.4f);
    ragdoll = body;
    ragdollShape = box;
}

void CharacterModel::SetRagdollActive(bool active) {
    ragdollActive = active;
    if (active)
        if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::Collider* shape = ragdollShape.Get()) shape->SetTrigger(!active);
    if (engine::RigidBody* body = ragdoll.Get()) {
        // Every switch, on or off, clears both velocities, so a toss impulse has to come after
        // this call.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        body->SetKinematic(!active);
    }
}

