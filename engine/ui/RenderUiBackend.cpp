/*
 * Converts each interface draw command into a self-contained triangle batch for the renderer's 2D
 * list. Draw only picks the render system's interface list and hands over to Append, which refills
 * the two member vectors per command to reuse their memory.
 */
#include "engine/ui/RenderUiBackend.h"

#include "engine/render/RenderSystem.h"

namespace engine {

RenderUiBackend::RenderUiBackend(RenderSystem& renderSystem) : render(renderSystem) {
    vertices.reserve(4096);
    indices.reserve(6144);
}

void RenderUiBackend::Draw(const UiDrawList& list, int, int) { Append(list, render.Interface()); }

void RenderUiBackend::Append(const UiDrawList& list, DrawList2D& out) {
    const auto& in = list.Vertices();
    const auto& inIndices = list.Indices();
    for (const UiDrawCommand& command : list.Commands()) {
        // Skips commands with nothing to draw or whose vertex range runs past the array.
        if (command.IndexCount == 0 || command.FirstVertex + command.VertexCount > in.size()) continue;
        const float alpha = command.Texture && command.Texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f;
        vertices.clear();
        indices.clear();
        // A command's vertices are contiguous; its indices refer to the shared array.
        for (uint32_t i = 0; i < command.VertexCount; ++i) {
            const UiVertex& u = in[command.FirstVertex + i];
            Vertex2D vertex;
            vertex.position = u.Position;
            vertex.uv = {u.Uv.x, 1.0f - u.Uv.y};
            // Red is in the lowest byte and alpha in the highest: 0x80FF0000 is blue at about half
            // alpha.
            vertex.color = Color((u.Rgba & 0xFF) / 255.0f, ((u.Rgba >> 8) & 0xFF) / 255.0f,
                                 ((u.Rgba >> 16) & 0xFF) / 255.0f, ((u.Rgba >> 24) & 0xFF) / 255.0f);
            vertex.alphaTexture = alpha;
            vertices.push_back(vertex);
        }
        // The batch holds only this command's vertices, so indices are rebased: with FirstVertex
        // 100, index 102 becomes 2.
        for (uint32_t i = 0; i < command.IndexCount; ++i)
            indices.push_back(inIndices[command.FirstIndex + i] - command.FirstVertex);
        out.AddTriangles(vertices, indices, command.Texture);
    }
}

}  // namespace engine
