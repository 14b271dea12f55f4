#pragma once
// Base of everything the canvas draws (images, raw images, text). A graphic with RaycastTarget
// receives touches over its rectangle.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiSystem;

// What a graphic needs to emit its triangles.
struct UiPaint {
    UiDrawList& List;
    UiSystem& Ui;
    Affine2 ToPixels;      // element space to screen pixels
    float PixelsPerUnit;   // canvas scale factor times the element's scale (for text sizes)
    float Alpha;           // canvas-group alpha to multiply in
};

class Graphic : public Behaviour {
public:
    bool RaycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    RectTransform& GetRectTransform() const { return *rectTransform; }

    // Emits the graphic's triangles for this frame.
    virtual void Paint(UiPaint& paint) = 0;
    // True when a point in the element's own space hits the graphic (the rectangle by default).
    virtual bool HitTest(const Vector2& local) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    // Emits an axis-aligned quad (local space) with a uv rectangle (v down).
    void PaintQuad(UiPaint& paint, const Texture* texture, const engine::Rect& local, const engine::Rect& uv,
                   const Color& tint) const;

    Color color = Color::White();
    RectTransform* rectTransform = nullptr;
};

}  // namespace engine
