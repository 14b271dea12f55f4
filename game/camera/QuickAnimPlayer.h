#pragma once
// Starts a one-shot animation before the first frame: the animator (its own, or the one on the
// same object) plays animName on layer 0 from the start, gets the trigger triggerName, and keeps
// its state when disabled. Ambient props use it for their idle motion.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class QuickAnimPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;  // may be empty: the animator on the same object
    std::string animName;                // empty: the layer's state is left as it is
    std::string triggerName;             // empty: no trigger is set

protected:
    void Start() override;
};
