#pragma once
// The interface system: it lays out every enabled canvas, routes pointer events (from the input
// system, and any queued here) to the topmost element that receives touches, and builds the
// frame's triangles for its draw backend (RenderUiBackend: the render system's interface pass,
// drawn over the scene cameras).
// Frame: at the input phase every canvas is laid out and the pointer events queued since the
// last frame are routed; at the render phase (after the scene cameras) the canvases are laid out
// again with this frame's changes and drawn.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"  // PointerPhase
#include "engine/scene/Engine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;

class FontLibrary;
class Graphic;
class Texture;

// Draws a finished draw list (the renderer's 2D layer implements it).
class UiDrawBackend {
public:
    virtual ~UiDrawBackend() = default;
    // Draws the list over the current frame for a screen of the given pixel size.
    virtual void Draw(const UiDrawList& list, int screenWidth, int screenHeight) = 0;
};

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // After the scene cameras.
    int Order() const override { return 1000; }

    // The screen the canvases cover, pixels (default 1080 x 1920; a drawing render system's
    // screen size replaces it every frame).
    void SetScreenSize(const Vector2& pixels);
    const Vector2& ScreenSize() const { return screenSize; }
    // Parts of the screen that a notch, rounded corners or a gesture bar may hide, in screen
    // pixels (left, bottom, right, top; negatives read as 0). Elements pinned to an edge of a
    // full-screen parent (both anchors on that edge) keep clear of them; full-screen
    // backdrops and centred elements do not move.
    struct Insets {
        float Left = 0.0f, Bottom = 0.0f, Right = 0.0f, Top = 0.0f;
        bool operator==(const Insets&) const = default;
    };
    void SetSafeInsets(const Insets& pixels);
    const Insets& SafeInsets() const { return safeInsets; }

    // Queues a pointer event (screen pixels, origin bottom left, y up); routed at the next
    // input phase, or at once by ProcessPointerEvents.
    void QueuePointer(PointerPhase phase, int pointerId, const Vector2& screen);
    // Lays out and routes the queued events now.
    void ProcessPointerEvents();
    // Pixels of movement after which a press becomes a drag.
    float DragThreshold = 10.0f;

    // The topmost element receiving touches at a screen point (null when none); lays out first.
    GameObject* Raycast(const Vector2& screen);
    // The same against the last layout, without laying out again (for many questions in one
    // frame: call UpdateLayout once first).
    GameObject* RaycastLaidOut(const Vector2& screen) const;
    // True while the pointer is down and went down over an element.
    bool IsPointerOverUi(int pointerId) const;

    // Lays out every enabled canvas now.
    void UpdateLayout();
    // Lays out and fills the draw list (what the backend would draw this frame).
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return drawList; }
    // The backend that draws at the render phase; without one (headless) nothing is built.
    void SetBackend(std::unique_ptr<UiDrawBackend> backend);
    UiDrawBackend* Backend() const { return backend.get(); }

    FontLibrary& Fonts();
    // Regions of the atlas for plain rectangles (white) and image shapes (a circle, crisp or soft).
    struct Region {
        const engine::Texture* Texture = nullptr;
        Rect Uv;  // v down
    };
    const Region& White() const { return white; }
    const Region& Circle(bool soft) const { return soft ? softCircle : circle; }

    // The active engine's interface system (created on first use; null without an engine).
    static UiSystem* Current();

    void OnInput(Engine& engine) override;
    void OnRender(Engine& engine) override;
    void OnFrameEnd(Engine& engine) override;
    void OnSceneUnload(Engine& engine, Scene& scene) override;

    // Canvas bookkeeping (called by Canvas).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    float ScaleOf(const Canvas& canvas) const;

private:
    struct HitEntry {
        RectTransform* Element;
        Graphic* Target;
        Affine2 FromScreen;  // screen pixels to element space
        Rect Clip;           // screen pixels
        bool Clipped;
    };
    struct PaintEntry {
        Graphic* Target;
        Affine2 ToPixels;
        float PixelsPerUnit;
        float Alpha;
        Rect Clip;  // screen pixels
        bool Clipped;
    };
    struct WalkState {
        Canvas* canvas;
        float scale;
        float alpha;
        bool blocks;
        Rect clip;  // canvas units
        bool clipped;
        bool fullScreen;  // the node covers the whole canvas (its edge children keep the insets)
    };
    struct PointerState {
        bool down = false;
        PointerEventData data;
        Ref<GameObject> clickTarget;
    };
    struct QueuedPointer {
        PointerPhase phase;
        int id;
        Vector2 position;
    };

    void LayoutNode(RectTransform& node, const Rect& parentRect, const Affine2& parentToCanvas, WalkState state);
    void RoutePointer(const QueuedPointer& event);
    PointerState& StateFor(int pointerId);

    Engine& engine;
    Vector2 screenSize{1080.0f, 1920.0f};
    Insets safeInsets;
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sortedCanvases;
    std::vector<HitEntry> hits;
    std::vector<PaintEntry> paints;
    std::vector<QueuedPointer> queue;
    std::vector<QueuedPointer> routing;
    std::vector<std::pair<int, PointerState>> pointers;
    UiDrawList drawList;
    std::unique_ptr<UiDrawBackend> backend;
    std::unique_ptr<FontLibrary> fonts;
    Region white;
    Region circle;
    Region softCircle;
    uint64_t layoutPass = 0;

};

}  // namespace engine
