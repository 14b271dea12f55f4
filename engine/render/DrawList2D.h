#pragma once
// Screen-space drawing for the interface pass: plain and textured quads, rounded rectangles
// (with soft edges for drop shadows), glyph quads from an alpha atlas and free triangles, in
// the order they are added, clipped by a stack of clip rectangles. Consecutive items that
// share a texture and clip rectangle are drawn in one call.
// Coordinates are screen pixels with the origin at the bottom-left, y up (like Camera's
// screen points); texture coordinates have (0, 0) at the bottom-left of the image.
// Texture pointers must stay alive until the frame is drawn.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vertex2D {
    Vector2 position;   // pixels
    Vector2 uv;
    Color color;
    // Rounded-rectangle shape: the vertex position relative to the rectangle's centre, the
    // rectangle's half size, corner radius and edge softness in pixels. softness 0: no shape.
    Vector2 local{0.0f};
    Vector4 shape{0.0f};
    // 0: colour texture, 1: alpha texture (glyphs).
    float alphaTexture = 0.0f;
};

struct DrawCommand2D {
    const Texture* texture = nullptr;  // null: white
    Rect clip;                         // pixels; zero size: no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList2D {
public:
    DrawList2D();

    // Empties the list (the render system does it after each frame).
    void Clear();

    // Clipping: items added after Push are cut to the intersection with every pushed rect.
    void PushClipRect(const Rect& rect);
    void PopClipRect();

    // A rectangle filled with colour × texture (null: plain colour) over the uv rectangle.
    void AddRect(const Rect& rect, const Color& color, const Texture* texture = nullptr,
                 const Rect& uv = Rect{0, 0, 1, 1});
    // A rectangle with rounded corners (radius in pixels, clamped to half the smaller side);
    // softness is the width of the anti-aliased edge in pixels (large values: drop shadows).
    void AddRoundedRect(const Rect& rect, float radius, const Color& color, float softness = 1.0f,
                        const Texture* texture = nullptr, const Rect& uv = Rect{0, 0, 1, 1});
    // A rectangle outline of the given thickness with rounded corners.
    void AddRoundedRectOutline(const Rect& rect, float radius, float thickness, const Color& color);
    // A glyph: the atlas's alpha over the uv rectangle, tinted by colour.
    void AddGlyph(const Rect& rect, const Rect& uv, const Texture* atlas, const Color& color);
    // A quad of four corners (counter-clockwise from bottom-left) for rotated images.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color,
                 const Texture* texture = nullptr);
    // Free triangles (radial fills, custom shapes); indices refer to the given vertices.
    void AddTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                      const Texture* texture = nullptr);

    const std::vector<Vertex2D>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<DrawCommand2D>& Commands() const { return commands; }
    bool Empty() const { return commands.empty(); }

private:
    // Starts a new command when texture or clip differ from the last one; returns the
    // first vertex index for the new geometry.
    uint32_t Prepare(const Texture* texture, int vertexCount, int indexCount);
    bool Clipped() const;

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    // Scratch of the rounded outlines, kept between calls: the interface redraws them every frame.
    std::vector<Vertex2D> outlineRing;
    std::vector<uint32_t> outlineTris;
    std::vector<Rect> clipStack;
};

}  // namespace engine
