#pragma once
// The rectangle of an interface element, relative to its parent's rectangle: anchors (fractions
// of the parent), a pivot (fraction of its own size), a size delta and an anchored position.
// Canvas units have their origin at the bottom left of the canvas, x right, y up.
// The anchored position is the object's local position (x, y), so tweens of the local position
// move the element; its local scale and its rotation about z apply around the pivot.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask;

// 2D affine placement: canvas point = Linear * local + Offset.
struct Affine2 {
    glm::mat2 Linear{1.0f};
    Vector2 Offset{0.0f};
    Vector2 Apply(const Vector2& p) const { return Linear * p + Offset; }
    Affine2 operator*(const Affine2& inner) const { return {Linear * inner.Linear, Linear * inner.Offset + Offset}; }
    Affine2 Inverse() const;
    // True when there is no rotation or shear (only positive axis scales).
    bool AxisAligned() const { return Linear[0][1] == 0.0f && Linear[1][0] == 0.0f; }
};

class RectTransform final : public Behaviour {
public:
    // Anchors in fractions of the parent's rectangle; equal min and max pin a point.
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    // Point of the element (fraction of its size) that sits at the anchored position.
    Vector2 Pivot{0.5f, 0.5f};
    // Size minus the anchors' span, canvas units (the size itself when the anchors meet).
    Vector2 SizeDelta{100.0f, 100.0f};

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    // Anchors, pivot, position and size at once; the common way to place a fixed-size element.
    void Place(const Vector2& anchor, const Vector2& pivot, const Vector2& position, const Vector2& size);
    // Stretches over the parent's rectangle with margins (left, bottom, right, top) in canvas units.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Results of the last layout pass (UiSystem::UpdateLayout), canvas units.
    // The rectangle in the element's own space (origin at the pivot).
    const Rect& LocalRect() const { return rect; }
    Vector2 Size() const { return rect.Size(); }
    // Own space to canvas space.
    const Affine2& ToCanvas() const { return toCanvas; }
    // Bounds of the element on its canvas.
    Rect CanvasBounds() const;
    Vector2 LocalToCanvas(const Vector2& local) const { return toCanvas.Apply(local); }
    Vector2 CanvasToLocal(const Vector2& canvasPoint) const;
    // Screen pixels (origin bottom left, y up) to the element's own space; false when it has no canvas.
    bool ScreenToLocal(const Vector2& screen, Vector2& local) const;
    // Moves the anchored position so that the pivot lands on a canvas point (needs the parent laid out).
    void SetCanvasPosition(const Vector2& canvasPoint);
    // The canvas the element was laid out under (null before the first layout or when detached).
    Canvas* GetCanvas() const { return canvas; }
    // Alpha of the enclosing canvas groups times nothing else, from the last layout.
    float GroupAlpha() const { return groupAlpha; }
    // The anchored position the last layout used.
    Vector2 LaidOutAnchoredPosition() const { return laidOutPosition; }
    // Number of the last layout pass that reached this element (0: never laid out).
    uint64_t LaidOutFrame() const { return laidOutFrame; }

    // The element of an object (added when missing).
    static RectTransform& Of(GameObject& object);
    // The element of an object, or null.
    static RectTransform* Find(const GameObject& object);

private:
    friend class UiSystem;
    friend class Graphic;
    friend class CanvasGroup;
    friend class LayoutGroup;
    friend class RectMask;

    // Cached per object so the layout walk does not search components.
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    RectMask* mask = nullptr;

    Rect rect;
    Affine2 toCanvas;
    Canvas* canvas = nullptr;
    float groupAlpha = 1.0f;
    Vector2 laidOutPosition{0.0f};
    Vector2 safeShift{0.0f};  // canvas units the safe insets moved it by at the last layout
    uint64_t laidOutFrame = 0;
};

// Creates an interface element (an object with a RectTransform) under parent.
RectTransform& CreateUiObject(std::string name, GameObject* parent);
inline RectTransform& CreateUiObject(std::string name, RectTransform& parent) {
    return CreateUiObject(std::move(name), &parent.gameObject());
}

}  // namespace engine
