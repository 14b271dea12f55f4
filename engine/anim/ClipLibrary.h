#pragma once
// Clips by name. Rig builders fill one; a controller resolves its states' clips against it
// when it is loaded. Adding a clip under a name already present replaces the earlier one.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class ClipLibrary {
public:
    // Adds (or replaces) a clip; returns it for chaining AddEvent.
    AnimationClip& Add(AnimationClip clip);
    // The clip with the name, or null.
    ClipRef Find(std::string_view name) const;
    const std::vector<std::shared_ptr<AnimationClip>>& Clips() const { return clips; }

private:
    std::vector<std::shared_ptr<AnimationClip>> clips;
};

}  // namespace engine
