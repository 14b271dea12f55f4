#pragma once
// The "!" over a monster that has just heard a hiding human: a billboard (FacingCamera) that pops
// up with a small overshoot, stays a moment and shrinks away. While it shows, or during a short
// rest after, another Show does nothing, so that a run of footsteps gives one "!", not a flicker.
// Timing in seconds of game time.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

class HeardAlert : public engine::Behaviour {
public:
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kHoldSeconds = 1.1f;
    static constexpr float kShrinkSeconds = 0.15f;
    static constexpr float kRestSeconds = 2.0f;
    static constexpr float kSize = 0.7f;  // metres across at full size

    // Starts the pop when the "!" is hidden and rested; otherwise nothing.
    void Show();
    // True from a Show until the "!" has shrunk away.
    bool IsShowing() const { return phase != Phase::Hidden && phase != Phase::Resting; }
    // Seconds since the last Show that started a pop.
    float Elapsed() const { return elapsed; }

    // A hidden "!" billboard named "HeardAlert" at height metres over parent's origin (facing the
    // camera when the camera rig is there).
    static HeardAlert* Build(engine::GameObject& parent, float height);

protected:
    void Update() override;

private:
    enum class Phase { Hidden, Showing, Resting };
    void SetScale(float scale);
    Phase phase = Phase::Hidden;
    float elapsed = 0.0f;
};
