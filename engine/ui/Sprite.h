#pragma once
// A picture on a texture: a region (uv, 0..1 with v down, (0, 0) the top-left corner) and its size in pixels, with optional
// borders (pixels: left, bottom, right, top) that stay unscaled when an image is sliced.
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<engine::Texture> Texture;  // empty: no sprite
    Rect Uv{0, 0, 1, 1};                 // x, y = top-left corner in uv, width/height in uv
    Vector2 PixelSize{0, 0};
    Vector4 Border{0, 0, 0, 0};          // left, bottom, right, top, pixels

    explicit operator bool() const { return static_cast<bool>(Texture); }
    bool operator==(const Sprite& o) const {
        return Texture == o.Texture && Uv == o.Uv && PixelSize == o.PixelSize && Border == o.Border;
    }
    // The whole texture as a sprite.
    static Sprite Whole(std::shared_ptr<engine::Texture> texture);
};

}  // namespace engine
