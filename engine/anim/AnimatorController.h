#pragma once
// An animator graph: parameters, layers of states with clips and speeds, transitions (exit
// time, triggers, bool/float/int conditions) and the behaviours attached to states. Loaded
// from JSON and shared, read-only, by every animator that uses it. A file that cannot be read
// gives a controller without layers (logged with the file and the field at fault).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateBehaviour.h"

namespace engine {

class ClipLibrary;

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 for the any-state transitions
    int to = -1;
    bool hasExitTime = false;
    float exitTime = 1.0f;       // normalised time of the source state
    float duration = 0.0f;       // blend seconds
    float offset = 0.0f;         // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<AnimatorCondition> conditions;
};

struct BehaviourSpec {
    std::string type;
    StateBehaviourSettings settings;
};

struct AnimatorState {
    std::string name;
    ClipRef clip;     // null for a state without a clip (it lasts one second, does not loop)
    float speed = 1.0f;
    std::vector<BehaviourSpec> behaviours;
    std::vector<int> transitions;  // indices into the layer's transitions, in file order
    float Length() const { return clip ? clip->Length() : 1.0f; }
    bool Loop() const { return clip && clip->Loop(); }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;
    int initialState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices into transitions
    // Index of the state with the name, or -1.
    int FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view parameterName) const;
    int FindLayer(std::string_view layerName) const;

    // Parses a graph; clips named by states are looked up first in `clips` (may be null) and
    // then among the file's own "clips". `source` names the file in messages.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string_view source,
                                                        const ClipLibrary* clips);
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& path, const ClipLibrary* clips);
    // Loads a file under the assets folder by relative path ("anim/human.json"); a path that
    // leaves the assets folder is refused.
    static std::shared_ptr<AnimatorController> LoadAsset(std::string_view relativePath, const ClipLibrary* clips);
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
