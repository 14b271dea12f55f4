#pragma once
// A texture: pixels kept on the CPU and uploaded by the renderer when they change, or a
// render target that a camera draws into (a mini-map drawn into an interface image).
// Texture coordinates: (0, 0) is the bottom-left corner of the image, (1, 1) the top-right.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFormat : uint8_t {
    Rgba8,   // 4 bytes per pixel
    Alpha8,  // 1 byte per pixel, read as alpha with white colour (glyph atlases, masks)
};

enum class TextureFilter : uint8_t { Linear, Nearest };

class Texture {
public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture of the given pixels, rows from the top of the image down. A size or pixel
    // count that does not match logs an error and gives a 1 x 1 white texture.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format,
                                           const uint8_t* pixels = nullptr);
    // Loads a PNG/JPEG/TGA file (stb_image); a missing or bad file logs an error and gives a
    // 1 x 1 magenta texture, so that the failure is visible on screen.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A texture that a camera renders into (colour and depth); sizes are clamped to [1, 4096].
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
    // The live render target with this id (null when none): lets other systems name a render
    // target by its id (the interface's renderer-owned textures).
    static std::shared_ptr<Texture> FindRenderTarget(uint64_t id);
    // A soft round white dot (particles).
    static std::shared_ptr<Texture> SoftDot(int size = 64);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    bool IsRenderTarget() const { return renderTarget; }
    TextureFilter filter = TextureFilter::Linear;
    // Repeat (true) or clamp to edge (false).
    bool repeat = false;
    // Smaller copies for what is far away or seen at a slant (no shimmer on a tiled wall); a
    // plain texture only, built when the pixels are uploaded.
    bool mipmaps = false;
    // Above 0: the texture is laid over the world rather than by the mesh's coordinates, one
    // copy every `worldMetres` metres along the two world axes across each face (a face looking
    // up or down takes x and z, one facing x takes z and y, one facing z takes x and y), so that
    // a long wall and a small crate show it at the same size. Set `repeat` with it.
    float worldMetres = 0.0f;

    // CPU pixels, rows from the top of the image down (empty for render targets).
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    // Replaces the pixels (same rules as Create); the renderer uploads them before the next draw.
    void SetPixels(int newWidth, int newHeight, const uint8_t* data);
    // Changes the size of a render target (ignored, logged, on a plain texture).
    void Resize(int newWidth, int newHeight);

    // Identity and change counter read by the renderers.
    uint64_t Id() const { return id; }
    uint32_t Version() const { return version; }

private:
    std::vector<uint8_t> pixels;
    int width = 1;
    int height = 1;
    TextureFormat format = TextureFormat::Rgba8;
    bool renderTarget = false;
    uint64_t id;
    uint32_t version = 1;
};

}  // namespace engine
