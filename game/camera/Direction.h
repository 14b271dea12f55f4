#pragma once
// The axis a background scroller follows its target along.
#include <cstdint>

enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };
