/*
 * Turns JSON text into an animator controller. LoadAsset checks a relative path and calls
 * LoadFile, which reads the bytes and calls FromJson, which parses them and hands the tree to a
 * GraphReader. The reader takes clips first, then parameters, then layers, because states look
 * clips up by name and transition conditions store parameter indices. A fault is usually logged
 * and costs just the entry it sits in, while a fault in the path, the file or the JSON syntax
 * gives a controller that has a name and no layers. Callers therefore test for empty layers, not
 * for a null pointer.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/anim/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

using Json = nlohmann::json;
// Depth counts from 0 at the root. The deepest values the reader uses are the numbers of a
// behaviour's 3-vector: root 0, layers 1, layer 2, states 3, state 4, behaviours 5, behaviour 6,
// vector 7, number 8.
constexpr int kMaxDepth = 16;
// 4,194,304 bytes. LoadFile applies the limit and a file of exactly this size still passes; text
// given straight to FromJson is not measured.
constexpr size_t kMaxFileBytes = 4u << 20;

// Reads one graph file, reporting every fault with the file and the field.
class GraphReader {
public:
    // The source name is copied, but the library is borrowed and must outlive the reader.
    GraphReader(std::string_view source_, const ClipLibrary* clips) : source(source_), library(clips) {}

    // Returns a controller even on failure. Both early returns come before any layer is added, so
    // they leave the layer list empty.
    std::shared_ptr<AnimatorController> Read(const Json& root) {
        auto controller = std::make_shared<AnimatorController>();
        controller->name = std::string(source);
        if (!root.is_object()) {
            Fault("(root)", "is not an object");
            return controller;
        }
        ReadClips(root);
        if (root.contains("parameters")) ReadParameters(root["parameters"], *controller);
        if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty()) {
            Fault("layers", "is missing or empty");
            return controller;
        }
        const Json& layers = root["layers"];
        for (size_t i = 0; i < layers.size(); ++i) {
            AnimatorLayer layer;
            // A rejected layer leaves no gap. If layers[0] of the file fails, layers[1] becomes
            // layer 0 of the controller, so file positions in the log can differ from controller
            // indices.
            if (ReadLayer(layers[i], "layers[" + std::to_string(i) + "]", *controller, layer))
                controller->layers.push_back(std::move(layer));
        }
        return controller;
    }

private:
    void Fault(const std::string& field, std::string_view what) {
        Log::Warning("{}: {} {}", source, field, what);
    }

    // Reads an optional number. A missing key counts as success, and `out` is written only on
    // success, so the caller's initial value serves as the default. A caller may ignore the result
    // to keep that default after a fault: a layer weight of 1.5 is logged and the weight stays
    // 1.0. Values equal to lo or hi pass.
    bool Number(const Json& object, const char* key, const std::string& field, float& out, float lo, float hi) {
        if (!object.contains(key)) return true;
        const Json& value = object[key];
        if (!value.is_number()) {
            Fault(field + "." + key, "is not a number");
            return false;
        }
        double number = value.get<double>();
        // Tested as a double, before the narrowing to float. NaN compares false with both bounds,
        // so it needs the separate finite test.
        if (!std::isfinite(number) || number < lo || number > hi) {
            Fault(field + "." + key, "is out of range");
            return false;
        }
        out = static_cast<float>(number);
        return true;
    }

    // `required` matters just for a missing key; a value of the wrong type fails either way. An
    // empty string is accepted, and `out` keeps its old value on failure.
    bool Text(const Json& object, const char* key, const std::string& field, std::string& out, bool required) {
        if (!object.contains(key)) {
            if (required) Fault(field + "." + key, "is missing");
            return !required;
        }
        if (!object[key].is_string()) {
            Fault(field + "." + key, "is not a string");
            return false;
        }
        out = object[key].get<std::string>();
        return true;
    }

    // Fills ownClips, which ResolveClip searches later. A clip is added once its name and length
    // are good, so a fault in its events afterwards loses the event, or the whole event list when
    // that is not an array, but not the clip.
    void ReadClips(const Json& root) {
        if (!root.contains("clips")) return;
        if (!root["clips"].is_array()) {
            Fault("clips", "is not an array");
            return;
        }
        const Json& list = root["clips"];
        for (size_t i = 0; i < list.size(); ++i) {
            std::string field = "clips[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) {
                Fault(field, "is not an object");
                continue;
            }
            std::string clipName;
            float length = 1.0f;
            if (!Text(entry, "name", field, clipName, true)) continue;
            if (!Number(entry, "length", field, length, 0.001f, 3600.0f)) continue;
            // Anything but a JSON true means no looping, and a value of another type is not
            // logged.
            bool loop = entry.contains("loop") && entry["loop"].is_boolean() && entry["loop"].get<bool>();
            AnimationClip& clip = ownClips.Add(AnimationClip(clipName, length, loop));
            if (entry.contains("events")) {
                const Json& events = entry["events"];
                if (!events.is_array()) {
                    Fault(field + ".events", "is not an array");
                    continue;
                }
                for (size_t e = 0; e < events.size(); ++e) {
                    std::string eventField = field + ".events[" + std::to_string(e) + "]";
                    float time = 0.0f;
                    if (!events[e].is_object() || !events[e].contains("code") || !events[e]["code"].is_number_integer()) {
                        Fault(eventField, "needs an integer code");
                        continue;
                    }
                    // The clip's own length is the upper bound: with a length of 2 seconds an
                    // event at 2.0 is kept and one at 2.5 is dropped. An event without a time sits
                    // at 0.
                    if (!Number(events[e], "time", eventField, time, 0.0f, length)) continue;
                    clip.AddEvent(time, events[e]["code"].get<int>());
                }
            }
        }
    }

    // The position in controller.parameters is the index that conditions store. Skipped entries do
    // not take up an index, so the list has to be finished before any condition is resolved.
    void ReadParameters(const Json& list, AnimatorController& controller) {
        if (!list.is_array()) {
            Fault("parameters", "is not an array");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string field = "parameters[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) {
                Fault(field, "is not an object");
                continue;
            }
            AnimatorParameter parameter;
            std::string type;
            if (!Text(entry, "name", field, parameter.name, true) || !Text(entry, "type", field, type, true)) continue;
            // The first parameter of a name wins. Lookup by name stops at the first match, so a
            // second one could not be reached.
            if (controller.FindParameter(parameter.name) >= 0) {
                Fault(field + ".name", "repeats an earlier parameter");
                continue;
            }
            // A default of an unsuitable type is ignored without a message and the struct's own
            // default stays. A float accepts 1 or 1.5; an int accepts 1, but 1.5 leaves it at 0. A
            // trigger's default is not read.
            const Json* defaultValue = entry.contains("default") ? &entry["default"] : nullptr;
            if (type == "float") {
                parameter.type = AnimatorParameterType::Float;
                if (defaultValue && defaultValue->is_number()) parameter.defaultFloat = defaultValue->get<float>();
            } else if (type == "int") {
                parameter.type = AnimatorParameterType::Int;
                if (defaultValue && defaultValue->is_number_integer()) parameter.defaultInt = defaultValue->get<int>();
            } else if (type == "bool") {
                parameter.type = AnimatorParameterType::Bool;
                if (defaultValue && defaultValue->is_boolean()) parameter.defaultBool = defaultValue->get<bool>();
            } else if (type == "trigger") {
                parameter.type = AnimatorParameterType::Trigger;
            } else {
                Fault(field + ".type", "is not float, int, bool or trigger");
                continue;
            }
            controller.parameters.push_back(std::move(parameter));
        }
    }

    ClipRef ResolveClip(const std::string& clipName) {
        if (library)
            if (ClipRef clip = library->Find(clipName)) return clip;
        return ownClips.Find(clipName);
    }

    // Collects the type name and a bag of settings without checking that the type exists. The JSON
    // type of a value picks the type of the setting, and a value that fits none is logged and left
    // out while the behaviour keeps its other settings.
    void ReadBehaviours(const Json& list, const std::string& field, AnimatorState& state) {
        if (!list.is_array()) {
            Fault(field, "is not an array");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string entryField = field + "[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            BehaviourSpec wanted;
            // Text logs its own fault, so the branch below reports just the non-object case;
            // otherwise a missing type would be logged twice.
            if (!entry.is_object() || !Text(entry, "type", entryField, wanted.type, true)) {
                if (!entry.is_object()) Fault(entryField, "is not an object");
                continue;
            }
            for (const auto& [key, value] : entry.items()) {
                if (key == "type") continue;
                if (value.is_boolean()) {
                    wanted.settings.Set(key, value.get<bool>());
                } else if (value.is_number()) {
                    // Whole numbers are stored as double too, so 3 and 3.0 give the same kind of
                    // setting.
                    double number = value.get<double>();
                    if (std::isfinite(number)) wanted.settings.Set(key, number);
                } else if (value.is_string()) {
                    wanted.settings.Set(key, value.get<std::string>());
                } else if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
                           value[2].is_number()) {
                    wanted.settings.Set(key, Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>()));
                } else {
                    Fault(entryField + "." + key, "is not a number, flag, text or 3-vector");
                }
            }
            state.behaviours.push_back(std::move(wanted));
        }
    }

    // Fills `condition` and returns false on the first fault. The caller then drops the whole
    // transition, since one with a condition missing would fire more easily than the file says.
    bool ReadCondition(const Json& entry, const std::string& field, const AnimatorController& controller,
                       AnimatorCondition& condition) {
        if (!entry.is_object()) {
            Fault(field, "is not an object");
            return false;
        }
        std::string parameterName, op;
        if (!Text(entry, "parameter", field, parameterName, true)) return false;
        condition.parameter = controller.FindParameter(parameterName);
        if (condition.parameter < 0) {
            Fault(field + ".parameter", "names no parameter ('" + parameterName + "')");
            return false;
        }
        AnimatorParameterType type = controller.parameters[condition.parameter].type;
        if (!Text(entry, "op", field, op, false)) return false;
        bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        // Without an op, a float or int parameter is compared with "greater" and a bool or trigger
        // is tested with "if".
        if (op.empty()) op = numeric ? "greater" : "if";
        if (op == "if") condition.mode = ConditionMode::If;
        else if (op == "ifNot") condition.mode = ConditionMode::IfNot;
        else if (op == "greater") condition.mode = ConditionMode::Greater;
        else if (op == "less") condition.mode = ConditionMode::Less;
        else if (op == "equals") condition.mode = ConditionMode::Equals;
        else if (op == "notEqual") condition.mode = ConditionMode::NotEqual;
        else {
            Fault(field + ".op", "is not if, ifNot, greater, less, equals or notEqual");
            return false;
        }
        bool flagMode = condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
        bool intOnly = condition.mode == ConditionMode::Equals || condition.mode == ConditionMode::NotEqual;
        // Both sides equal means a mismatch: a flag test on a number, or a comparison on a bool or
        // trigger. A float with "equals" gets past that (false against true) and is caught by the
        // second test, which leaves exact comparison to ints. A trigger can be tested for being
        // set, not for being unset.
        if (flagMode == numeric || (intOnly && type != AnimatorParameterType::Int) ||
            (type == AnimatorParameterType::Trigger && condition.mode == ConditionMode::IfNot)) {
            Fault(field + ".op", "does not suit the parameter's type");
            return false;
        }
        // The presence test is needed because Number treats a missing key as success, which would
        // leave a threshold of 0 nobody wrote. For flags a "value" is ignored.
        if (numeric) {
            if (!entry.contains("value")) {
                Fault(field + ".value", "is missing");
                return false;
            }
            if (!Number(entry, "value", field, condition.threshold, -1e9f, 1e9f)) return false;
        }
        return true;
    }

    // Reads the states first, because "initial" and the transitions refer to them by name. False
    // drops the whole layer; that happens for a non-object, a name that is not text, or no usable
    // state. Other faults leave a default in place or drop a smaller entry.
    bool ReadLayer(const Json& entry, const std::string& field, const AnimatorController& controller,
                   AnimatorLayer& layer) {
        if (!entry.is_object()) {
            Fault(field, "is not an object");
            return false;
        }
        // The default name uses the number of layers accepted so far, which is the index this
        // layer will get.
        layer.name = "Layer " + std::to_string(controller.layers.size());
        if (!Text(entry, "name", field, layer.name, false)) return false;
        Number(entry, "weight", field, layer.weight, 0.0f, 1.0f);
        if (!entry.contains("states") || !entry["states"].is_array() || entry["states"].empty()) {
            Fault(field + ".states", "is missing or empty");
            return false;
        }
        const Json& states = entry["states"];
        for (size_t i = 0; i < states.size(); ++i) {
            std::string stateField = field + ".states[" + std::to_string(i) + "]";
            const Json& stateEntry = states[i];
            if (!stateEntry.is_object()) {
                Fault(stateField, "is not an object");
                continue;
            }
            AnimatorState state;
            if (!Text(stateEntry, "name", stateField, state.name, true)) continue;
            // Transitions name their states, so names must be unique within a layer; the first one
            // is kept.
            if (layer.FindState(state.name) >= 0) {
                Fault(stateField + ".name", "repeats an earlier state");
                continue;
            }
            std::string clipName;
            bool clipGiven = stateEntry.contains("clip");
            if (!Text(stateEntry, "clip", stateField, clipName, false)) clipGiven = false;
            // Without a usable "clip" the state's own name is tried as a clip name, so a state
            // "Run" picks up a clip "Run" by itself. A miss there is not logged, since a state may
            // have no clip. A clip that was named but not found is logged, and the state still
            // stays, so transitions to it remain valid.
            state.clip = ResolveClip(clipGiven ? clipName : state.name);
            if (clipGiven && !state.clip) Fault(stateField + ".clip", "names no clip ('" + clipName + "')");
            Number(stateEntry, "speed", stateField, state.speed, 0.0f, 1000.0f);
            if (stateEntry.contains("behaviours")) ReadBehaviours(stateEntry["behaviours"], stateField + ".behaviours", state);
            layer.states.push_back(std::move(state));
        }
        if (layer.states.empty()) {
            Fault(field + ".states", "has no usable state");
            return false;
        }
        std::string initial;
        if (Text(entry, "initial", field, initial, false) && !initial.empty()) {
            // This is an index into the accepted states, not the file's array. If states[0] was
            // rejected, the state at file position 1 has index 0.
            int index = layer.FindState(initial);
            if (index < 0) Fault(field + ".initial", "names no state ('" + initial + "'); the first state is used");
            layer.initialState = index < 0 ? 0 : index;
        }
        if (entry.contains("transitions")) ReadTransitions(entry["transitions"], field + ".transitions", controller, layer);
        return true;
    }

    // Resolves state names to indices and adds the good transitions to the layer. The states must
    // be complete by now, as their indices are stored here.
    void ReadTransitions(const Json& list, const std::string& field, const AnimatorController& controller,
                         AnimatorLayer& layer) {
        if (!list.is_array()) {
            Fault(field, "is not an array");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string entryField = field + "[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) {
                Fault(entryField, "is not an object");
                continue;
            }
            std::string fromName, toName;
            if (!Text(entry, "from", entryField, fromName, true) || !Text(entry, "to", entryField, toName, true)) continue;
            AnimatorTransition transition;
            // "Any" is reserved as a source. A state with that name can be a destination, but a
            // transition from it is read as an any-state one.
            bool fromAny = fromName == "Any";
            transition.from = fromAny ? -1 : layer.FindState(fromName);
            transition.to = layer.FindState(toName);
            if ((!fromAny && transition.from < 0) || transition.to < 0) {
                Fault(entryField, "joins a state that does not exist ('" + fromName + "' to '" + toName + "')");
                continue;
            }
            // The &= calls do not short-circuit, so a bad exit time, duration and offset are
            // reported in one run. Conditions are read while `ok` holds, and stop at the first bad
            // one.
            bool ok = true;
            if (entry.contains("exitTime")) {
                // The key's presence turns the exit time on. If its value is bad, `ok` drops the
                // transition, so the flag does not survive with the default time.
                transition.hasExitTime = true;
                ok &= Number(entry, "exitTime", entryField, transition.exitTime, 0.0f, 1e6f);
            }
            ok &= Number(entry, "duration", entryField, transition.duration, 0.0f, 60.0f);
            ok &= Number(entry, "offset", entryField, transition.offset, 0.0f, 1.0f);
            if (entry.contains("canTransitionToSelf") && entry["canTransitionToSelf"].is_boolean())
                transition.canTransitionToSelf = entry["canTransitionToSelf"].get<bool>();
            if (entry.contains("conditions")) {
                const Json& conditions = entry["conditions"];
                if (!conditions.is_array()) {
                    Fault(entryField + ".conditions", "is not an array");
                    ok = false;
                } else {
                    for (size_t c = 0; c < conditions.size() && ok; ++c) {
                        AnimatorCondition condition;
                        ok &= ReadCondition(conditions[c], entryField + ".conditions[" + std::to_string(c) + "]",
                                            controller, condition);
                        if (ok) transition.conditions.push_back(condition);
                    }
                }
            }
            if (!ok) continue;
            // Either one is enough: an exit time with no conditions is a valid transition.
            if (!transition.hasExitTime && transition.conditions.empty()) {
                // It would fire on every step.
                Fault(entryField, "has neither an exit time nor a condition");
                continue;
            }
            // Taken before the push, so it is the new element's index. The layer owns the
            // transitions, while states and the any-state list hold indices, which stay valid when
            // the vector grows. Both lists fill in file order.
            int index = static_cast<int>(layer.transitions.size());
            layer.transitions.push_back(std::move(transition));
            if (fromAny) layer.anyStateTransitions.push_back(index);
            else layer.states[layer.transitions.back().from].transitions.push_back(index);
        }
    }

    std::string source;
    const ClipLibrary* library;
    // Filled by ReadClips and searched by ResolveClip. The controller has no clip list of its own;
    // states hold the clips they resolved.
    ClipLibrary ownClips;
};

}  // namespace

// Exact, case-sensitive match by linear search. ReadLayer also calls it while the list is growing,
// to find repeated names among the states accepted so far.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// The reader does not reject repeated layer names, so with duplicates this gives the first one.
int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string_view source,
                                                                 const ClipLibrary* clips) {
    // Returning false from the callback discards a value but does not report an error, so a pruned
    // tree could still look valid. The flag records that something was cut off.
    bool tooDeep = false;
    Json root = Json::parse(
        text.begin(), text.end(),
        [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // The depth flag is checked first, so a root discarded for its depth gets the right message.
    // The last argument of parse turns exceptions off, which makes malformed text arrive here as a
    // discarded value.
    if (tooDeep || root.is_discarded()) {
        Log::Warning("{}: {}", source, tooDeep ? "nesting is too deep" : "is not valid JSON");
        auto empty = std::make_shared<AnimatorController>();
        empty->name = std::string(source);
        return empty;
    }
    return GraphReader(source, clips).Read(root);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& path,
                                                                 const ClipLibrary* clips) {
    // Binary mode keeps the bytes unchanged, with no line-end translation.
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    // The error_code overload reports a missing file through `error` instead of throwing.
    auto size = std::filesystem::file_size(path, error);
    if (!file || error || size > kMaxFileBytes) {
        Log::Warning("{}: cannot be read", path.string());
        auto empty = std::make_shared<AnimatorController>();
        empty->name = path.string();
        return empty;
    }
    std::ostringstream content;
    // An empty file yields an empty string, which FromJson reports as invalid JSON.
    content << file.rdbuf();
    return FromJson(content.str(), path.string(), clips);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(std::string_view relativePath,
                                                                  const ClipLibrary* clips) {
    std::filesystem::path relative(relativePath);
    // Joining an absolute path to the assets folder would replace the folder, so it is refused
    // before the join. On Windows "C:human.json" is not absolute but has a root name, hence the
    // extra test. Any ".." part is refused as well, even in "anim/../human.json", which would end
    // up inside.
    bool escapes = relative.empty() || relative.is_absolute() || relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes) {
        Log::Warning("{}: refused, the path leaves the assets folder", relativePath);
        auto empty = std::make_shared<AnimatorController>();
        empty->name = std::string(relativePath);
        return empty;
    }
    return LoadFile(Paths::AssetsDir() / relative, clips);
}

}  // namespace engine
