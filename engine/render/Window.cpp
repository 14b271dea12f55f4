/*
 * Opens an SDL window with an OpenGL context and presents what is drawn into it. Open brings up
 * SDL's video, sets the context attributes, then creates the window, then the context, and makes
 * it current on the calling thread. The two handles in Impl are the only state: null means closed,
 * and the other methods test them, so sizes read 0 and calls such as Present do nothing before
 * Open or after Close.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::Window() : impl(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

bool Window::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window: no display was found ({}): run under xvfb-run, or use --headless", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to a window nobody sees (its offscreen or dummy driver):
    // refuse that unless it was asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with the variable unset, or naming
    // another driver, it is refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        Log::Error("window: no display was found (DISPLAY and WAYLAND_DISPLAY reach none): run under xvfb-run, or "
                   "use --headless");
        // Balances the SDL_InitSubSystem call above, as SDL counts the users of each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Stops SDL from also reporting touches as mouse events, which would make one tap arrive
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The per-draw counters (HIDEHUNT_DRAW_COUNTS, GlRenderer.cpp) need a desktop context, which
    // runs the same ES 3.0 shaders.
    const char* counting = std::getenv("HIDEHUNT_DRAW_COUNTS");
    // Set but empty counts as not set.
    const bool desktop = counting && *counting;
    // SDL reads these attributes when the window and context are created, so they must come first.
    // The request is 4.3 core when counting and ES 3.0 otherwise.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desktop ? 4 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 3 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // On a high-density display the drawable can be larger than the window: 800 x 600 at a scale
    // of 2 gives 1600 x 1200 pixels. Viewports therefore need PixelWidth and PixelHeight, not the
    // requested size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!settings.visible) flags |= SDL_WINDOW_HIDDEN;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height, flags);
    if (!impl->window) {
        Log::Error("window: cannot be created: {}", SDL_GetError());
        return false;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error("window: no OpenGL ES 3.0 context: {}", SDL_GetError());
        // Destroys the window that was already made, so that IsOpen does not report true after a
        // failed Open.
        Close();
        return false;
    }
    // The swap interval and glGetString below both act on the current context.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Each swap waits for the display's refresh until SetSwapInterval chooses otherwise.
    SDL_GL_SetSwapInterval(1);
    Log::Info("window: {} x {} pixels, {}", PixelWidth(), PixelHeight(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// The context goes before the window it was created for. Clearing both handles makes a second
// Close, such as the destructor's, harmless.
void Window::Close() {
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    impl->context = nullptr;
    impl->window = nullptr;
}

bool Window::IsOpen() const { return impl->window != nullptr; }

int Window::PixelWidth() const {
    int w = 0, h = 0;
    if (impl->window) SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    if (impl->window) SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return h;
}

void Window::SetTitle(const std::string& title) {
    if (impl->window) SDL_SetWindowTitle(impl->window, title.c_str());
}

void Window::Present() {
    if (impl->window) SDL_GL_SwapWindow(impl->window);
}

// SDL applies the interval to the context current on the calling thread, so call this from the
// thread that opened the window.
void Window::SetSwapInterval(int interval) {
    if (impl->context) SDL_GL_SetSwapInterval(interval);
}

// An SDL_Window pointer, or null when closed; the Window keeps ownership and Close makes it
// invalid.
void* Window::NativeHandle() const { return impl->window; }

}  // namespace engine
