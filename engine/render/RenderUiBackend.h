#pragma once
// Draws the interface system's triangles through the render system's interface pass: screen
// y is flipped (the interface lays out top-down), texture v is flipped (its images are
// addressed from the top), and each interface texture gets a render texture that is uploaded
// again when its version changes. Renderer-owned interface textures name a render target by
// its Texture::Id (a mini-map camera's targetTexture).
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class RenderSystem;

class RenderUiBackend final : public UiDrawBackend {
public:
    explicit RenderUiBackend(RenderSystem& render);
    void Draw(const UiDrawList& list, int screenWidth, int screenHeight) override;

    // Textures kept for interface textures (for leak checks in tests).
    int CachedTextureCount() const { return static_cast<int>(cache.size()); }

private:
    struct Cached {
        std::shared_ptr<Texture> texture;
        uint32_t version = 0;
        uint64_t lastFrame = 0;
    };
    const Texture* Resolve(const UiTexture* texture);

    RenderSystem& render;
    std::unordered_map<uint32_t, Cached> cache;
    std::vector<std::shared_ptr<Texture>> held;
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    uint64_t frame = 0;
};

}  // namespace engine
