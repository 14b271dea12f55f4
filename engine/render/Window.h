#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context (through libepoxy).
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct WindowSettings {
    std::string title = "HideHunt";
    int width = 540;   // portrait by default
    int height = 960;
    bool resizable = true;
    bool visible = true;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GL context; false (logged) when no display or GL ES 3.0.
    [[nodiscard]] bool Open(const WindowSettings& settings);
    void Close();
    bool IsOpen() const;
    // Drawable size in pixels (high-DPI aware).
    int PixelWidth() const;
    int PixelHeight() const;
    void SetTitle(const std::string& title);
    void Present();
    // 1: wait for the display's refresh at Present (the default), 0: do not wait.
    void SetSwapInterval(int interval);
    // The SDL window (void* so that callers need no SDL header).
    void* NativeHandle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
