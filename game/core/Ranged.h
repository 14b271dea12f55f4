#pragma once
// Tunable ranges set per object: a stored number with a minimum and a maximum. The stored
// `value` is never clamped; Value() and SetValue() clamp, testing Max first (so with inverted
// bounds a number above Max reads Max even when it is below Min).
#include <cstdint>

namespace Ranged {

struct rint {
    int32_t value = 0;  // the stored number, unclamped
    int32_t Min = 0;
    int32_t Max = 0;

    rint() = default;
    rint(int32_t min, int32_t max) : Min(min), Max(max) {}
    // Stores the value clamped.
    rint(int32_t v, int32_t min, int32_t max) : Min(min), Max(max) { SetValue(v); }

    int32_t Value() const { return Clamp(value); }
    void SetValue(int32_t v) { value = Clamp(v); }
    // Uniform integer from Min to Max, both included (from the engine's random source).
    int32_t RandomValue() const;
    bool IsMin() const { return Value() == Min; }
    bool IsMax() const { return Value() == Max; }
    // The clamped value divided by Max (not the position between Min and Max); a Max of 0 gives
    // a non-finite number.
    float Percent() const { return static_cast<float>(Value()) / static_cast<float>(Max); }

private:
    int32_t Clamp(int32_t v) const { return v > Max ? Max : (v < Min ? Min : v); }
};

struct rfloat {
    float value = 0.0f;  // the stored number, unclamped
    float Min = 0.0f;
    float Max = 0.0f;

    rfloat() = default;
    rfloat(float min, float max) : Min(min), Max(max) {}
    // Stores the value clamped.
    rfloat(float v, float min, float max) : Min(min), Max(max) { SetValue(v); }

    float Value() const { return Clamp(value); }
    void SetValue(float v) { value = Clamp(v); }
    // Uniform float from Min to Max, both included (from the engine's random source).
    float RandomValue() const;
    bool IsMin() const { return Value() == Min; }
    bool IsMax() const { return Value() == Max; }

private:
    float Clamp(float v) const { return v > Max ? Max : (v < Min ? Min : v); }
};

}  // namespace Ranged
