/*
 * Collects textured convex polygons as one vertex and one index array, with a command for each run
 * of polygons sharing a texture. AddPolygon clips its input to the current rectangle when clipping
 * is on, extends the last command or opens a new one, and appends the result as triangles. Drawing
 * order is the order of the calls, so alternating textures produce more commands.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

uint32_t PackColor(const Color& color) {
    // Red ends up in the lowest byte and alpha in the highest. Adding 0.5 rounds to nearest: 0.5
    // becomes 128.
    auto byte = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16) | (byte(color.a) << 24);
}

namespace {

uint32_t LerpRgba(uint32_t a, uint32_t b, float t) {
    if (a == b) return a;
    uint32_t out = 0;
    // Blends byte by byte, so that no channel carries into the next.
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

UiVertex LerpVertex(const UiVertex& a, const UiVertex& b, float t) {
    return {a.Position + (b.Position - a.Position) * t, a.Uv + (b.Uv - a.Uv) * t, LerpRgba(a.Rgba, b.Rgba, t)};
}

}  // namespace

// Keeps the part where dot(normal, p) >= offset. out must be a different buffer from in, with room
// for one vertex more than a convex input has.
int ClipPolygon(const UiVertex* in, int count, const Vector2& normal, float offset, UiVertex* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const UiVertex& a = in[i];
        const UiVertex& b = in[(i + 1) % count];
        float da = glm::dot(normal, a.Position) - offset;
        float db = glm::dot(normal, b.Position) - offset;
        if (da >= 0.0f) out[written++] = a;
        // The signs differ, so the divisor cannot be zero. Distances of 30 and -10 put the cut at
        // 0.75 of the edge.
        if ((da >= 0.0f) != (db >= 0.0f)) out[written++] = LerpVertex(a, b, da / (da - db));
    }
    return written;
}

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    clipping = false;
}

void UiDrawList::AddPolygon(const Texture* texture, const UiVertex* input, int count) {
    constexpr int kMax = 24;
    // Each of the four planes adds at most one vertex to a convex polygon, so 16 corners grow to
    // 20 and fit in kMax.
    if (count < 3 || count > 16) return;
    UiVertex bufferA[kMax], bufferB[kMax];
    const UiVertex* polygon = input;
    if (clipping) {
        const float left = clip.x, right = clip.x + clip.width, top = clip.y, bottom = clip.y + clip.height;
        bool inside = true;
        int outLeft = 0, outRight = 0, outTop = 0, outBottom = 0;
        for (int i = 0; i < count; ++i) {
            const Vector2& p = input[i].Position;
            outLeft += p.x < left;
            outRight += p.x > right;
            outTop += p.y < top;
            outBottom += p.y > bottom;
        }
        // Quick rejection when all corners lie beyond the same edge; points exactly on an edge
        // count as inside.
        if (outLeft == count || outRight == count || outTop == count || outBottom == count) return;
        inside = outLeft + outRight + outTop + outBottom == 0;
        if (!inside) {
            std::copy(input, input + count, bufferA);
            const struct {
                Vector2 normal;
                // Right and bottom are negated to fit the >= test: x <= right becomes -x >=
                // -right.
                float offset;
            } planes[4] = {{{1, 0}, left}, {{-1, 0}, -right}, {{0, 1}, top}, {{0, -1}, -bottom}};
            UiVertex* from = bufferA;
            UiVertex* to = bufferB;
            for (const auto& plane : planes) {
                count = ClipPolygon(from, count, plane.normal, plane.offset, to);
                if (count < 3) return;
                std::swap(from, to);
            }
            // After the last swap the clipped result is in from.
            polygon = from;
        }
    }
    if (commands.empty() || commands.back().Texture != texture)
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0, static_cast<uint32_t>(vertices.size()), 0});
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), polygon, polygon + count);
    // Fans out from the first vertex, which is why the polygon must be convex: four corners give
    // 0, 1, 2 and 0, 2, 3. Indices count from the start of the whole list, not of the command.
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<uint32_t>(i));
        indices.push_back(base + static_cast<uint32_t>(i + 1));
    }
    commands.back().IndexCount += static_cast<uint32_t>((count - 2) * 3);
    commands.back().VertexCount += static_cast<uint32_t>(count);
}

}  // namespace engine
