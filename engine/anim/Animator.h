#pragma once
// Runs an animator graph on one object: the current state of every layer, the parameters and
// triggers, the speed, blends between states, state behaviours, and the clip events, which go
// to every AnimationEventReceiver on this object and to OnEvent. When a Rig is on the same
// object (or set), the layers' clips pose it. The AnimatorSystem advances every enabled
// animator at the animation phase of each frame by the frame's game time (or real time).
//
// Order within one step of a layer: enter the initial state if needed; advance the state time;
// deliver the clip events passed (each once per pass, a state's first step including its start
// time); the state behaviours' update; then at most one transition (the any-state ones first,
// then the state's own, in file order), which runs the old state's exit hooks and then the new
// state's enter hooks at once. Events of a state that has been left are not delivered.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Rig;

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // Uses a graph (null: none). Every layer goes to its initial state at the next step; the
    // parameters take their defaults; the factory makes the graph's state behaviours (a type
    // it does not know, or no factory, is skipped with a warning).
    void SetController(ControllerRef controller, const StateBehaviourFactory& factory = {});
    const AnimatorController* Controller() const { return controller.get(); }
    // The rig to pose (default: the Rig on this object, looked up when the controller is set).
    void SetRig(Rig* rig);

    // Playback speed multiplier for every layer (>= 0; negatives become 0).
    void SetSpeed(float value);
    float Speed() const { return speed; }
    // Keep states, times and parameters when disabled; otherwise re-enabling starts over.
    bool KeepStateOnDisable = false;
    // Advance by real time instead of game time (plays on while the time scale is 0).
    bool UseUnscaledTime = false;
    // Seconds over which Play blends from the current pose (0: Play switches the pose at once).
    // Timing, hooks and events are the same either way.
    float PlayBlendSeconds = 0.0f;
    // Called with every event after the receivers on the object.
    std::function<void(const AnimationEvent&, std::string_view clip)> OnEvent;

    // Parameters. An unknown name, or a name of another type, logs a warning once per name and
    // does nothing (reads give false / 0).
    void SetTrigger(std::string_view parameter);
    void ResetTrigger(std::string_view parameter);
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;  // also reads a trigger's set flag
    void SetFloat(std::string_view parameter, float value);
    float GetFloat(std::string_view parameter) const;
    void SetInteger(std::string_view parameter, int value);
    int GetInteger(std::string_view parameter) const;
    bool HasParameter(std::string_view parameter) const;

    // Switches the layer to the state at once (exit hooks of the old state, enter hooks of the
    // new), starting at normalizedTime in [0, 1]. Unknown state or layer: warning, false.
    bool Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    // Same, blending from the current pose over durationSeconds.
    bool CrossFade(std::string_view state, float durationSeconds, int layer = 0, float normalizedTime = 0.0f);
    // Every layer back to its initial state (entered at the next step), parameters to their
    // defaults. The current states' exit hooks run when they had been entered.
    void ResetToInitialState();
    // Advances every layer by deltaSeconds (times the speed) now and poses the rig. A delta of
    // 0 applies pending changes (a Play, a reset) without moving time.
    void Evaluate(float deltaSeconds);

    int LayerCount() const { return static_cast<int>(layers.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    bool HasState(int layer, std::string_view state) const;
    // The current state of the layer (an empty name before the first step or without a graph).
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // True while the layer blends toward its current state.
    bool IsInTransition(int layer) const;

    // Adds a behaviour to a state from code; false when the state does not exist.
    bool AddStateBehaviour(int layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour);
    // The first state behaviour of type T in any state (null if none).
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& layer : layers)
            for (const auto& list : layer.behaviours)
                for (const auto& behaviour : list)
                    if (auto* typed = dynamic_cast<T*>(behaviour.get())) return typed;
        return nullptr;
    }
    template <typename T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (const auto& layer : layers)
            for (const auto& list : layer.behaviours)
                for (const auto& behaviour : list)
                    if (auto* typed = dynamic_cast<T*>(behaviour.get())) out.push_back(typed);
    }

    // Used by the AnimatorSystem.
    int SystemSlot = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        float number = 0.0f;
        int integer = 0;
        bool flag = false;
    };
    struct LayerRuntime {
        int state = -1;
        double time = 0.0;       // seconds into the state (offset included)
        bool entered = false;    // enter hooks ran for `state`
        bool pendingEntry = true;  // enter the initial state at the next step
        bool firstStep = true;   // the next advance includes the start time
        uint32_t epoch = 0;      // changes with every state switch
        float blendElapsed = 0.0f;
        float blendDuration = 0.0f;
        float weight = 1.0f;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
        Pose output, from, sample;
    };

    void StepLayer(int layerIndex, float delta);
    void EnterState(int layerIndex, int state, float normalizedTime, float blendSeconds);
    void ExitCurrent(int layerIndex);
    void DeliverEvents(int layerIndex, double previous, double current, bool inclusiveStart);
    bool TransitionReady(const AnimatorState& state, int currentState, const AnimatorTransition& transition,
                         double previousNormalized, double currentNormalized, bool inclusiveStart) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void ConsumeTriggers(const AnimatorTransition& transition);
    void PoseRig();
    void ResetParameters();
    void ResizePoses();
    AnimatorStateInfo InfoFor(int layerIndex) const;
    int ParameterIndex(std::string_view name, AnimatorParameterType type, bool allowTrigger) const;
    bool StillRunning(uint32_t generation, int layerIndex, uint32_t epoch) const;

    ControllerRef controller;
    std::vector<LayerRuntime> layers;
    std::vector<ParameterValue> values;
    Ref<Rig> rig;
    Pose combined;
    float speed = 1.0f;
    bool everEnabled = false;
    bool evaluatingEnabled = false;
    int evaluating = 0;
    uint32_t controllerGeneration = 0;
    std::vector<LayerRuntime> retiredLayers;  // kept alive until the running step ends
    mutable std::vector<std::string> warnedNames;
};

}  // namespace engine
