#pragma once
// Advances every enabled animator once per frame at the animation phase (after tweens, before
// the late frame hooks), by the frame's game time, or real time for animators that ask for it.
// Animators register themselves when enabled and leave when disabled or destroyed.
#include <vector>

#include "engine/scene/Engine.h"

namespace engine {

class Animator;

class AnimatorSystem final : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    // Enabled animators now registered.
    int Count() const;

    void OnAnimate(Engine& engine) override;

private:
    void Compact();
    std::vector<Animator*> animators;  // null where one left during a pass
    bool iterating = false;
    bool holes = false;
};

}  // namespace engine
