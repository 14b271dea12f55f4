/*
 * Static accessors that look up the current context's clock on each call, so reads and writes both
 * follow whichever clock was last made active.
 */
#include "engine/time/Time.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
// The active engine's clock, and the one read when no engine runs.
struct ClockState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::FallbackClock;
    Clock* active = nullptr;
    // Setters called with no active clock change this one, and those values are not carried over
    // to a clock activated later.
    Clock fallback;
};
}  // namespace

Clock& Time::Current() {
    ClockState& state = Context::Current().Get<ClockState>();
    return state.active ? *state.active : state.fallback;
}

// Only the pointer is kept, so the clock must stay alive until another clock or null replaces it.
void Time::SetActiveClock(Clock* clock) { Context::Current().Get<ClockState>().active = clock; }

float Time::DeltaTime() {
    const Clock& clock = Current();
    return clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
// Narrowing costs precision as time grows: past 131072 s, floats are 1/64 s apart.
float Time::GameTime() { return static_cast<float>(Current().time); }
double Time::GameTimeExact() { return Current().time; }
float Time::UnscaledTime() { return static_cast<float>(Current().unscaledTime); }
double Time::UnscaledTimeExact() { return Current().unscaledTime; }
float Time::TimeScale() { return Current().timeScale; }
// NaN also fails the comparison and becomes 0.
void Time::SetTimeScale(float scale) { Current().timeScale = scale > 0.0f ? scale : 0.0f; }
bool Time::IsPaused() { return Current().paused; }
void Time::SetPaused(bool paused) { Current().paused = paused; }
bool Time::IsHeld() { return Current().held; }
void Time::SetHeld(bool held) { Current().held = held; }
uint64_t Time::FrameCount() { return Current().frameCount; }

}  // namespace engine
