#pragma once
// An image: a sprite, or a shape drawn without one (a plain rectangle, a rounded rectangle, a
// circle filling the rectangle), tinted by its colour, optionally filled only in part (a bar or a
// clock-like radial fill). Sprites with borders are drawn sliced (corners unscaled).
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRect, Circle };
enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image final : public Graphic {
public:
    engine::Sprite Sprite;          // used when it has a texture; otherwise Shape
    ImageShape Shape = ImageShape::Rectangle;
    float CornerRadius = 24.0f;     // canvas units, for RoundedRect (limited to half the short side)
    // Soft edges (a blurred shape, for drop shadows and glows).
    bool Soft = false;
    bool PreserveAspect = false;    // sprites only: fit inside the rectangle keeping its shape

    FillMethod Fill = FillMethod::None;
    float FillAmount = 1.0f;        // [0, 1]
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial: 0 from the bottom, 1 right, 2 top, 3 left.
    int FillOrigin = 0;
    bool FillClockwise = true;

    void Paint(UiPaint& paint) override;
    bool HitTest(const Vector2& local) const override;
};

// An image showing a whole texture as it is (for example a render target), with a uv rectangle.
class RawImage final : public Graphic {
public:
    std::shared_ptr<engine::Texture> Texture;  // for example a camera's render target
    engine::Rect Uv{0, 0, 1, 1};  // v down
    // Drawn as the ellipse inscribed in its rectangle (a round mini-map) instead of the rectangle.
    bool Round = false;

    void Paint(UiPaint& paint) override;
};

}  // namespace engine
