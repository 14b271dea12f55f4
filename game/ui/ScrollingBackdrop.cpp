#include "game/ui/ScrollingBackdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/ui/UiKit.h"

namespace ScrollingBackdrop {
namespace {

constexpr int kSide = 64;

// Coverage of a soft disc of radius r (texels) at distance d.
float Disc(float d, float r) { return std::clamp(r + 0.5f - d, 0.0f, 1.0f); }

// Coverage of a four-pointed star of size r around the origin (a soft diamond pinched in).
float Star(float x, float y, float r) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    // |x|^0.5 + |y|^0.5 <= r^0.5: a concave diamond.
    const float f = std::sqrt(ax) + std::sqrt(ay) - std::sqrt(r);
    return std::clamp(0.5f - f * 2.0f, 0.0f, 1.0f);
}

// White shapes on a clear tile, in two staggered rows so that the repeat does not read as a grid.
std::shared_ptr<engine::Texture> PatternTexture(Pattern pattern) {
    std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
    const float centres[][3] = {{16, 16, 1.0f}, {48, 48, 0.7f}};  // x, y, size share
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float alpha = 0.0f;
            for (const auto& c : centres) {
                // The nearest copy of the centre on the repeating tile.
                float dx = std::remainder(x + 0.5f - c[0], static_cast<float>(kSide));
                float dy = std::remainder(y + 0.5f - c[1], static_cast<float>(kSide));
                alpha = std::max(alpha, pattern == Pattern::Stars ? Star(dx, dy, 11.0f * c[2])
                                                                  : Disc(std::sqrt(dx * dx + dy * dy), 6.0f * c[2]));
            }
            pixels[(static_cast<size_t>(y) * kSide + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto texture = engine::Texture::Create(kSide, kSide, engine::TextureFormat::Rgba8, pixels.data());
    texture->repeat = true;
    return texture;
}

}  // namespace

ScrollingBg& Add(engine::RectTransform& parent, const char* name, Pattern pattern, const engine::Color& tint,
                 float tileSize, float tilesPerSecond) {
    engine::RectTransform& rect = UiKit::Full(parent, name);
    auto* image = rect.gameObject().AddComponent<engine::RawImage>();
    image->Texture = PatternTexture(pattern);
    image->SetColor(tint);
    image->RaycastTarget = false;
    auto* scroller = rect.gameObject().AddComponent<ScrollingBg>();
    scroller->bg = image;
    scroller->tileSize = std::max(tileSize, 1.0f);
    scroller->moveSpeed = tilesPerSecond / 60.0f;
    return *scroller;
}

}  // namespace ScrollingBackdrop
