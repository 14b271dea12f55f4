#pragma once
// The clocks: game time (scaled; stops at time scale 0), real time (unscaled), the frame
// counter and the fixed physics step.
#include <cstdint>

namespace engine {

struct Clock {
    double time = 0.0;           // game time since start, seconds
    double unscaledTime = 0.0;   // real time since start, seconds
    double fixedTime = 0.0;      // game time of the last physics step
    float deltaTime = 0.0f;      // game seconds of this frame (capped, scaled)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;      // >= 0
    bool paused = false;         // game time stands still whatever the time scale says
    bool held = false;           // the same, for a reason outside the game (a full-screen ad)
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.333f;  // cap of one frame's game time
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Reads the active engine's clock (a default clock when no engine exists).
class Time {
public:
    // Game seconds of this frame; inside a physics step, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    // Game time in seconds since start.
    static float GameTime();
    static double GameTimeExact();
    // Real time in seconds since start (does not stop at time scale 0).
    static float UnscaledTime();
    static double UnscaledTimeExact();
    static float RealtimeSinceStartup() { return UnscaledTime(); }
    static float TimeScale();
    // Sets the time scale; negatives are treated as 0.
    static void SetTimeScale(float scale);
    // A pause stops game time (physics, game-time waits and tweens, animation) like a time
    // scale of 0, but leaves the time scale alone: what sets the scale meanwhile (a slow-motion
    // ramp, an offer that stops the game) takes effect when the pause ends.
    static bool IsPaused();
    static void SetPaused(bool paused);
    // A hold stops game time the same way, kept apart from the pause so that neither one's end
    // lets time run while the other still stands (a full-screen ad over a paused level).
    static bool IsHeld();
    static void SetHeld(bool held);
    static uint64_t FrameCount();
    // The clock the other accessors read: the active engine's, else one of the context's own.
    static Clock& Current();
    // The active engine's clock (null: none). The engine sets it whenever it becomes active.
    static void SetActiveClock(Clock* clock);
};

}  // namespace engine
