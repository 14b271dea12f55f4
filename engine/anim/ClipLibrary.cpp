/*
 * Keeps clips in the order they were added and finds them by a linear name search.
 */
#include "engine/anim/ClipLibrary.h"

namespace engine {

AnimationClip& ClipLibrary::Add(AnimationClip clip) {
    auto made = std::make_shared<AnimationClip>(std::move(clip));
    for (auto& existing : clips) {
        if (existing->Name() == made->Name()) {
            // Only the slot's pointer is swapped, so holders of the earlier shared clip keep it.
            existing = made;
            return *made;
        }
    }
    clips.push_back(made);
    return *made;
}

ClipRef ClipLibrary::Find(std::string_view name) const {
    for (const auto& clip : clips)
        if (clip->Name() == name) return clip;
    return nullptr;
}

}  // namespace engine
