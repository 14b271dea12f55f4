#pragma once
// A texture the canvas draws from: RGBA pixels kept on the CPU that the draw backend uploads
// (again when Version changes), or a texture owned by the renderer (a render target) named by
// RendererTexture. Ids are unique for the life of the program.
#include <cstdint>
#include <vector>

namespace engine {

class UiTexture {
public:
    // A width x height texture of transparent black pixels (sizes below 1 become 1).
    UiTexture(int width, int height);
    // A texture owned by the renderer, by its renderer id; width and height for aspect only.
    static UiTexture External(uint32_t rendererTexture, int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    uint32_t Id() const { return id; }
    uint32_t Version() const { return version; }
    // Non-zero for a renderer-owned texture.
    uint32_t RendererTexture() const { return rendererTexture; }
    void SetRendererTexture(uint32_t texture) { rendererTexture = texture; ++version; }

    // RGBA8 rows, bottom row last (row 0 is the top of the image).
    std::vector<uint8_t>& Pixels() { return pixels; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    // Tells the backend to upload the pixels again.
    void MarkChanged() { ++version; }

private:
    int width;
    int height;
    uint32_t id;
    uint32_t version = 1;
    uint32_t rendererTexture = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
