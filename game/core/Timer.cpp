/*
 * Turns successive clock readings into scaled and unscaled frame times, then calls the tick
 * listeners.
 */
#include "game/core/Timer.h"

#include <chrono>

#include "engine/scene/Engine.h"
#include "engine/time/Time.h"

namespace Game::Core {
namespace {

double DefaultClock() {
    if (engine::Engine::Current()) return engine::Time::UnscaledTimeExact();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Timer::Timer(ClockFunction clockFunction) : clock(clockFunction ? clockFunction : &DefaultClock) {
    _lastTime = GetTime();
}

double Timer::GetTime() const { return clock(); }

void Timer::Tick() {
    // A reading at or before the last one counts as a zero interval. Going from 10.0 to 10.5 at
    // scale 2 gives a delta of 1.0 and adds 0.5 unscaled.
    const double now = GetTime();
    // Differences in double: a float reading loses whole milliseconds once the clock is large.
    const double raw = now > _lastTime ? now - _lastTime : 0.0;
    _deltaTime = static_cast<float>(raw * _scaleTime);
    _unscaledTime += raw;
    _lastTime = now;
    _time += _deltaTime;
    // Runs last so that listeners see this frame's times.
    _tickListener.Invoke();
}

float Timer::time() { return engine::Time::GameTime(); }

}  // namespace Game::Core
