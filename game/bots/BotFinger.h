#pragma once
// A bot's finger on the interface: taps on elements and one held drag, all queued as pointer
// events on the interface system, so that the real routing, buttons and joystick handle them.
// Positions are screen pixels (origin bottom left, y up).
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

class BotFinger {
public:
    // Pointer id of the finger (touch fingers are 1 and up; taps use the next id).
    explicit BotFinger(int pointerId_ = 1) : pointerId(pointerId_) {}

    // The centre of an element on the screen; false when it is not laid out on a canvas.
    static bool ScreenCentre(const engine::GameObject& element, engine::Vector2& screen);
    // True when a touch at the element's centre reaches the element (or one of its children):
    // it is shown, laid out, and nothing that takes touches lies above it.
    static bool IsTappable(const engine::GameObject& element);
    // Presses and lifts at the element's centre (routed at the next frame's input); false
    // (nothing queued) when it is not tappable.
    bool Tap(const engine::GameObject& element);

    // The held drag: press at `at`; Move drags to a point; Lift releases. A press while held
    // lifts first.
    void Press(const engine::Vector2& at);
    void MoveTo(const engine::Vector2& to);
    void Lift();
    bool IsDown() const { return down; }
    const engine::Vector2& Position() const { return position; }

private:
    int pointerId;
    bool down = false;
    engine::Vector2 position{0.0f};
};
