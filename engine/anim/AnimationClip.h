#pragma once
// A named clip: length in seconds, a loop flag, events at clip times that carry an integer
// code, and a pose function that writes a rig's bones at a clip time. A clip without a pose
// function only times its state (graphs that drive logic, not bodies).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;  // seconds from the clip's start, within [0, length]
    int code = 0;
};

// Writes the pose at `seconds` into the clip (already wrapped for looping clips, held at the
// length for the others). The pose arrives holding the bind placement.
using PoseFunction = std::function<void(Pose& pose, float seconds)>;

class AnimationClip {
public:
    AnimationClip() = default;
    // A length of 0 or less becomes a small positive length so that normalised time stays finite.
    AnimationClip(std::string name, float lengthSeconds, bool loop, PoseFunction pose = {});

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    bool Loop() const { return loop; }
    const std::vector<AnimationEvent>& Events() const { return events; }
    bool HasPose() const { return static_cast<bool>(pose); }

    // Adds an event; its time is clamped into [0, length]; events stay sorted by time.
    AnimationClip& AddEvent(float timeSeconds, int code);
    // Writes the pose at a state time in seconds (wrapped or held as the loop flag says).
    void Sample(Pose& pose, double stateSeconds) const;
    // The clip time for a state time: wrapped into [0, length) when looping, else held in [0, length].
    float ClipTime(double stateSeconds) const;

private:
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;
    PoseFunction pose;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
