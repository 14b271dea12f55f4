#pragma once
// A frame clock with its own time scale that fans out per-frame callbacks. Its owner calls
// Tick() once per frame (fires TICK) and PostTick() after all other per-frame work (fires
// POST_TICK). Times are seconds.
//
// The clock read by Tick() is the engine's real time (so headless runs, which advance a fixed
// frame interval, stay repeatable), or the system's steady clock when no engine runs; a test or
// tool may pass its own clock. Readings are kept in double precision.
#include "game/core/OneListener.h"

namespace Game::Core {

class Timer {
public:
    // Seconds from some fixed start; must not go backwards.
    using ClockFunction = double (*)();

    // Starts counting now (reads the clock once).
    explicit Timer(ClockFunction clock = nullptr);

    EventAccess<> TICK() { return EventAccess<>(_tickListener); }
    EventAccess<> POST_TICK() { return EventAccess<>(_postTickListener); }

    // The frame step: measures the interval since the last step, scales it, fires TICK.
    void Tick();
    // The late frame step: fires POST_TICK.
    void PostTick() { _postTickListener.Invoke(); }

    // Sum of the scaled intervals.
    float Time() const { return static_cast<float>(_time); }
    // The last interval times the scale.
    float DeltaTime() const { return _deltaTime; }
    float TimeScale() const { return _scaleTime; }
    // A value below 0 (or not a number) is stored as 0.
    void SetTimeScale(float scale) { _scaleTime = scale > 0.0f ? scale : 0.0f; }
    // Sum of the unscaled intervals.
    float UnscaladeTime() const { return static_cast<float>(_unscaledTime); }
    // The current clock reading (not stored).
    double GetTime() const;
    // The engine's game time (its scaled clock since start), not this timer's.
    static float time();

private:
    ClockFunction clock;
    OneListener<> _tickListener;
    OneListener<> _postTickListener;
    double _unscaledTime = 0.0;
    double _lastTime = 0.0;
    float _deltaTime = 0.0f;
    float _scaleTime = 1.0f;
    double _time = 0.0;
};

}  // namespace Game::Core
