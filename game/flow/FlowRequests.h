#pragma once
// What the stage flow and the levels ask of the analytics and sound controllers. Each
// controller implements its interface and registers with GlobalController while it lives.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

class AnalyticsRequests {
public:
    virtual ~AnalyticsRequests() = default;
    virtual void LogLevelComplete(int32_t level, int32_t playtimeSeconds, int32_t numAttempts) = 0;
    virtual void LogLevelFail(int32_t level, int32_t playtimeSeconds, int32_t numAttempts) = 0;
    virtual void LogEarnCurrency(const std::string& currencyName, int32_t value, const std::string& source) = 0;
    // One event with one text parameter; with an empty parameter name, the event alone.
    virtual void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) = 0;
};

class SoundRequests {
public:
    virtual ~SoundRequests() = default;
    // Plays a clip (by its asset name) once or looping at the pitch and volume (0..1).
    virtual void PlaySingle(const std::string& clip, float pitch, bool loop, float volume) = 0;
    // Plays a clip once where something happens in the world: softer the farther it is from
    // the point the camera looks at, nothing when it is out of earshot.
    virtual void PlaySingleAt(const std::string& clip, const engine::Vector3& /*position*/, float volume) {
        PlaySingle(clip, 1.0f, false, volume);
    }
    // The level is over: the music fades out (seconds of game time) and stops.
    virtual void FadeOutMusic(float /*seconds*/) {}
};
