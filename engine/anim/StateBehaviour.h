#pragma once
// Hooks attached to an animator state: enter when the state becomes current, update on every
// animator step while it is current, exit when it stops being current. Each animator owns its
// own instances. Settings come from the graph file as plain values.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Animator;

// What a state hook is told about the state.
struct AnimatorStateInfo {
    std::string_view name;     // empty when the layer has no state yet
    int layer = 0;
    float normalizedTime = 0;  // state seconds / clip length; grows past 1 as a state keeps playing
    float length = 1;          // clip length, seconds
    float speed = 1;           // the state's own speed
    bool loop = false;
    bool IsName(std::string_view other) const { return name == other; }
};

// Named plain values of one behaviour entry of a graph file.
class StateBehaviourSettings {
public:
    using Value = std::variant<double, bool, std::string, Vector3>;
    void Set(std::string key, Value value);
    bool Has(std::string_view key) const;
    // Typed reads; a missing key or a value of another type gives the fallback.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    Vector3 GetVector3(std::string_view key, const Vector3& fallback = Vector3(0.0f)) const;

private:
    const Value* Find(std::string_view key) const;
    std::vector<std::pair<std::string, Value>> values;
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

// Makes the behaviour named in a graph file (null for a type it does not know).
using StateBehaviourFactory =
    std::function<std::unique_ptr<StateBehaviour>(std::string_view type, const StateBehaviourSettings& settings)>;

}  // namespace engine
