/*
 * Holds settings as a list of key and value pairs, searched in order, with each key stored once.
 * The typed getters share one lookup and then ask the variant for exactly one type, so nothing is
 * converted between types: a bool read as a float gives the fallback. Numbers are stored as
 * doubles.
 */
#include "engine/anim/StateBehaviour.h"

#include <cmath>

namespace engine {

void StateBehaviourSettings::Set(std::string key, Value value) {
    for (auto& entry : values) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    values.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the list, so it should not be kept across a Set.
const StateBehaviourSettings::Value* StateBehaviourSettings::Find(std::string_view key) const {
    for (const auto& entry : values)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool StateBehaviourSettings::Has(std::string_view key) const { return Find(key) != nullptr; }

float StateBehaviourSettings::GetFloat(std::string_view key, float fallback) const {
    const Value* value = Find(key);
    if (const double* number = value ? std::get_if<double>(value) : nullptr) return static_cast<float>(*number);
    return fallback;
}

int StateBehaviourSettings::GetInt(std::string_view key, int fallback) const {
    const Value* value = Find(key);
    if (const double* number = value ? std::get_if<double>(value) : nullptr) {
        // Rejects NaN, infinity and numbers too large for an int, then rounds halves away from
        // zero: 2.5 gives 3, -2.5 gives -3, and 3e9 gives the fallback.
        if (std::isfinite(*number) && std::fabs(*number) < 2.0e9) return static_cast<int>(std::lround(*number));
    }
    return fallback;
}

bool StateBehaviourSettings::GetBool(std::string_view key, bool fallback) const {
    const Value* value = Find(key);
    if (const bool* flag = value ? std::get_if<bool>(value) : nullptr) return *flag;
    return fallback;
}

std::string StateBehaviourSettings::GetString(std::string_view key, std::string_view fallback) const {
    const Value* value = Find(key);
    if (const std::string* text = value ? std::get_if<std::string>(value) : nullptr) return *text;
    return std::string(fallback);
}

Vector3 StateBehaviourSettings::GetVector3(std::string_view key, const Vector3& fallback) const {
    const Value* value = Find(key);
    if (const Vector3* vector = value ? std::get_if<Vector3>(value) : nullptr) return *vector;
    return fallback;
}

}  // namespace engine
