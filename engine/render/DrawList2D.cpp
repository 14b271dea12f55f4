/*
 * Collects a frame's interface geometry into shared vertex and index arrays, plus commands that
 * each cover a run of indices. The Add methods drop what cannot be seen, call Prepare to choose
 * the command and get the base vertex, then append their data; outlines are first built in scratch
 * buffers and passed to AddTriangles. Prepare must run before anything is appended, because it
 * reads the current array sizes as the start of the new geometry. Clip rectangles are stored in
 * the commands and do not alter the vertices.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

DrawList2D::DrawList2D() {
    vertices.reserve(4096);
    indices.reserve(6144);
    commands.reserve(256);
    clipStack.reserve(16);
}

void DrawList2D::Clear() {
    // clear() keeps the capacity, so a frame of similar size needs no new allocation.
    vertices.clear();
    indices.clear();
    commands.clear();
    // A push left without its pop does not carry over into the next frame.
    clipStack.clear();
}

void DrawList2D::PushClipRect(const Rect& rect) {
    // Stores the intersection, so the top entry alone is the clip in force. Pushing x 0..100 and
    // then 50..150 leaves 50..100, and a pop brings back 0..100.
    clipStack.push_back(clipStack.empty() ? rect : clipStack.back().Intersect(rect));
}

void DrawList2D::PopClipRect() {
    if (clipStack.empty()) {
        Log::Warning("interface drawing: PopClipRect without a PushClipRect");
        return;
    }
    clipStack.pop_back();
}

bool DrawList2D::Clipped() const {
    // An empty clip has to be caught here: in a command a zero-sized rectangle means no clipping,
    // so the hidden items would be drawn in full.
    return !clipStack.empty() && (clipStack.back().width <= 0.0f || clipStack.back().height <= 0.0f);
}

uint32_t DrawList2D::Prepare(const Texture* texture, int vertexCount, int indexCount) {
    Rect clip = clipStack.empty() ? Rect() : clipStack.back();
    // Only the last command can be extended, since joining an earlier one would change the drawing
    // order. Items with textures A, B, A therefore make three commands.
    if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip)) {
        DrawCommand2D command;
        command.texture = texture;
        command.clip = clip;
        command.firstIndex = static_cast<uint32_t>(indices.size());
        commands.push_back(command);
    }
    // Counted before the indices exist, so the caller must append exactly this many. Two plain
    // rectangles in a row share one command with 12 indices.
    commands.back().indexCount += static_cast<uint32_t>(indexCount);
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + vertexCount);
    return base;
}

void DrawList2D::AddRect(const Rect& rect, const Color& color, const Texture* texture, const Rect& uv) {
    if (Clipped() || rect.width <= 0.0f || rect.height <= 0.0f) return;
    uint32_t base = Prepare(texture, 4, 6);
    // Tells the shader side to read the texture as alpha only; without a texture the flag stays 0.
    const float alpha = texture && texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f;
    vertices.push_back({{rect.x, rect.y}, {uv.x, uv.y}, color, {}, {}, alpha});
    vertices.push_back({{rect.XMax(), rect.y}, {uv.XMax(), uv.y}, color, {}, {}, alpha});
    vertices.push_back({{rect.XMax(), rect.YMax()}, {uv.XMax(), uv.YMax()}, color, {}, {}, alpha});
    vertices.push_back({{rect.x, rect.YMax()}, {uv.x, uv.YMax()}, color, {}, {}, alpha});
    // Two triangles share the diagonal from the first to the third corner: base 8 gives 8, 9, 10
    // and 8, 10, 11.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList2D::AddRoundedRect(const Rect& rect, float radius, const Color& color, float softness,
                                const Texture* texture, const Rect& uv) {
    if (Clipped() || rect.width <= 0.0f || rect.height <= 0.0f) return;
    // Softness 0 in a vertex means no shape, so a hard edge is given a tiny value to keep its
    // rounded corners.
    softness = std::max(softness, 0.01f);
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    // Grow the quad by half the softness so that the soft edge is not cut off.
    float grow = softness * 0.5f;
    // A 100 by 40 rectangle with softness 4 becomes a quad of 104 by 44.
    Rect quad{rect.x - grow, rect.y - grow, rect.width + 2 * grow, rect.height + 2 * grow};
    Vector2 center = rect.Center();
    Vector4 shape(rect.width * 0.5f, rect.height * 0.5f, radius, softness);
    // Extrapolates past the rectangle so that growing the quad does not stretch the image: 2
    // pixels left of a 100 pixel wide rectangle with uv 0..1 gives u = -0.02.
    auto uvAt = [&](float x, float y) {
        return Vector2(uv.x + (x - rect.x) / rect.width * uv.width, uv.y + (y - rect.y) / rect.height * uv.height);
    };
    const float alpha = texture && texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f;
    uint32_t base = Prepare(texture, 4, 6);
    const Vector2 corners[4] = {{quad.x, quad.y}, {quad.XMax(), quad.y}, {quad.XMax(), quad.YMax()}, {quad.x, quad.YMax()}};
    // The shape keeps the size of the original rectangle, while local reaches out to the grown
    // corners; the edge is found by comparing the two.
    for (const Vector2& p : corners) vertices.push_back({p, uvAt(p.x, p.y), color, p - center, shape, alpha});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList2D::AddRoundedRectOutline(const Rect& rect, float radius, float thickness, const Color& color) {
    if (thickness <= 0.0f) return;
    // Four bands; the corners are approximated by the rounded rect's edge with the band's radius.
    float t = std::min(thickness, std::min(rect.width, rect.height) * 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const int segments = 6;
    std::vector<Vertex2D>& ring = outlineRing;
    std::vector<uint32_t>& tris = outlineTris;
    ring.clear();
    tris.clear();
    // Ordered top right, top left, bottom left, bottom right, to match the quarter turns of the
    // angle below: corner 1 covers 90 to 180 degrees.
    const Vector2 centers[4] = {{rect.XMax() - radius, rect.YMax() - radius}, {rect.x + radius, rect.YMax() - radius},
                                {rect.x + radius, rect.y + radius}, {rect.XMax() - radius, rect.y + radius}};
    // The inner arc shares the corner's centre, which keeps the band evenly wide: radius 10 and
    // thickness 4 give an inner radius of 6.
    const float inner = std::max(0.0f, radius - t);
    int count = 0;
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= segments; ++s) {
            float angle = (corner * 90.0f + 90.0f * s / segments) * Mathf::Deg2Rad;
            Vector2 dir(std::cos(angle), std::sin(angle));
            // Corner centre offset so that a zero radius still gives square corners.
            Vector2 square(dir.x >= 0 ? 1.0f : -1.0f, dir.y >= 0 ? 1.0f : -1.0f);
            Vector2 outerP = radius > 0 ? centers[corner] + dir * radius : centers[corner];
            Vector2 innerP = radius > t ? centers[corner] + dir * inner : centers[corner] - square * (t - radius);
            // Outer and inner points alternate, so pair i sits at 2i and 2i + 1. Four corners of 7
            // steps make 28 pairs.
            ring.push_back({outerP, {0, 0}, color});
            ring.push_back({innerP, {0, 0}, color});
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        uint32_t a = static_cast<uint32_t>(2 * i), b = a + 1;
        // The modulo closes the ring: pair 27 (54, 55) joins pair 0 (0, 1). The straight sides
        // come from joining the last pair of one corner to the first of the next.
        uint32_t c = static_cast<uint32_t>(2 * ((i + 1) % count)), d = c + 1;
        tris.insert(tris.end(), {a, c, d, a, d, b});
    }
    // The clip test happens in there, and the ring's vertices keep softness 0, so they are drawn
    // as plain triangles.
    AddTriangles(ring, tris, nullptr);
}

void DrawList2D::AddGlyph(const Rect& rect, const Rect& uv, const Texture* atlas, const Color& color) {
    if (Clipped() || rect.width <= 0.0f || rect.height <= 0.0f) return;
    uint32_t base = Prepare(atlas, 4, 6);
    // The alpha flag is fixed at 1 whatever the atlas's format, unlike in AddRect.
    vertices.push_back({{rect.x, rect.y}, {uv.x, uv.y}, color, {}, {}, 1.0f});
    vertices.push_back({{rect.XMax(), rect.y}, {uv.XMax(), uv.y}, color, {}, {}, 1.0f});
    vertices.push_back({{rect.XMax(), rect.YMax()}, {uv.XMax(), uv.YMax()}, color, {}, {}, 1.0f});
    vertices.push_back({{rect.x, rect.YMax()}, {uv.x, uv.YMax()}, color, {}, {}, 1.0f});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList2D::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color,
                         const Texture* texture) {
    // There is no size test as in AddRect, because the corners may be turned any way.
    if (Clipped()) return;
    const float alpha = texture && texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f;
    uint32_t base = Prepare(texture, 4, 6);
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color, {}, {}, alpha});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList2D::AddTriangles(std::span<const Vertex2D> newVertices, std::span<const uint32_t> newIndices,
                              const Texture* texture) {
    if (Clipped() || newVertices.empty() || newIndices.size() < 3) return;
    // All indices are checked before Prepare, so a bad one leaves the list unchanged instead of a
    // command that counts indices never added.
    for (uint32_t index : newIndices) {
        if (index >= newVertices.size()) {
            Log::Error("interface drawing: triangle index {} out of range ({} vertices)", index, newVertices.size());
            return;
        }
    }
    // Leftover indices that form no full triangle are dropped: 8 become 6.
    size_t whole = newIndices.size() - newIndices.size() % 3;
    uint32_t base = Prepare(texture, static_cast<int>(newVertices.size()), static_cast<int>(whole));
    vertices.insert(vertices.end(), newVertices.begin(), newVertices.end());
    // The caller's indices count from its own first vertex: with base 100, index 2 becomes 102.
    for (size_t i = 0; i < whole; ++i) indices.push_back(base + newIndices[i]);
}

}  // namespace engine
