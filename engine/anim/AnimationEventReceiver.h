#pragma once
// Implemented by behaviours that want the animation events of the animator on their object
// (the model part). The animator calls every receiver on its own object, in component order.
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // `clip` is the name of the clip that carried the event.
    virtual void OnAnimationEvent(const AnimationEvent& event, std::string_view clip) = 0;
};

}  // namespace engine
