/*
 * Builds CPU-side and renderer-owned textures, numbering each new one from a shared atomic
 * counter, and wraps a whole texture as a sprite.
 */
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <atomic>

#include "engine/ui/Sprite.h"

namespace engine {

namespace {
std::atomic<uint32_t> nextTextureId{1};
}

UiTexture::UiTexture(int w, int h)
    : width(std::max(1, w)), height(std::max(1, h)), id(nextTextureId++),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

UiTexture UiTexture::External(uint32_t rendererTexture, int w, int h) {
    // The pixel buffer stays at this one pixel, so it must not be indexed by Width and Height.
    UiTexture texture(1, 1);
    texture.width = std::max(1, w);
    texture.height = std::max(1, h);
    texture.rendererTexture = rendererTexture;
    return texture;
}

Sprite Sprite::Whole(std::shared_ptr<UiTexture> texture) {
    Sprite sprite;
    // Must precede the move below, which empties the pointer.
    if (texture) sprite.PixelSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite.Texture = std::move(texture);
    return sprite;
}

}  // namespace engine
