#pragma once
// Pointer and keyboard input. Each frame's input phase turns platform events (SDL mouse,
// touch and keys when a window is open; injected events in tests and bots) into pointer
// events and key states. Positions are screen pixels with the origin at the bottom-left
// (like Camera's screen points). The mouse is pointer 0; touch fingers are pointers 1 and up.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Engine.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int pointerId = 0;
    Vector2 position{0.0f};  // pixels
    Vector2 delta{0.0f};     // pixels since the previous event of this pointer
};

struct PointerState {
    int pointerId = 0;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 delta{0.0f};  // movement during this frame
    bool pressed = false;
};

// Escape is also the phone's Back key.
enum class Key : uint8_t {
    W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter, Backspace, Count
};

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    int Order() const override { return -1000; }
    void OnInput(Engine& engine) override;

    // The input system of the active engine (created on first use).
    static InputSystem& Current();

    // Reads SDL events each input phase (call once a window is open). Quit events ask the
    // engine to quit; window resizes call the resize callback with the drawable size.
    void UseSdlEvents(bool enabled);
    std::function<void(int pixelWidth, int pixelHeight)> onResize;
    // Called for each pointer event as it is delivered in the input phase (the interface
    // system listens here to route touches).
    std::function<void(const PointerEvent&)> onPointerEvent;
    // Converts SDL window coordinates to drawable pixels (high-DPI screens).
    void SetPixelScale(float scale) { pixelScale = scale; }
    // Screen height in pixels, used to flip y of window coordinates.
    void SetScreenHeight(int height) { screenHeight = height; }

    // Injects an event; it is delivered in the next input phase (tests, bots, the desktop mouse).
    void InjectPointer(PointerPhase phase, int pointerId, const Vector2& position);
    void InjectKey(Key key, bool down);
    // Injects a change of the window's focus (false: it lost the focus, was minimised or hidden,
    // or the app went to the background); delivered in the next input phase like the others.
    void InjectFocus(bool focused);

    // Pointer events of this frame, in arrival order.
    const std::vector<PointerEvent>& Events() const { return events; }
    // Pointers currently known (pressed ones, and the mouse even when not pressed).
    const std::vector<PointerState>& Pointers() const { return pointers; }
    // The state of a pointer, or null when it is unknown.
    const PointerState* Pointer(int pointerId) const;
    // True when any pointer is pressed.
    bool AnyPressed() const;

    bool GetKey(Key key) const { return keys[static_cast<int>(key)]; }
    bool GetKeyDown(Key key) const { return keysDown[static_cast<int>(key)]; }
    bool GetKeyUp(Key key) const { return keysUp[static_cast<int>(key)]; }
    // True while the window has the focus (also before a window exists).
    bool HasFocus() const { return focused; }
    // True in the frame in which the window lost its focus (or was minimised).
    bool FocusLost() const { return focusLost; }
    // WASD/arrows as two axes in [-1, 1]: x right, y up (forward); diagonals normalised.
    Vector2 KeyboardAxis() const;

private:
    struct Pending {
        bool isKey;
        PointerPhase phase;
        int pointerId;
        Vector2 position;
        Key key;
        bool down;
        bool isFocus = false;
    };
    void PumpSdl(Engine& engine);
    void Apply(const Pending& pending);
    PointerState& StateOf(int pointerId);

    std::vector<Pending> pending;
    std::vector<PointerEvent> events;
    std::vector<PointerState> pointers;
    bool keys[static_cast<int>(Key::Count)] = {};
    bool keysDown[static_cast<int>(Key::Count)] = {};
    bool keysUp[static_cast<int>(Key::Count)] = {};
    bool focused = true;
    bool focusLost = false;
    bool sdl = false;
    float pixelScale = 1.0f;
    int screenHeight = 960;
};

}  // namespace engine
