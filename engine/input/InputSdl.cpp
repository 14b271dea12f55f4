// The SDL event source of InputSystem: mouse as pointer 0, touch fingers as pointers 1+,
// keys (Back as Escape), quit, window resizes and focus changes.
#include <SDL.h>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Leaves key unset when it returns false, so the caller may read it only after true.
bool ToKey(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_w: key = Key::W; return true;
        case SDLK_a: key = Key::A; return true;
        case SDLK_s: key = Key::S; return true;
        case SDLK_d: key = Key::D; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Escape; return true;
        case SDLK_RETURN: key = Key::Enter; return true;
        case SDLK_BACKSPACE: key = Key::Backspace; return true;
        default: return false;
    }
}

// SDL gives touch fingers as 64-bit ids; pointers get small ids from a short table.
struct FingersState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Fingers;
    // An entry means something only while its used flag is set; a freed slot keeps its old id.
    SDL_FingerID slots[10] = {};
    bool used[10] = {};
};

// Looks for the finger's own slot first and takes the lowest free one only when there is none, so
// a finger keeps its pointer while it is down. With fingers 71 and 72 down as pointers 1 and 2,
// lifting 71 frees the first slot, and the next new finger becomes pointer 1.
int FingerPointer(SDL_FingerID finger, bool release) {
    FingersState& state = Context::Current().Get<FingersState>();
    auto& slots = state.slots;
    auto& used = state.used;
    for (int i = 0; i < 10; ++i) {
        if (used[i] && slots[i] == finger) {
            // The slot is freed but its number is still returned, so the Up reaches the pointer
            // that was pressed.
            if (release) used[i] = false;
            return i + 1;
        }
    }
    for (int i = 0; i < 10; ++i) {
        if (!used[i]) {
            // A release of a finger not in the table gets a number without occupying a slot.
            used[i] = !release;
            slots[i] = finger;
            return i + 1;
        }
    }
    return 10;
}

}  // namespace

// Drains SDL's queue. Pointer, key and focus events become pending entries that OnInput applies
// right afterwards, while quit and resize take effect during the loop.
void InputSystem::PumpSdl(Engine& engine) {
    // Window points to drawable pixels, read each frame (high-DPI screens, moved windows).
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        int w = 0, h = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        // A zero size keeps the previous scale and height. A drawable 2560 wide in a window 1280
        // wide gives a scale of 2.
        if (w > 0 && h > 0 && ww > 0) {
            pixelScale = static_cast<float>(w) / static_cast<float>(ww);
            screenHeight = h;
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: engine.RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: InjectFocus(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    // The focus state changes only in Apply, after this loop, so the test sees the
                    // state from before this batch.
                    if (focused) Log::Info("window: lost the focus");
                    InjectFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    InjectFocus(true);
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_Window* window = SDL_GetWindowFromID(e.window.windowID);
                    // The window size starts at 1 so that the scale can be computed even if it is
                    // not filled in, while a zero drawable size skips the update.
                    int w = 0, h = 0, ww = 1, wh = 1;
                    if (window) {
                        SDL_GL_GetDrawableSize(window, &w, &h);
                        SDL_GetWindowSize(window, &ww, &wh);
                    }
                    if (w > 0 && h > 0) {
                        pixelScale = static_cast<float>(w) / static_cast<float>(std::max(1, ww));
                        screenHeight = h;
                        // Called after the scale and height are updated, so later events in this
                        // loop already use the new size.
                        if (onResize) onResize(w, h);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also report touches as mouse events; letting those through would deliver
                // one finger twice, as its own pointer and as pointer 0.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // Window y runs downwards, so it is scaled first and then flipped: with height
                // 1600 and scale 2, y = 100 becomes 1600 - 200 = 1400.
                InjectPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0,
                              {e.button.x * pixelScale, screenHeight - e.button.y * pixelScale});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                InjectPointer(PointerPhase::Move, 0, {e.motion.x * pixelScale, screenHeight - e.motion.y * pixelScale});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are normalised to the window.
                SDL_Window* window = SDL_GL_GetCurrentWindow();
                int w = 0, h = screenHeight;
                if (window) SDL_GL_GetDrawableSize(window, &w, &h);
                // On a 1000 by 2000 drawable, a finger at (0.25, 0.1) lands at (250, 1800). The
                // fractions already span the whole window, so pixelScale is not applied.
                Vector2 position(e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h));
                PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                     : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
                // Only the Up passes release, which keeps the slot taken through all the motions
                // before it.
                InjectPointer(phase, FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERUP), position);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key key;
                // Auto-repeats are dropped, and the && order ensures that key has been filled in
                // before it is injected.
                if (e.key.repeat == 0 && ToKey(e.key.keysym.sym, key)) InjectKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            default: break;
        }
    }
}

}  // namespace engine
