#pragma once
// The geometry of one frame of interface: triangles in screen pixels (origin bottom left, y up,
// like pointer positions), batched into commands that share a texture. Polygons are
// clipped on the CPU against the current clip rectangle (scroll views' masks), so the backend
// needs no scissor. Vectors keep their capacity across frames.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"

namespace engine {

struct UiVertex {
    Vector2 Position;  // screen pixels
    Vector2 Uv;        // v down: (0, 0) is the top-left of the texture
    uint32_t Rgba;     // 0xAABBGGRR (bytes r, g, b, a in memory order)
};

uint32_t PackColor(const Color& color);

struct UiDrawCommand {
    const engine::Texture* Texture = nullptr;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    uint32_t FirstVertex = 0;  // the command's vertices are contiguous
    uint32_t VertexCount = 0;
};

class UiDrawList {
public:
    void Clear();
    // Clip rectangle in screen pixels; polygons outside it are dropped, others cut.
    void SetClip(const Rect& pixels) { clip = pixels; clipping = true; }
    void ClearClip() { clipping = false; }
    bool Clipping() const { return clipping; }
    const Rect& Clip() const { return clip; }

    // A convex polygon (3 to 16 vertices, any winding) with one texture.
    void AddPolygon(const Texture* texture, const UiVertex* vertices, int count);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<UiDrawCommand>& Commands() const { return commands; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

private:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    Rect clip;
    bool clipping = false;
};

// Cuts a convex polygon by the half-plane dot(normal, p) >= offset; returns the new count.
// out must hold count + 1 vertices.
int ClipPolygon(const UiVertex* in, int count, const Vector2& normal, float offset, UiVertex* out);

}  // namespace engine
