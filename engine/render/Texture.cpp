/*
 * Holds pixel data or describes a render target, and counts changes so that users can tell when
 * their copy is stale. Create and Load both end in SetPixels, which checks the size, replaces the
 * bytes and raises the version. Render targets carry no pixels; they are entered in a registry
 * shared through the root context, from which FindRenderTarget hands out owning pointers. The
 * registry itself holds only weak pointers, so it does not keep a target alive, and its mutex
 * guards every access.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
int BytesPerPixel(TextureFormat format) { return format == TextureFormat::Alpha8 ? 1 : 4; }
// Render targets by id; textures may outlive a run, so the registry is the root context's.
struct TargetsState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::RenderTargets;
    std::mutex targetsMutex;
    std::unordered_map<uint64_t, std::weak_ptr<Texture>> renderTargets;
};
TargetsState& Targets() { return Context::Root().Get<TargetsState>(); }
}  // namespace


// One opaque white RGBA pixel, matching the default size of 1 x 1. Create relies on this as its
// fallback image.
Texture::Texture() : id(RenderResources::NextId()) { pixels = {255, 255, 255, 255}; }
// Only render targets were registered, so plain textures skip the lock.
Texture::~Texture() {
    if (renderTarget) {
        std::lock_guard lock(Targets().targetsMutex);
        Targets().renderTargets.erase(id);
    }
    RenderResources::ReleaseTexture(id);
}

std::shared_ptr<Texture> Texture::FindRenderTarget(uint64_t targetId) {
    std::lock_guard lock(Targets().targetsMutex);
    auto it = Targets().renderTargets.find(targetId);
    // The lock on the weak pointer gives null for a target whose last owner has just let go but
    // whose destructor has not yet erased the entry.
    return it == Targets().renderTargets.end() ? nullptr : it->second.lock();
}

// When pixels is given it must hold width x height x bytes per pixel, since SetPixels reads that
// many without knowing the buffer's length.
std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, const uint8_t* pixels) {
    auto texture = std::make_shared<Texture>();
    texture->format = format;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("texture: bad size {} x {}, using a white pixel", width, height);
        // The fallback pixel is four bytes, so a requested Alpha8 format would not describe it.
        texture->format = TextureFormat::Rgba8;
        return texture;
    }
    texture->SetPixels(width, height, pixels);
    return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The flag is stb_image's own shared state, so it is set before each load to keep rows running
    // from the top down.
    stbi_set_flip_vertically_on_load(0);
    // The final 4 makes stb_image return RGBA whatever the file holds; channels receives the
    // file's own count and is not used.
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("texture: cannot load \"{}\": {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        const uint8_t magenta[4] = {255, 0, 255, 255};
        return Create(1, 1, TextureFormat::Rgba8, magenta);
    }
    auto texture = Create(w, h, TextureFormat::Rgba8, data);
    stbi_image_free(data);
    return texture;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height) {
    auto texture = std::make_shared<Texture>();
    texture->renderTarget = true;
    // Drops the white pixel set by the constructor.
    texture->pixels.clear();
    texture->width = std::clamp(width, 1, 4096);
    texture->height = std::clamp(height, 1, 4096);
    std::lock_guard lock(Targets().targetsMutex);
    Targets().renderTargets[texture->id] = texture;
    return texture;
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    size = std::clamp(size, 4, 512);
    std::vector<uint8_t> data(static_cast<size_t>(size) * size);
    float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the dot symmetric. With size 4, pixel (1, 1) has dx
            // = dy = -0.25 and d = 0.354; a goes from 0.646 to 0.713 and is stored as 182. Corner
            // pixels have d above 1 and store 0.
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);  // smooth falloff
            data[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return Create(size, size, TextureFormat::Alpha8, data.data());
}

// A rejected call leaves size, pixels and version untouched. An accepted one raises the version
// even if the bytes are the same.
void Texture::SetPixels(int newWidth, int newHeight, const uint8_t* data) {
    if (renderTarget) {
        Log::Error("texture: SetPixels on a render target is ignored");
        return;
    }
    if (newWidth <= 0 || newHeight <= 0 || newWidth > 8192 || newHeight > 8192) {
        Log::Error("texture: bad size {} x {} ignored", newWidth, newHeight);
        return;
    }
    width = newWidth;
    height = newHeight;
    size_t bytes = static_cast<size_t>(width) * height * BytesPerPixel(format);
    if (data) {
        pixels.assign(data, data + bytes);
    } else {
        // Without data every byte is 255: opaque white in Rgba8, full alpha in Alpha8.
        pixels.assign(bytes, 255);
    }
    ++version;
}

void Texture::Resize(int newWidth, int newHeight) {
    if (!renderTarget) {
        Log::Error("texture: Resize applies to render targets only");
        return;
    }
    newWidth = std::clamp(newWidth, 1, 4096);
    newHeight = std::clamp(newHeight, 1, 4096);
    // Compared after clamping, so asking a 4096 x 4096 target for 5000 x 5000 changes nothing and
    // leaves the version alone.
    if (newWidth == width && newHeight == height) return;
    width = newWidth;
    height = newHeight;
    ++version;
}

}  // namespace engine
