/*
 * Steps the layers of a controller graph as state machines, then mixes their clips into one pose
 * for the rig. Evaluate runs StepLayer on the layers in index order; that delivers events, runs
 * hooks and may call EnterState, and PoseRig afterwards reads the states and times reached. Hooks
 * and receivers may call back into the animator, so a running step compares controllerGeneration
 * (new graph) and the layer's epoch (new state) with copies taken earlier and stops when either
 * has moved.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
// A looping clip passes at most this many times in one step (a huge speed skips the rest).
constexpr int kMaxPassesPerStep = 100;
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::SetController(ControllerRef graph, const StateBehaviourFactory& factory) {
    // A hook or receiver may replace the graph while its own layer is being stepped. Moving the
    // runtimes aside keeps behaviour objects alive whose methods are still on the call stack.
    if (evaluating > 0) {
        for (auto& layer : layers) retiredLayers.push_back(std::move(layer));
    }
    // Loops further up the call stack see the new generation and return without touching the old
    // layers.
    ++controllerGeneration;
    controller = std::move(graph);
    layers.clear();
    values.clear();
    // A rig given through SetRig is kept from graph to graph; the lookup only fills a gap.
    if (!rig) rig = GetComponent<Rig>();
    if (!controller) return;
    layers.resize(controller->layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& layer = controller->layers[i];
        LayerRuntime& runtime = layers[i];
        runtime.weight = i == 0 ? 1.0f : layer.weight;
        runtime.behaviours.resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            for (const BehaviourSpec& wanted : layer.states[s].behaviours) {
                std::unique_ptr<StateBehaviour> made = factory ? factory(wanted.type, wanted.settings) : nullptr;
                if (made) runtime.behaviours[s].push_back(std::move(made));
                else
                    Log::Warning("{}: state '{}' of {}: no state behaviour of type '{}'", gameObject().name,
                                 layer.states[s].name, controller->name, wanted.type);
            }
        }
    }
    ResetParameters();
    ResizePoses();
}

void Animator::SetRig(Rig* target) {
    rig = target;
    ResizePoses();
}

// Sizes the poses to the rig's bind pose. Output begins as a fully written bind placement, so the
// base layer can be shown, and a cross-fade can start, before a clip has been sampled.
void Animator::ResizePoses() {
    Rig* target = rig.Get();
    if (!target) return;
    const auto& bind = target->BindPose();
    combined.Reset(bind);
    for (auto& layer : layers) {
        layer.output.Reset(bind);
        layer.output.MarkAllWritten();
        layer.from.Reset(bind);
        layer.sample.Reset(bind);
    }
}

void Animator::SetSpeed(float value) { speed = std::isfinite(value) && value > 0.0f ? value : 0.0f; }

void Animator::ResetParameters() {
    values.assign(controller ? controller->parameters.size() : 0, ParameterValue{});
    if (!controller) return;
    for (size_t i = 0; i < values.size(); ++i) {
        const AnimatorParameter& parameter = controller->parameters[i];
        values[i].number = parameter.defaultFloat;
        values[i].integer = parameter.defaultInt;
        // A trigger starts unset whatever its defaultBool says.
        values[i].flag = parameter.type == AnimatorParameterType::Bool && parameter.defaultBool;
    }
}

// Resolves a name to an index into values, or -1 when it is unknown or has another type. Warnings
// are remembered by name alone, so a name that failed once stays silent, also after a change of
// graph.
int Animator::ParameterIndex(std::string_view parameterName, AnimatorParameterType type, bool allowTrigger) const {
    int index = controller ? controller->FindParameter(parameterName) : -1;
    if (index >= 0) {
        AnimatorParameterType actual = controller->parameters[index].type;
        if (actual == type || (allowTrigger && actual == AnimatorParameterType::Trigger)) return index;
    }
    if (std::find(warnedNames.begin(), warnedNames.end(), parameterName) == warnedNames.end()) {
        warnedNames.emplace_back(parameterName);
        Log::Warning("{}: animator has no {}parameter '{}'", gameObject().name, index >= 0 ? "such " : "",
                     parameterName);
    }
    return -1;
}

bool Animator::HasParameter(std::string_view parameterName) const {
    return controller && controller->FindParameter(parameterName) >= 0;
}

void Animator::SetTrigger(std::string_view parameterName) {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Trigger, false);
    if (index >= 0) values[index].flag = true;
}

void Animator::ResetTrigger(std::string_view parameterName) {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Trigger, false);
    if (index >= 0) values[index].flag = false;
}

void Animator::SetBool(std::string_view parameterName, bool value) {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Bool, false);
    if (index >= 0) values[index].flag = value;
}

bool Animator::GetBool(std::string_view parameterName) const {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Bool, true);
    return index >= 0 && values[index].flag;
}

void Animator::SetFloat(std::string_view parameterName, float value) {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Float, false);
    if (index >= 0 && std::isfinite(value)) values[index].number = value;
}

float Animator::GetFloat(std::string_view parameterName) const {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Float, false);
    return index >= 0 ? values[index].number : 0.0f;
}

void Animator::SetInteger(std::string_view parameterName, int value) {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Int, false);
    if (index >= 0) values[index].integer = value;
}

int Animator::GetInteger(std::string_view parameterName) const {
    int index = ParameterIndex(parameterName, AnimatorParameterType::Int, false);
    return index >= 0 ? values[index].integer : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    return controller ? controller->FindLayer(layerName) : -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount() || !std::isfinite(weight)) return;
    layers[layer].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers[layer].weight : 0.0f;
}

bool Animator::HasState(int layer, std::string_view state) const {
    return controller && layer >= 0 && layer < LayerCount() && controller->layers[layer].FindState(state) >= 0;
}

// Needs a controller and a valid layer index. normalizedTime is not wrapped: 3 s into a 2 s state
// gives 1.5, so the whole part counts the passes of a looping state.
AnimatorStateInfo Animator::InfoFor(int layerIndex) const {
    AnimatorStateInfo info;
    info.layer = layerIndex;
    const LayerRuntime& runtime = layers[layerIndex];
    if (runtime.state < 0) return info;
    const AnimatorState& state = controller->layers[layerIndex].states[runtime.state];
    info.name = state.name;
    info.length = state.Length();
    info.normalizedTime = static_cast<float>(runtime.time / state.Length());
    info.speed = state.speed;
    info.loop = state.Loop();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!controller || layer < 0 || layer >= LayerCount()) return AnimatorStateInfo{};
    return InfoFor(layer);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers[layer].blendDuration > 0.0f;
}

// A behaviour added to a state already entered gets its updates and exit hook, but no enter hook
// until the next entry. SetController drops it with the old runtimes.
bool Animator::AddStateBehaviour(int layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour) {
    if (!behaviour || !HasState(layer, state)) return false;
    int index = controller->layers[layer].FindState(state);
    layers[layer].behaviours[index].push_back(std::move(behaviour));
    return true;
}

// Tells a step whether it may go on after a hook or receiver ran. The generation is tested before
// the epoch because layerIndex may lie outside the layers of a new graph. Being disabled counts
// only if the evaluation began enabled, so a disabled animator can still be evaluated by hand.
bool Animator::StillRunning(uint32_t generation, int layerIndex, uint32_t epoch) const {
    if (IsDestroyed() || generation != controllerGeneration) return false;
    if (evaluatingEnabled && !IsActiveAndEnabled()) return false;
    return layers[layerIndex].epoch == epoch;
}

// Runs the exit hooks once per entry. Unlike StillRunning, the checks between hooks ignore the
// enabled state, so a hook that merely disables the animator does not cut off the rest.
void Animator::ExitCurrent(int layerIndex) {
    LayerRuntime& runtime = layers[layerIndex];
    if (runtime.state < 0 || !runtime.entered) return;
    // Cleared before the hooks run, so a hook that calls Play does not start the same exit hooks
    // again through the nested EnterState.
    runtime.entered = false;
    uint32_t generation = controllerGeneration;
    uint32_t epoch = runtime.epoch;
    AnimatorStateInfo info = InfoFor(layerIndex);
    auto& list = runtime.behaviours[runtime.state];
    // By index, as a hook may add behaviours to this very list and move its storage.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->OnStateExit(*this, info);
        if (IsDestroyed() || generation != controllerGeneration || layers[layerIndex].epoch != epoch) return;
    }
}

void Animator::EnterState(int layerIndex, int state, float normalizedTime, float blendSeconds) {
    uint32_t generation = controllerGeneration;
    uint32_t before = layers[layerIndex].epoch;
    ExitCurrent(layerIndex);
    // An exit hook that switched states itself has the last word.
    if (IsDestroyed() || generation != controllerGeneration || layers[layerIndex].epoch != before) return;
    LayerRuntime& runtime = layers[layerIndex];
    const AnimatorState& target = controller->layers[layerIndex].states[state];
    // The blend starts from the last output, which may itself be halfway through an earlier blend,
    // so an interrupted cross-fade continues from there. Without a sized pose the switch is
    // immediate.
    if (blendSeconds > 0.0f && runtime.output.BoneCount() > 0) {
        runtime.from.CopyFrom(runtime.output);
        runtime.blendDuration = blendSeconds;
    } else {
        runtime.blendDuration = 0.0f;
    }
    runtime.blendElapsed = 0.0f;
    runtime.state = state;
    // An offset of 0.25 into a 2 s state starts at 0.5 s.
    runtime.time = static_cast<double>(Mathf::Clamp01(normalizedTime)) * target.Length();
    // Lets events and looping exit times that lie exactly on the start time count in the next
    // step.
    runtime.firstStep = true;
    runtime.pendingEntry = false;
    runtime.entered = true;
    // The switch is complete before the enter hooks run; if one of them switches again, the epoch
    // moves on and the hooks left here are skipped.
    uint32_t epoch = ++runtime.epoch;
    AnimatorStateInfo info = InfoFor(layerIndex);
    auto& list = runtime.behaviours[state];
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->OnStateEnter(*this, info);
        if (IsDestroyed() || generation != controllerGeneration || layers[layerIndex].epoch != epoch) return;
    }
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    return CrossFade(state, PlayBlendSeconds, layer, normalizedTime);
}

// Returns true once the state is found, even when an exit hook redirects the layer. Called before
// the first step, it replaces the initial state, because EnterState clears pendingEntry.
bool Animator::CrossFade(std::string_view state, float durationSeconds, int layer, float normalizedTime) {
    if (!controller || layer < 0 || layer >= LayerCount()) {
        Log::Warning("{}: animator cannot play '{}' on layer {}", gameObject().name, state, layer);
        return false;
    }
    int index = controller->layers[layer].FindState(state);
    if (index < 0) {
        Log::Warning("{}: animator has no state '{}' on layer {}", gameObject().name, state, layer);
        return false;
    }
    float blend = std::isfinite(durationSeconds) && durationSeconds > 0.0f ? durationSeconds : 0.0f;
    EnterState(layer, index, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, blend);
    return true;
}

void Animator::ResetToInitialState() {
    if (!controller) return;
    uint32_t generation = controllerGeneration;
    for (int i = 0; i < LayerCount(); ++i) {
        ExitCurrent(i);
        if (IsDestroyed() || generation != controllerGeneration) return;
        LayerRuntime& runtime = layers[i];
        // Written after the exit hooks, so the reset wins over a Play made by one of them. The
        // raised epoch ends a step of this layer still under way.
        runtime.state = -1;
        runtime.time = 0.0;
        runtime.pendingEntry = true;
        runtime.blendDuration = 0.0f;
        ++runtime.epoch;
    }
    ResetParameters();
}

// Every condition must hold. An empty list holds at once, which leaves the exit time, if there is
// one, to decide alone. If and IfNot read the flag that bools and triggers share.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const ParameterValue& value = values[condition.parameter];
        AnimatorParameterType type = controller->parameters[condition.parameter].type;
        bool holds = false;
        switch (condition.mode) {
            case ConditionMode::If: holds = value.flag; break;
            case ConditionMode::IfNot: holds = !value.flag; break;
            case ConditionMode::Greater:
                holds = type == AnimatorParameterType::Int ? value.integer > condition.threshold
                                                           : value.number > condition.threshold;
                break;
            case ConditionMode::Less:
                holds = type == AnimatorParameterType::Int ? value.integer < condition.threshold
                                                           : value.number < condition.threshold;
                break;
            // Equality looks at the integer only, against the rounded threshold: 2.9 matches 3.
            case ConditionMode::Equals: holds = value.integer == Mathf::RoundToInt(condition.threshold); break;
            case ConditionMode::NotEqual: holds = value.integer != Mathf::RoundToInt(condition.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// Other triggers stay set until a transition that names them is taken or they are reset.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions)
        if (controller->parameters[condition.parameter].type == AnimatorParameterType::Trigger)
            values[condition.parameter].flag = false;
}

bool Animator::TransitionReady(const AnimatorState& state, int currentState, const AnimatorTransition& transition,
                               double previousNormalized, double currentNormalized, bool inclusiveStart) const {
    // Otherwise an any-state transition whose conditions stay true would re-enter its own target
    // at every step and hold it at the start.
    if (transition.from < 0 && transition.to == currentState && !transition.canTransitionToSelf) return false;
    if (transition.hasExitTime) {
        double exit = transition.exitTime;
        bool reached;
        bool loop = state.Loop();
        if (loop && exit < 1.0) {
            // A looping state reaches an exit time below 1 once in every pass.
            double a = previousNormalized - exit;
            double b = currentNormalized - exit;
            // The floor rises when the exit is crossed: with exit 0.5, a step from 1.25 to 1.75
            // gives a = 0.75 and b = 1.25, so 0 becomes 1. A state entered exactly at 0.5 has a =
            // 0 and counts through inclusiveStart.
            reached = std::floor(b) > std::floor(a) || (inclusiveStart && a == std::floor(a));
        } else {
            // Stays true once reached, so conditions met later still let the transition go. An
            // exit of 2.5 on a looping state means two and a half passes.
            reached = currentNormalized >= exit;
        }
        if (!reached) return false;
    }
    return ConditionsHold(transition);
}

// Delivers events in (previous, current], or [previous, current] on a state's first step, so an
// event on the border of two steps goes out once. With a 1 s loop and an event at 0.25, a step
// from 0.5 to 2.5 visits passes 0 to 2 and delivers at 1.25 and 2.25.
void Animator::DeliverEvents(int layerIndex, double previous, double current, bool inclusiveStart) {
    LayerRuntime& runtime = layers[layerIndex];
    const AnimatorState& state = controller->layers[layerIndex].states[runtime.state];
    const AnimationClip* clip = state.clip.get();
    if (!clip || clip->Events().empty() || current < previous) return;
    uint32_t generation = controllerGeneration;
    uint32_t epoch = runtime.epoch;
    double length = clip->Length();
    long firstPass = 0, lastPass = 0;
    if (clip->Loop()) {
        firstPass = static_cast<long>(std::floor(previous / length));
        lastPass = static_cast<long>(std::floor(current / length));
        lastPass = std::min(lastPass, firstPass + kMaxPassesPerStep);
    }
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& event : clip->Events()) {
            double at = pass * length + event.time;
            bool after = inclusiveStart ? at >= previous : at > previous;
            if (!after || at > current) continue;
            // Receivers on the model object first, then the callback.
            const auto& components = gameObject().Components();
            for (size_t c = 0; c < components.size(); ++c) {
                Behaviour* component = components[c].get();
                if (component->IsDestroyed()) continue;
                if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component))
                    receiver->OnAnimationEvent(event, clip->Name());
                // After a change of graph the state and runtime references no longer hold, so this
                // must come before the loop uses them again.
                if (!StillRunning(generation, layerIndex, epoch)) return;
            }
            if (OnEvent) {
                OnEvent(event, clip->Name());
                if (!StillRunning(generation, layerIndex, epoch)) return;
            }
        }
    }
}

void Animator::StepLayer(int layerIndex, float delta) {
    uint32_t generation = controllerGeneration;
    // Entry waits for the step, so after a new graph or a reset callers can still set parameters
    // or Play another state first.
    if (layers[layerIndex].pendingEntry) {
        EnterState(layerIndex, controller->layers[layerIndex].initialState, 0.0f, 0.0f);
        if (IsDestroyed() || generation != controllerGeneration) return;
    }
    LayerRuntime& runtime = layers[layerIndex];
    if (runtime.state < 0) return;
    uint32_t epoch = runtime.epoch;
    const AnimatorLayer& layer = controller->layers[layerIndex];
    const AnimatorState& state = layer.states[runtime.state];
    double previous = runtime.time;
    runtime.time += static_cast<double>(delta) * state.speed;
    bool inclusive = runtime.firstStep;
    // Cleared before events go out, because a receiver may switch states and so set the flag for
    // the new one.
    runtime.firstStep = false;
    DeliverEvents(layerIndex, previous, runtime.time, inclusive);
    if (!StillRunning(generation, layerIndex, epoch)) return;

    AnimatorStateInfo info = InfoFor(layerIndex);
    auto& list = runtime.behaviours[runtime.state];
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->OnStateUpdate(*this, info);
        if (!StillRunning(generation, layerIndex, epoch)) return;
    }

    if (runtime.blendDuration > 0.0f) {
        // Blend time follows the animator's speed but not the state's own.
        runtime.blendElapsed += delta;
        if (runtime.blendElapsed >= runtime.blendDuration) runtime.blendDuration = 0.0f;
    }

    double length = state.Length();
    double previousNormalized = previous / length;
    double currentNormalized = runtime.time / length;
    const AnimatorTransition* chosen = nullptr;
    // The first ready transition in a list wins, so list order is priority. Time past the exit
    // point is not carried over: the new state starts at its offset.
    for (int index : layer.anyStateTransitions) {
        const AnimatorTransition& transition = layer.transitions[index];
        if (TransitionReady(state, runtime.state, transition, previousNormalized, currentNormalized, inclusive)) {
            chosen = &transition;
            break;
        }
    }
    if (!chosen) {
        for (int index : state.transitions) {
            const AnimatorTransition& transition = layer.transitions[index];
            if (TransitionReady(state, runtime.state, transition, previousNormalized, currentNormalized, inclusive)) {
                chosen = &transition;
                break;
            }
        }
    }
    if (chosen) {
        // Before EnterState, so a trigger set by one of its hooks survives for the next step.
        ConsumeTriggers(*chosen);
        EnterState(layerIndex, chosen->to, chosen->offset, chosen->duration);
    }
}

void Animator::PoseRig() {
    Rig* target = rig.Get();
    if (!target || target->BoneCount() == 0 || layers.empty()) return;
    if (combined.BoneCount() != target->BoneCount()) ResizePoses();
    const auto& bind = target->BindPose();
    for (int i = 0; i < LayerCount(); ++i) {
        LayerRuntime& runtime = layers[i];
        if (runtime.state < 0) continue;
        const AnimatorState& state = controller->layers[i].states[runtime.state];
        runtime.sample.Reset(bind);
        if (state.clip) state.clip->Sample(runtime.sample, runtime.time);
        // Bones the base clip leaves out count as written and hold the bind placement. Upper
        // layers keep the marks as their clips leave them.
        if (i == 0) runtime.sample.MarkAllWritten();
        // StepLayer zeroes the duration when a blend is over, so the ratio here lies in [0, 1).
        if (runtime.blendDuration > 0.0f) runtime.output.Blend(runtime.from, runtime.sample,
                                                               runtime.blendElapsed / runtime.blendDuration);
        else runtime.output.CopyFrom(runtime.sample);
    }
    // Layer 0 is copied whole, without reading its weight; the others go on top in index order.
    combined.CopyFrom(layers[0].output);
    for (int i = 1; i < LayerCount(); ++i)
        if (layers[i].state >= 0) combined.Overlay(layers[i].output, layers[i].weight);
    target->Apply(combined);
}

void Animator::Evaluate(float deltaSeconds) {
    if (!controller || layers.empty() || IsDestroyed()) return;
    // Counts nesting, as a hook may call Evaluate itself. Only the outermost call may empty
    // retiredLayers, since inner ones still have hooks of those layers above them on the stack.
    ++evaluating;
    bool outerEnabled = evaluatingEnabled;
    evaluatingEnabled = IsActiveAndEnabled();
    uint32_t generation = controllerGeneration;
    float delta = (std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0f) * speed;
    for (int i = 0; i < LayerCount(); ++i) {
        StepLayer(i, delta);
        if (IsDestroyed() || generation != controllerGeneration) break;
        if (evaluatingEnabled && !IsActiveAndEnabled()) break;
    }
    // After a change of graph the rig keeps its last pose until the next call. A hook that
    // disables the animator ends the stepping, but the states reached are still posed.
    if (!IsDestroyed() && generation == controllerGeneration) PoseRig();
    evaluatingEnabled = outerEnabled;
    if (--evaluating == 0) retiredLayers.clear();
}

void Animator::OnEnable() {
    // On the first enabling everEnabled is false, so a Play or parameters set before it are kept.
    if (everEnabled && !KeepStateOnDisable && controller) {
        // Starting over, as a freshly enabled animator does; the old states get no exit hooks.
        for (auto& runtime : layers) {
            runtime.state = -1;
            runtime.time = 0.0;
            runtime.entered = false;
            runtime.pendingEntry = true;
            runtime.blendDuration = 0.0f;
            // Ends a step still on the call stack when a hook turned the animator off and on
            // again, which the enabled test alone would miss.
            ++runtime.epoch;
        }
        ResetParameters();
    }
    everEnabled = true;
    Engine::Current()->System<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    // Either lookup may give null, and then there is no system to leave.
    if (Engine* engine = Engine::Current())
        if (auto* system = engine->FindSystem<AnimatorSystem>()) system->Remove(this);
}

}  // namespace engine
