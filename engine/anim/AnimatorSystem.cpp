/*
 * Holds raw pointers to animators and evaluates them in registration order. An animator's
 * SystemSlot is its index in the list, or -1 when unregistered, so Remove needs no search. During
 * a pass Remove just nulls the entry, and Compact closes the gaps afterwards.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Engine&) { animators.reserve(64); }

// Animators that outlive the system must not look registered.
AnimatorSystem::~AnimatorSystem() {
    for (Animator* animator : animators)
        if (animator) animator->SystemSlot = -1;
}

void AnimatorSystem::Add(Animator* animator) {
    if (!animator || animator->SystemSlot >= 0) return;
    animator->SystemSlot = static_cast<int>(animators.size());
    animators.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    if (!animator || animator->SystemSlot < 0) return;
    int slot = animator->SystemSlot;
    animator->SystemSlot = -1;
    if (slot < static_cast<int>(animators.size()) && animators[slot] == animator) animators[slot] = nullptr;
    holes = true;
    if (!iterating) Compact();
}

int AnimatorSystem::Count() const {
    return static_cast<int>(std::count_if(animators.begin(), animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::Compact() {
    if (!holes) return;
    holes = false;
    size_t kept = 0;
    // Compacts in place: the write index never passes the read position. [A, null, B] becomes [A,
    // B], and B's slot changes from 2 to 1.
    for (Animator* animator : animators) {
        if (!animator) continue;
        animator->SystemSlot = static_cast<int>(kept);
        animators[kept++] = animator;
    }
    animators.resize(kept);
}

void AnimatorSystem::OnAnimate(Engine& engine) {
    const Clock& clock = engine.GetClock();
    iterating = true;
    // Animators enabled during the pass are appended and run in this pass too.
    for (size_t i = 0; i < animators.size(); ++i) {
        // Indexed access, because an Add during Evaluate may reallocate the vector.
        Animator* animator = animators[i];
        if (!animator) continue;
        animator->Evaluate(animator->UseUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
    }
    iterating = false;
    Compact();
}

}  // namespace engine
