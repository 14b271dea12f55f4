#pragma once
// Small helpers on scene objects and enumerations.
#include <string>
#include <string_view>

#include "engine/scene/Transform.h"
#include "game/core/EnumUtils.h"

namespace Extensions {

// aParent itself, then its active descendants depth-first: the first whose name is exactly aName.
// Null when none (or when aParent is null).
engine::Transform* FindDeepChild(engine::Transform* aParent, std::string_view aName);

// The description registered for the value, else its name, else (an undeclared value) its number.
template <RegisteredEnum E>
std::string ToDescription(E value) {
    for (const auto& entry : EnumRegistration<E>::Entries)
        if (entry.value == value) return std::string(entry.description.empty() ? entry.name : entry.description);
    return std::to_string(static_cast<long long>(value));
}

}  // namespace Extensions
