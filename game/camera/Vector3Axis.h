#pragma once
// Which position components a follow or centring operation takes from its target; the others
// stay the follower's own.
#include <cstdint>

#include "engine/core/Math.h"

enum class Vector3Axis : int32_t { All = 0, X = 1, Y = 2, Z = 3, XY = 4, XZ = 5, YZ = 6, None = 7 };

namespace Vector3Axes {

// Component by component: the target's where `axis` names the axis, else the follower's own.
// With None every component is the follower's.
engine::Vector3 Pick(Vector3Axis axis, const engine::Vector3& target, const engine::Vector3& own);

}  // namespace Vector3Axes
