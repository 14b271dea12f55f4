/*
 * Converts an interface draw list into triangles on the render system's 2D list, one batch per
 * command. Draw walks the commands in order, Resolve finds the texture for each, and two scratch
 * buffers are refilled for every command. A counter advanced once per Draw stamps cached textures
 * as they are used, and the sweep that ends some Draws evicts by that stamp.
 */
#include "engine/render/RenderUiBackend.h"

#include "engine/render/RenderSystem.h"

namespace engine {

// Room for 1024 quads (4 vertices and 6 indices each) before the scratch buffers have to grow.
RenderUiBackend::RenderUiBackend(RenderSystem& renderSystem) : render(renderSystem) {
    vertices.reserve(4096);
    indices.reserve(6144);
}

const Texture* RenderUiBackend::Resolve(const UiTexture* source) {
    if (!source) return nullptr;
    if (source->RendererTexture() != 0) {
        // Looked up each frame: the target may be gone (its camera destroyed).
        std::shared_ptr<Texture> target = Texture::FindRenderTarget(source->RendererTexture());
        if (!target) return nullptr;
        held.push_back(std::move(target));  // alive until this frame is drawn
        return held.back().get();
    }
    Cached& entry = cache[source->Id()];
    entry.lastFrame = frame;
    if (!entry.texture || entry.version != source->Version()) {
        const auto& pixels = source->Pixels();
        const size_t expected = static_cast<size_t>(source->Width()) * source->Height() * 4;
        // The entry keeps its old version here, so a later Draw tries the upload again.
        if (pixels.size() < expected) return nullptr;
        if (!entry.texture) entry.texture = Texture::Create(source->Width(), source->Height(), TextureFormat::Rgba8, pixels.data());
        else entry.texture->SetPixels(source->Width(), source->Height(), pixels.data());
        entry.version = source->Version();
    }
    return entry.texture.get();
}

void RenderUiBackend::Draw(const UiDrawList& list, int, int screenHeight) {
    ++frame;
    held.clear();
    DrawList2D& out = render.Interface();
    const float height = static_cast<float>(screenHeight);
    const auto& in = list.Vertices();
    const auto& inIndices = list.Indices();
    for (const UiDrawCommand& command : list.Commands()) {
        if (command.IndexCount == 0) continue;
        const Texture* texture = Resolve(command.Texture);
        vertices.clear();
        indices.clear();
        // The command's indices refer to the shared vertex array; copy the range it uses.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = 0; i < command.IndexCount; ++i) {
            uint32_t index = inIndices[command.FirstIndex + i];
            lo = std::min(lo, index);
            hi = std::max(hi, index);
        }
        // Indices 100, 102, 101 give lo 100 and hi 102: three vertices are copied and the indices
        // become 0, 2, 1. A hi outside the array drops the whole command.
        if (hi >= in.size()) continue;
        for (uint32_t v = lo; v <= hi; ++v) {
            const UiVertex& u = in[v];
            Vertex2D vertex;
            vertex.position = {u.Position.x, height - u.Position.y};
            vertex.uv = {u.Uv.x, 1.0f - u.Uv.y};
            // Red is the lowest byte: 0xFF0000FF is opaque red.
            vertex.color = Color((u.Rgba & 0xFF) / 255.0f, ((u.Rgba >> 8) & 0xFF) / 255.0f,
                                 ((u.Rgba >> 16) & 0xFF) / 255.0f, ((u.Rgba >> 24) & 0xFF) / 255.0f);
            vertices.push_back(vertex);
        }
        for (uint32_t i = 0; i < command.IndexCount; ++i) indices.push_back(inIndices[command.FirstIndex + i] - lo);
        out.AddTriangles(vertices, indices, texture);
    }
    // Forget interface textures not drawn for a while (their owners may be gone).
    if (frame % 120 == 0) std::erase_if(cache, [&](const auto& entry) { return frame - entry.second.lastFrame > 120; });
}

}  // namespace engine
