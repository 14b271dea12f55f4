#pragma once
// The bridge on a model part through which the integer event codes of its animation clips
// reach the character that owns the part (the character sets EventCallback at set-up).
#include <cstdint>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/scene/Behaviour.h"
#include "game/core/Action.h"

class AnimationEventController : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    Action<int32_t> EventCallback;
    // Called by the clips with an event code; forwards it to EventCallback when set.
    void OnEventState(int32_t state);
    void OnAnimationEvent(const engine::AnimationEvent& event, std::string_view clip) override;
};
