#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr float kSqrt2 = 1.41421356f;
constexpr float kOctagonPixels = 64.0f;

struct Piece {
    Rect local;
    Rect uv;  // x, y top-left, v down
};

// Half-planes dot(normal, p - centre) >= 0 in element space; a region is their intersection.
struct FillRegion {
    Vector2 normals[2];
    int count = 0;
};

Vector2 Perp(const Vector2& d, bool counterClockwise) { return counterClockwise ? Vector2(-d.y, d.x) : Vector2(d.y, -d.x); }

// The regions that make up a fill, as intersections of half-planes through `centre`; returns
// how many (0 when nothing is shown). An unlimited fill returns one region with no planes.
int FillRegions(const Image& image, const Rect& rect, FillRegion out[2], Vector2& centre) {
    const float amount = Mathf::Clamp01(image.FillAmount);
    centre = rect.Center();
    out[0] = FillRegion{};
    out[1] = FillRegion{};
    if (image.Fill == FillMethod::None || amount >= 1.0f) return 1;
    if (amount <= 0.0f) return 0;
    if (image.Fill == FillMethod::Horizontal || image.Fill == FillMethod::Vertical) {
        bool horizontal = image.Fill == FillMethod::Horizontal;
        float size = horizontal ? rect.width : rect.height;
        bool fromEnd = image.FillOrigin == 1;
        // Plane through the fill's edge: shift the centre there.
        float lo = horizontal ? rect.x : rect.y;
        float edge = fromEnd ? lo + size * (1.0f - amount) : lo + size * amount;
        if (horizontal) centre.x = edge; else centre.y = edge;
        Vector2 normal = horizontal ? Vector2(fromEnd ? 1.0f : -1.0f, 0.0f) : Vector2(0.0f, fromEnd ? 1.0f : -1.0f);
        out[0].normals[0] = normal;
        out[0].count = 1;
        return 1;
    }
    // Radial: angles are measured in the rectangle's normalized space so that a full turn covers it evenly.
    static const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    float start = startAngles[std::clamp(image.FillOrigin, 0, 3)] * Mathf::Deg2Rad;
    bool ccw = !image.FillClockwise;
    float sweep = amount * 2.0f * Mathf::PI;
    Vector2 d0(std::cos(start), std::sin(start));
    float end = start + (ccw ? sweep : -sweep);
    Vector2 d1(std::cos(end), std::sin(end));
    Vector2 inverseSize(rect.width > 0 ? 1.0f / rect.width : 0.0f, rect.height > 0 ? 1.0f / rect.height : 0.0f);
    Vector2 firstHalf = Perp(d0, ccw) * inverseSize;
    Vector2 endSide = Perp(d1, !ccw) * inverseSize;
    if (sweep <= Mathf::PI) {
        out[0].normals[0] = firstHalf;
        out[0].normals[1] = endSide;
        out[0].count = 2;
        return 1;
    }
    out[0].normals[0] = firstHalf;
    out[0].count = 1;
    out[1].normals[0] = -firstHalf;
    out[1].normals[1] = endSide;
    out[1].count = 2;
    return 2;
}

int SlicePieces(const Rect& r, const Rect& uv, Vector4 border, Vector4 uvBorder, Piece out[9]) {
    // Borders that do not fit are shrunk in proportion.
    float sx = border.x + border.z, sy = border.y + border.w;
    if (sx > r.width && sx > 0) {
        float f = r.width / sx;
        border.x *= f;
        border.z *= f;
    }
    if (sy > r.height && sy > 0) {
        float f = r.height / sy;
        border.y *= f;
        border.w *= f;
    }
    const float xs[4] = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
    const float vBottom = uv.y + uv.height, vTop = uv.y;
    const float us[4] = {uv.x, uv.x + uvBorder.x, uv.x + uv.width - uvBorder.z, uv.x + uv.width};
    const float vs[4] = {vBottom, vBottom - uvBorder.y, vTop + uvBorder.w, vTop};
    int count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            out[count++] = {Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}),
                            Rect::MinMax({us[col], vs[row + 1]}, {us[col + 1], vs[row]})};
        }
    }
    return count;
}

// The circle of the interface's circle image (`disc`: its uv rectangle, v down) as a piece
// shows it: centre and radii in element space. False when the piece does not stretch a part of
// it (the middle strips of a rounded rectangle are one texel column wide).
bool DiscInPiece(const Piece& piece, const Rect& disc, Vector2& centre, Vector2& radii) {
    const Rect& l = piece.local;
    const Rect& uv = piece.uv;
    if (uv.width <= 1e-6f || uv.height <= 1e-6f) return false;
    // u runs with x; v runs down while y runs up (the piece's bottom edge is v = uv.y + height).
    const Vector2 perUv(l.width / uv.width, l.height / uv.height);
    centre = {l.x + (disc.x + disc.width * 0.5f - uv.x) * perUv.x, l.y + (uv.y + uv.height - disc.y - disc.height * 0.5f) * perUv.y};
    radii = {disc.width * 0.5f * perUv.x, disc.height * 0.5f * perUv.y};
    return radii.x > 0.0f && radii.y > 0.0f;
}

// `disc` (may be null): the piece shows part of the circle image, whose texels are all clear
// beyond its radius; the piece is then cut to the octagon round that circle (the four lines
// that touch it at 45 degrees, `reach` times as far out), which leaves out most of the clear
// corners that would be blended for nothing.
void EmitPiece(UiPaint& paint, const Texture* texture, const Piece& piece, uint32_t rgba, const FillRegion* regions,
               int regionCount, const Vector2& centre, const Rect* disc = nullptr, float reach = 1.0f) {
    const Rect& l = piece.local;
    const Rect& uv = piece.uv;
    Vector2 discCentre, radii;
    bool octagon = disc && DiscInPiece(piece, *disc, discCentre, radii);
    if (octagon) {
        // On a small circle the cut's extra triangle edges cost more blocks than its corners
        // save: only circles at least kOctagonPixels across on screen are cut.
        const Vector2 o = paint.ToPixels.Apply(discCentre);
        const float across = 2.0f * std::min(glm::length(paint.ToPixels.Apply(discCentre + Vector2(radii.x, 0.0f)) - o),
                                             glm::length(paint.ToPixels.Apply(discCentre + Vector2(0.0f, radii.y)) - o));
        octagon = across >= kOctagonPixels;
    }
    for (int r = 0; r < regionCount; ++r) {
        UiVertex a[16], b[16];
        // Element-space polygon first (clip there), then to pixels.
        a[0] = {{l.x, l.y}, {uv.x, uv.y + uv.height}, rgba};
        a[1] = {{l.x + l.width, l.y}, {uv.x + uv.width, uv.y + uv.height}, rgba};
        a[2] = {{l.x + l.width, l.y + l.height}, {uv.x + uv.width, uv.y}, rgba};
        a[3] = {{l.x, l.y + l.height}, {uv.x, uv.y}, rgba};
        int count = 4;
        UiVertex* from = a;
        UiVertex* to = b;
        if (octagon) {
            // Keep sx (x - cx) / rx + sy (y - cy) / ry <= sqrt(2) reach for each diagonal.
            for (const float sx : {-1.0f, 1.0f})
                for (const float sy : {-1.0f, 1.0f}) {
                    if (count < 3) break;
                    const Vector2 n(-sx / radii.x, -sy / radii.y);
                    count = ClipPolygon(from, count, n, glm::dot(n, discCentre) - kSqrt2 * reach, to);
                    std::swap(from, to);
                }
        }
        for (int p = 0; p < regions[r].count && count >= 3; ++p) {
            const Vector2& n = regions[r].normals[p];
            count = ClipPolygon(from, count, n, glm::dot(n, centre), to);
            std::swap(from, to);
        }
        if (count < 3) continue;
        for (int i = 0; i < count; ++i) from[i].Position = paint.ToPixels.Apply(from[i].Position);
        paint.List.AddPolygon(texture, from, count);
    }
}

}  // namespace

void Image::Paint(UiPaint& paint) {
    Color tint = color.WithAlpha(color.a * paint.Alpha);
    uint32_t rgba = PackColor(tint);
    if ((rgba >> 24) == 0) return;
    Rect r = rectTransform->LocalRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;

    Piece pieces[9];
    int pieceCount = 0;
    const Texture* texture = nullptr;
    if (Sprite) {
        texture = Sprite.Texture.get();
        if (PreserveAspect && Sprite.PixelSize.x > 0 && Sprite.PixelSize.y > 0) {
            float aspect = Sprite.PixelSize.x / Sprite.PixelSize.y;
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        const Vector4& b = Sprite.Border;
        if (b.x + b.y + b.z + b.w > 0.0f && Sprite.PixelSize.x > 0 && Sprite.PixelSize.y > 0) {
            Vector2 perPixel(Sprite.Uv.width / Sprite.PixelSize.x, Sprite.Uv.height / Sprite.PixelSize.y);
            Vector4 uvBorder(b.x * perPixel.x, b.y * perPixel.y, b.z * perPixel.x, b.w * perPixel.y);
            pieceCount = SlicePieces(r, Sprite.Uv, b, uvBorder, pieces);
        } else {
            pieces[pieceCount++] = {r, Sprite.Uv};
        }
    } else if (Shape == ImageShape::Rectangle) {
        texture = paint.Ui.White().Texture;
        pieces[pieceCount++] = {r, paint.Ui.White().Uv};
    } else if (Shape == ImageShape::Circle) {
        texture = paint.Ui.Circle(Soft).Texture;
        pieces[pieceCount++] = {r, paint.Ui.Circle(Soft).Uv};
    } else {
        const UiSystem::Region& shape = paint.Ui.Circle(Soft);
        texture = shape.Texture;
        float radius = std::clamp(CornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
        Vector4 half(shape.Uv.width * 0.5f, shape.Uv.height * 0.5f, shape.Uv.width * 0.5f, shape.Uv.height * 0.5f);
        pieceCount = SlicePieces(r, shape.Uv, Vector4(radius), half, pieces);
    }

    FillRegion regions[2];
    Vector2 centre;
    int regionCount = FillRegions(*this, r, regions, centre);
    // The circle shapes (and the rounded rectangles' corners, quarters of the same image) are
    // clear beyond the circle: cut away the clear corners, two texels outside it so that the
    // filter's reach into the rim keeps all it shows.
    const UiSystem::Region* disc = nullptr;
    if (!Sprite && Shape != ImageShape::Rectangle) disc = &paint.Ui.Circle(Soft);
    float reach = 1.0f;
    if (disc && disc->Texture && disc->Texture->Width() > 0) {
        const float radiusTexels = disc->Uv.width * static_cast<float>(disc->Texture->Width()) * 0.5f;
        reach = radiusTexels > 2.0f ? 1.0f + 2.0f / radiusTexels : 2.0f;
    }
    for (int i = 0; i < pieceCount; ++i)
        EmitPiece(paint, texture, pieces[i], rgba, regions, regionCount, centre, disc ? &disc->Uv : nullptr, reach);
}

bool Image::HitTest(const Vector2& local) const {
    const Rect& r = rectTransform->LocalRect();
    if (!r.Contains(local)) return false;
    if (!Sprite && Shape == ImageShape::Circle && r.width > 0 && r.height > 0) {
        Vector2 d = (local - r.Center()) / (r.Size() * 0.5f);
        return glm::dot(d, d) <= 1.0f;
    }
    return true;
}

void RawImage::Paint(UiPaint& paint) {
    if (!Texture) return;
    const engine::Rect local = rectTransform->LocalRect();
    if (!Round) {
        PaintQuad(paint, Texture.get(), local, Uv, color);
        return;
    }
    const uint32_t rgba = PackColor(color.WithAlpha(color.a * paint.Alpha));
    if ((rgba >> 24) == 0) return;
    // The 64-sided polygon round the ellipse, cut into triangles by halving: every second rim
    // corner's triangle, then every fourth's over the 32-gon left, and so on down to a square.
    // Its triangles are wide, not 64 slivers meeting at the centre (a software rasteriser
    // shades every 4 x 4 block a triangle touches, so slivers cost many blocks twice); the
    // pixels covered and the texture's mapping are the same either way.
    constexpr int kSteps = 64;
    UiVertex rim[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / kSteps;
        // u, v in [0, 1] across the rectangle, v up; texture v runs down.
        const float u = 0.5f + 0.5f * std::cos(angle), v = 0.5f + 0.5f * std::sin(angle);
        rim[i] = {paint.ToPixels.Apply({local.x + local.width * u, local.y + local.height * v}),
                  {Uv.x + Uv.width * u, Uv.y + Uv.height * (1.0f - v)}, rgba};
    }
    for (int step = 1; step < kSteps / 4; step *= 2)
        for (int i = 0; i < kSteps; i += 2 * step) {
            UiVertex slice[3] = {rim[i], rim[i + step], rim[(i + 2 * step) % kSteps]};
            paint.List.AddPolygon(Texture.get(), slice, 3);
        }
    UiVertex square[4] = {rim[0], rim[kSteps / 4], rim[kSteps / 2], rim[3 * kSteps / 4]};
    paint.List.AddPolygon(Texture.get(), square, 4);
}

}  // namespace engine
