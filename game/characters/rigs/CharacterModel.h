#pragma once
// A character's model: the root object under a character that carries the biped rig, its
// animator (graph assets/anim/human.json or monster.json), the headsets (one object per
// headset ID on the head, hidden until chosen) and the skin. Animation events of the model's
// clips go to the AnimationEventReceivers on this same object.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedRig.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/rigs/RigSkins.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

class CharacterModel : public engine::Behaviour {
public:
    // Builds a model as a child of parent (null: a root), at the parent's origin, facing +Z.
    static CharacterModel* CreateHuman(engine::GameObject* parent, int skinId = 0, int headsetId = -1);
    static CharacterModel* CreateMonster(engine::GameObject* parent, int skinId = 0, int headsetId = -1);

    RigKind Kind() const { return kind; }
    engine::Animator* GetAnimator() const { return animator.Get(); }
    engine::BipedRig* GetRig() const { return rig.Get(); }
    // Headset objects indexed by headset ID (an empty handle where no headset has that ID).
    const std::vector<engine::Ref<engine::GameObject>>& Headsets() const { return headsets; }
    // The place on top of the head that headsets hang from.
    engine::GameObject* HeadTop() const;

    // Recolours the body and rebuilds its pattern; an ID without a skin logs a warning and
    // keeps the current skin.
    void SetSkin(int id);
    // Shows the headset with the ID and hides the others; a negative or unknown ID hides all.
    void SetHeadset(int id);
    int SkinId() const { return skinId; }

    // The ragdoll: one rigid body on the hips with a box around the body, kinematic and a
    // trigger while the clips pose the model. Active, the animator stops and the body falls,
    // tumbles and takes impulses (a toss); inactive again, the clips take the body back.
    engine::RigidBody* RagdollBody() const;
    void SetRagdollActive(bool active);
    bool RagdollActive() const { return ragdollActive; }
    int HeadsetId() const { return headsetId; }

private:
    static CharacterModel* Create(engine::GameObject* parent, RigKind kind, int skinId, int headsetId);
    void BuildDetails();
    void BuildHeadsets();
    void BuildRagdoll();

    RigKind kind = RigKind::Human;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::BipedRig> rig;
    std::vector<engine::Ref<engine::GameObject>> headsets;
    std::vector<engine::Ref<engine::GameObject>> patternParts;
    std::vector<engine::Ref<engine::GameObject>> hairParts;
    engine::Ref<engine::RigidBody> ragdoll;
    engine::Ref<engine::Collider> ragdollShape;
    bool ragdollActive = false;
    int skinId = -1;
    int headsetId = -1;
};
