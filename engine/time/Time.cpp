#include "engine/time/Time.h"

#include "engine/scene/Engine.h"

namespace engine {

Clock& Time::Current() {
    static Clock fallback;
    Engine* engine = Engine::Current();
    return engine ? engine->GetClock() : fallback;
}

float Time::DeltaTime() {
    const Clock& clock = Current();
    return clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
float Time::GameTime() { return static_cast<float>(Current().time); }
double Time::GameTimeExact() { return Current().time; }
float Time::UnscaledTime() { return static_cast<float>(Current().unscaledTime); }
double Time::UnscaledTimeExact() { return Current().unscaledTime; }
float Time::TimeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = scale > 0.0f ? scale : 0.0f; }
bool Time::IsPaused() { return Current().paused; }
void Time::SetPaused(bool paused) { Current().paused = paused; }
uint64_t Time::FrameCount() { return Current().frameCount; }

}  // namespace engine
