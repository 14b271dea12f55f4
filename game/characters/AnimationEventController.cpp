/*
 * Passes a clip event's integer code to EventCallback, ignoring the clip's name; unset, the code
 * is dropped.
 */
#include "game/characters/AnimationEventController.h"

#include "engine/anim/AnimationClip.h"

void AnimationEventController::OnEventState(int32_t state) {
    if (EventCallback) EventCallback(state);
}

void AnimationEventController::OnAnimationEvent(const engine::AnimationEvent& event, std::string_view /*clip*/) {
    OnEventState(event.code);
}
