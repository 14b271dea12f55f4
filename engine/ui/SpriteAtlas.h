#pragma once
// Pictures packed into one texture, so that images using them draw in one batch. Add pictures
// (RGBA rows from the top down, or image files), then take sprites by name; the texture gets the
// pixels at the first Get or Texture after a change.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteAtlas {
public:
    // A square atlas of size x size pixels (clamped to [16, 4096]).
    explicit SpriteAtlas(int size = 1024);

    // Packs a picture under a name (a second Add of a name replaces its sprite); false, logged,
    // when the picture is empty or no longer fits. Border: pixels kept unscaled when sliced.
    bool Add(std::string name, int width, int height, const uint8_t* rgba, const Vector4& border = Vector4(0.0f));
    // Same from a PNG/JPEG file; false, logged, when it cannot be read.
    bool AddFile(std::string name, const std::filesystem::path& file, const Vector4& border = Vector4(0.0f));
    // The sprite of a name; an empty sprite (and one warning per name) when there is none.
    Sprite Get(std::string_view name);
    bool Has(std::string_view name) const;
    const std::shared_ptr<engine::Texture>& Texture();

private:
    struct Entry {
        std::string name;
        engine::Sprite sprite;
    };
    void Upload();

    int size;
    std::vector<uint8_t> pixels;
    std::shared_ptr<engine::Texture> texture;
    std::vector<Entry> entries;
    std::vector<std::string> reported;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool changed = false;
};

}  // namespace engine
