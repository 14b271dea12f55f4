/*
 * Queues injected input and turns it into per-frame events and states. The Inject calls only
 * append to one pending list; OnInput clears the previous frame's results, lets PumpSdl add the
 * platform's events to the same list, then applies the entries in order. What the getters report
 * therefore changes in the input phase, not at the moment of injection.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem(Engine&) {
    pending.reserve(64);
    events.reserve(64);
    pointers.reserve(8);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Current() { return Engine::Current()->System<InputSystem>(); }

void InputSystem::UseSdlEvents(bool enabled) { sdl = enabled; }

void InputSystem::InjectPointer(PointerPhase phase, int pointerId, const Vector2& position) {
    pending.push_back({false, phase, pointerId, position, Key::Count, false});
}

void InputSystem::InjectKey(Key key, bool down) {
    // Count is the size of the key arrays, so Apply would index past their end with it.
    if (key == Key::Count) return;
    pending.push_back({true, PointerPhase::Move, 0, {}, key, down});
}

void InputSystem::InjectFocus(bool hasFocus) {
    Pending in{false, PointerPhase::Move, 0, {}, Key::Count, hasFocus};
    in.isFocus = true;
    pending.push_back(in);
}

const PointerState* InputSystem::Pointer(int pointerId) const {
    for (const auto& p : pointers)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

bool InputSystem::AnyPressed() const {
    return std::any_of(pointers.begin(), pointers.end(), [](const PointerState& p) { return p.pressed; });
}

Vector2 InputSystem::KeyboardAxis() const {
    Vector2 axis(0.0f);
    if (GetKey(Key::D) || GetKey(Key::Right)) axis.x += 1.0f;
    if (GetKey(Key::A) || GetKey(Key::Left)) axis.x -= 1.0f;
    if (GetKey(Key::W) || GetKey(Key::Up)) axis.y += 1.0f;
    if (GetKey(Key::S) || GetKey(Key::Down)) axis.y -= 1.0f;
    // D and W together give (1, 1) of length 1.41, scaled to about (0.71, 0.71). Opposite keys
    // cancel out, and a zero axis skips the division.
    float length = glm::length(axis);
    return length > 1.0f ? axis / length : axis;
}

// Adds an unpressed entry at (0, 0) for an unknown id. The reference is good only until the list
// grows again.
PointerState& InputSystem::StateOf(int pointerId) {
    for (auto& p : pointers)
        if (p.pointerId == pointerId) return p;
    pointers.push_back({});
    pointers.back().pointerId = pointerId;
    return pointers.back();
}

void InputSystem::Apply(const Pending& in) {
    if (in.isFocus) {
        // Only the change from focused to unfocused raises the flag, so repeated losses count
        // once. It stays up for the frame even if the focus returns in the same batch.
        if (focused && !in.down) focusLost = true;
        focused = in.down;
        return;
    }
    if (in.isKey) {
        int k = static_cast<int>(in.key);
        // Edges come from comparing with the held state, so a repeated press adds none. A key
        // pressed and released within one frame sets both edge flags while its held state ends
        // false.
        if (in.down && !keys[k]) keysDown[k] = true;
        if (!in.down && keys[k]) keysUp[k] = true;
        keys[k] = in.down;
        return;
    }
    PointerState& state = StateOf(in.pointerId);
    PointerEvent event;
    event.phase = in.phase;
    event.pointerId = in.pointerId;
    event.position = in.position;
    event.delta = in.position - state.position;
    switch (in.phase) {
        case PointerPhase::Down:
            if (state.pressed) return;  // a repeated press of a pressed pointer is ignored
            // A new touch starts from (0, 0), so without this a press at (300, 200) would report a
            // movement of (300, 200).
            event.delta = Vector2(0.0f);
            state.pressed = true;
            state.pressPosition = in.position;
            break;
        case PointerPhase::Move:
            if (event.delta == Vector2(0.0f)) return;
            state.delta += event.delta;
            break;
        case PointerPhase::Up:
            if (!state.pressed) return;
            state.pressed = false;
            // The last stretch up to the release still counts as this frame's movement.
            state.delta += event.delta;
            break;
    }
    state.position = in.position;
    events.push_back(event);
    if (onPointerEvent) onPointerEvent(event);
}

void InputSystem::OnInput(Engine& engine) {
    events.clear();
    std::fill(std::begin(keysDown), std::end(keysDown), false);
    std::fill(std::begin(keysUp), std::end(keysUp), false);
    focusLost = false;
    // Touch pointers that were released last frame are forgotten; the mouse stays known.
    std::erase_if(pointers, [](const PointerState& p) { return !p.pressed && p.pointerId != 0; });
    for (auto& p : pointers) p.delta = Vector2(0.0f);
    // Must come before the loop below, so that SDL events are delivered in this frame and not the
    // next.
    if (sdl) PumpSdl(engine);
    for (const Pending& in : pending) Apply(in);
    pending.clear();
}

}  // namespace engine
