/*
 * Builds a sprite covering an entire texture, with its pixel size; a null texture gives an empty
 * sprite.
 */
#include "engine/ui/Sprite.h"

namespace engine {

Sprite Sprite::Whole(std::shared_ptr<engine::Texture> texture) {
    Sprite sprite;
    // Must come before the move, which empties the pointer.
    if (texture) sprite.PixelSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite.Texture = std::move(texture);
    return sprite;
}

}  // namespace engine
