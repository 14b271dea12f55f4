/*
 * Keeps a clip's length positive and its events sorted, and turns a state time that may run far
 * past the end into a clip time before the pose function sees it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinimumLength = 1.0f / 1000.0f;
}

AnimationClip::AnimationClip(std::string name_, float lengthSeconds, bool loop_, PoseFunction pose_)
    : name(std::move(name_)),
      length(std::isfinite(lengthSeconds) && lengthSeconds > kMinimumLength ? lengthSeconds : kMinimumLength),
      loop(loop_),
      pose(std::move(pose_)) {}

AnimationClip& AnimationClip::AddEvent(float timeSeconds, int code) {
    float time = std::isfinite(timeSeconds) ? Mathf::Clamp(timeSeconds, 0.0f, length) : 0.0f;
    AnimationEvent event{time, code};
    // Lands behind events of equal time, so those sharing a time keep the order they were added
    // in.
    auto at = std::upper_bound(events.begin(), events.end(), event,
                               [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    events.insert(at, event);
    return *this;
}

float AnimationClip::ClipTime(double stateSeconds) const {
    if (stateSeconds <= 0.0) return 0.0f;
    if (!loop) return static_cast<float>(std::min<double>(stateSeconds, length));
    // In a 2 s loop, 3.5 s gives 1.5 and exactly 2 s gives 0.
    double wrapped = std::fmod(stateSeconds, static_cast<double>(length));
    return static_cast<float>(wrapped);
}

void AnimationClip::Sample(Pose& target, double stateSeconds) const {
    if (pose) pose(target, ClipTime(stateSeconds));
}

}  // namespace engine
