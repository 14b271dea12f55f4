/*
 * Drives a model either by its animator or by its ragdoll. The play methods turn the ragdoll off
 * before starting a clip or trigger, and DisableAnimator hands the body over the other way.
 * Ragdoll switching works on the arrays that RefreshRagdoll fills, so that has to run first.
 */
#include "game/characters/CharAnimController.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

CharAnimController::CharAnimController() {
    characterAnims.resize(kCharacterAnimationStateCount);
    for (int i = 0; i < kCharacterAnimationStateCount; ++i)
        characterAnims[i].Name = std::string("State ") + ToString(static_cast<CharacterAnimationState>(i));
}

std::string CharAnimController::ClipName(CharacterAnimationState state, int variant) {
    std::string name = ToString(state);
    // The cast matters: std::tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", variant);
    return name + digits;
}

void CharAnimController::RefreshRagdoll() {
    // Cleared first, so a repeated call replaces the parts instead of listing them twice.
    ragdollColliders.clear();
    ragdollRigids.clear();
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) ragdollColliders.emplace_back(c);
    for (engine::RigidBody* b : gameObject().GetComponentsInChildren<engine::RigidBody>(true)) ragdollRigids.emplace_back(b);
}

void CharAnimController::DisableAnimator(bool enableRagdoll) {
    if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
    if (enableRagdoll) SetRagdollActive(true);
}

void CharAnimController::SetRagdollActive(bool active) {
    if (ragdollColliders.empty()) return;
    for (auto& c : ragdollColliders)
        if (c) c->SetTrigger(!active);
    for (auto& b : ragdollRigids) {
        if (!b) continue;
        // Motion is cleared in both directions, so a body enters either mode without speed left
        // from before.
        b->SetVelocity(engine::Vector3(0.0f));
        b->SetAngularVelocity(engine::Vector3(0.0f));
        b->SetKinematic(!active);
    }
}

void CharAnimController::PlayAnim(const std::string& clip, float speed, float normalizedTime, int layer) {
    engine::Animator* a = anim.Get();
    if (!a) return;
    // DisableAnimator may have switched it off.
    a->SetEnabled(true);
    SetRagdollActive(false);
    // A trigger still pending could pull the animator out of the clip started next.
    if (!CurrentTrigger.empty()) a->ResetTrigger(CurrentTrigger);
    a->Play(clip, layer, normalizedTime);
    a->SetSpeed(speed);
}

void CharAnimController::PlayAnim(CharacterAnimationState state, float speed, float normalizedTime, int layer) {
    engine::Animator* a = anim.Get();
    if (!a || state == CurrentState) return;
    a->SetEnabled(true);
    if (!CurrentTrigger.empty()) a->ResetTrigger(CurrentTrigger);
    SetRagdollActive(false);
    int index = static_cast<int>(state);
    int count = index >= 0 && index < static_cast<int>(characterAnims.size()) ? characterAnims[index].NumAnims : 1;
    // The upper bound is exclusive: three variants give Range(1, 4), so 1, 2 or 3.
    int variant = count <= 1 ? 1 : engine::Random::Range(1, count + 1);
    CurrentAnim = ClipName(state, variant);
    a->Play(CurrentAnim, layer, normalizedTime);
    a->SetSpeed(speed);
}

void CharAnimController::TriggerAnim(const std::string& trigger, float speed) {
    engine::Animator* a = anim.Get();
    if (!a) return;
    SetRagdollActive(false);
    // A trigger already set is not set again, but the speed below still applies.
    if (!a->GetBool(trigger)) {
        CurrentTrigger = trigger;
        a->SetTrigger(trigger);
    }
    a->SetSpeed(speed);
}
