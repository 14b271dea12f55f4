#pragma once
// The animation driver on a character's model: turns a CharacterAnimationState into one of its
// numbered clips ("run" + two digits), plays named clips and triggers, and switches the model
// between clips and its ragdoll.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/CharacterTypes.h"

struct CharAnim {
    std::string Name;      // "State " + the state's name
    int32_t NumAnims = 1;  // numbered clip variants of the state
};

class CharAnimController : public engine::Behaviour {
public:
    CharAnimController();

    engine::Ref<engine::Animator> anim;
    std::vector<CharAnim> characterAnims;  // indexed by CharacterAnimationState
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigids;
    std::string CurrentAnim;
    std::string CurrentTrigger;
    CharacterAnimationState CurrentState = CharacterAnimationState::None;

    engine::Animator* Animator() const { return anim.Get(); }
    // Collects every collider and rigid body under the model into the ragdoll arrays.
    void RefreshRagdoll();
    void DisableAnimator(bool enableRagdoll);
    // Inactive: colliders are triggers, bodies still and kinematic; active: solid and simulated.
    // Nothing while no collider has been collected.
    void SetRagdollActive(bool active);
    void PlayAnim(const std::string& clip, float speed = 1, float normalizedTime = 0, int layer = 0);
    // A random variant of the state's family (variant 01 when it has 0 or 1); None does nothing.
    void PlayAnim(CharacterAnimationState state, float speed = 1, float normalizedTime = 0, int layer = 0);
    void TriggerAnim(const std::string& trigger, float speed = 1);

    // "run03" for the third Run variant.
    static std::string ClipName(CharacterAnimationState state, int variant);
};
