/*
 * Packs pictures into one square texture, row by row on shelves: each picture goes to the right of
 * the last, and a full shelf starts a new one below it. Add writes to a copy of the pixels in
 * memory and marks it changed. Get and Texture send that copy to the texture first, so many
 * additions cost a single upload.
 */
#include "engine/ui/SpriteAtlas.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Empty pixels on every side of a picture, so that filtering at its edge does not pick up a
// neighbour.
constexpr int kPadding = 2;
}

// pixels is sized from the clamped member, which relies on size being declared before it.
SpriteAtlas::SpriteAtlas(int s) : size(std::clamp(s, 16, 4096)), pixels(static_cast<size_t>(size) * size * 4, 0) {
    texture = Texture::Create(size, size, TextureFormat::Rgba8, pixels.data());
}

bool SpriteAtlas::Add(std::string name, int width, int height, const uint8_t* rgba, const Vector4& border) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("sprite atlas: picture \"{}\" is empty", name);
        return false;
    }
    // In an atlas of 64, two pictures 28 wide take 32 each and fill the shelf; a third opens the
    // next one, below the tallest picture so far.
    if (shelfX + width + 2 * kPadding > size) {
        shelfX = 0;
        shelfY += shelfHeight;
        shelfHeight = 0;
    }
    if (width + 2 * kPadding > size || shelfY + height + 2 * kPadding > size) {
        Log::Error("sprite atlas: picture \"{}\" ({} x {}) does not fit in the {} x {} atlas", name, width, height, size,
                   size);
        return false;
    }
    const int x0 = shelfX + kPadding, y0 = shelfY + kPadding;
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[(static_cast<size_t>(y0 + row) * size + x0) * 4], rgba + static_cast<size_t>(row) * width * 4,
                    static_cast<size_t>(width) * 4);
    shelfX += width + 2 * kPadding;
    shelfHeight = std::max(shelfHeight, height + 2 * kPadding);
    changed = true;

    engine::Sprite sprite;
    sprite.Texture = texture;
    const float inv = 1.0f / static_cast<float>(size);
    sprite.Uv = {x0 * inv, y0 * inv, width * inv, height * inv};
    sprite.PixelSize = {static_cast<float>(width), static_cast<float>(height)};
    sprite.Border = border;
    // A replaced name gets a new place. The old pixels stay in the atlas, so sprites handed out
    // earlier still show the old picture.
    for (Entry& entry : entries) {
        if (entry.name == name) {
            entry.sprite = sprite;
            return true;
        }
    }
    entries.push_back({std::move(name), sprite});
    return true;
}

bool SpriteAtlas::AddFile(std::string name, const std::filesystem::path& file, const Vector4& border) {
    int w = 0, h = 0, channels = 0;
    // The 4 requests RGBA whatever the file holds; channels receives the file's own count.
    uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("sprite atlas: cannot read \"{}\" for \"{}\"", file.string(), name);
        return false;
    }
    bool added = Add(std::move(name), w, h, data, border);
    stbi_image_free(data);
    return added;
}

void SpriteAtlas::Upload() {
    if (!changed) return;
    texture->SetPixels(size, size, pixels.data());
    changed = false;
}

Sprite SpriteAtlas::Get(std::string_view name) {
    Upload();
    for (const Entry& entry : entries)
        if (entry.name == name) return entry.sprite;
    if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
        Log::Warning("sprite atlas: no picture named \"{}\"", name);
        reported.emplace_back(name);
    }
    return {};
}

bool SpriteAtlas::Has(std::string_view name) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

const std::shared_ptr<Texture>& SpriteAtlas::Texture() {
    Upload();
    return texture;
}

}  // namespace engine
