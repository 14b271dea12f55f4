// The procedural shapes of Mesh.
#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // A triangle wound so that its face points along the vertex normals (front faces outward).
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        Vector3 reference = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, face) < 1e-20f) return;  // degenerate (pole seams)
        if (glm::dot(face, reference) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish() {
        auto mesh = Mesh::Create();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetTriangles(indices);
        return mesh;
    }
};

constexpr float kTau = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

// Each level of detail halves the segments around a round shape down to 6; the last level has 4
// (a speck a few pixels across: an eye, a finger, a thin limb seen from far).
constexpr int kCoarsestHalving = 6;
constexpr int kTinySegments = 4;

// The segments of the next coarser level of detail, or 0 where there is none.
int CoarserSegments(int segments) {
    if (segments / 2 >= kCoarsestHalving) return segments / 2;
    return segments > kTinySegments ? kTinySegments : 0;
}

// Hangs `coarse` below `fine` in the level-of-detail chain. The coarse surface is made of
// facets that each span `around` turns of the shape's circle and `along` turns of its profile
// (zero where the profile is straight); the middle of a facet sags below the true surface by
// radius * (1 - cos(pi * around) * cos(pi * along)). With the radius `roundFraction` of the
// object's size, the threshold is the size at which that sag is one pixel.
void LinkCoarser(Mesh& fine, std::shared_ptr<Mesh> coarse, float around, float along, float roundFraction) {
    const float error = roundFraction * (1.0f - std::cos(kPi * around) * std::cos(kPi * along));
    fine.coarserBelow = 1.0f / std::max(error, 1e-6f);
    fine.coarser = std::move(coarse);
}

// Rings of a surface of revolution around Y: each ring is (height offset, radius, normal y, normal radial).
struct Ring {
    float y, radius, normalY, normalRadial, v;
};

void Revolve(Builder& builder, const std::vector<Ring>& rings, int segments) {
    uint32_t first = static_cast<uint32_t>(builder.positions.size());
    for (const Ring& ring : rings) {
        for (int j = 0; j <= segments; ++j) {
            float phi = kTau * j / segments;
            float c = std::cos(phi), s = std::sin(phi);
            Vector3 n = Vec3::Normalized(Vector3(c * ring.normalRadial, ring.normalY, s * ring.normalRadial));
            builder.Vertex({c * ring.radius, ring.y, s * ring.radius}, n, {static_cast<float>(j) / segments, ring.v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            uint32_t a = first + static_cast<uint32_t>(i) * stride + j;
            uint32_t b = a + stride;
            builder.Quad(a, b, b + 1, a + 1);
        }
    }
}

void Disc(Builder& builder, float y, float radius, float normalY, int segments) {
    uint32_t center = builder.Vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(builder.positions.size());
    for (int j = 0; j <= segments; ++j) {
        float phi = kTau * j / segments;
        float c = std::cos(phi), s = std::sin(phi);
        builder.Vertex({c * radius, y, s * radius}, {0, normalY, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) builder.Triangle(center, first + j, first + j + 1);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    Builder builder;
    Vector3 h = size * 0.5f;
    const Vector3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : axes) {
        const Vector3 &n = face[0], &u = face[1], &v = face[2];
        Vector3 c = n * h, du = u * h, dv = v * h;
        uint32_t a = builder.Vertex(c - du - dv, n, {0, 0});
        uint32_t b = builder.Vertex(c + du - dv, n, {1, 0});
        uint32_t d = builder.Vertex(c + du + dv, n, {1, 1});
        uint32_t e = builder.Vertex(c - du + dv, n, {0, 1});
        builder.Quad(a, b, d, e);
    }
    return builder.Finish();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        float theta = 3.14159265f * i / rings;
        float s = std::sin(theta), c = std::cos(theta);
        list.push_back({c * radius, s * radius, c, s, 1.0f - static_cast<float>(i) / rings});
    }
    Builder builder;
    Revolve(builder, list, segments);
    auto mesh = builder.Finish();
    if (const int coarse = CoarserSegments(segments)) {
        const int coarseRings = coarse == kTinySegments ? 2 : std::max(3, rings / 2);  // a half turn each
        LinkCoarser(*mesh, Sphere(radius, coarse, coarseRings), 1.0f / coarse, 0.5f / coarseRings, 0.5f);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    height = std::max(height, 2.0f * radius);
    float half = height * 0.5f - radius;  // centre of each cap
    std::vector<Ring> list;
    for (int i = 0; i <= capRings; ++i) {  // top cap, pole to equator
        float theta = 1.5707963f * i / capRings;
        float s = std::sin(theta), c = std::cos(theta);
        float y = half + c * radius;
        list.push_back({y, s * radius, c, s, 0.5f + y / height});
    }
    for (int i = 0; i <= capRings; ++i) {  // bottom cap, equator to pole
        float theta = 1.5707963f + 1.5707963f * i / capRings;
        float s = std::sin(theta), c = std::cos(theta);
        float y = -half + c * radius;
        list.push_back({y, s * radius, c, s, 0.5f + y / height});
    }
    Builder builder;
    Revolve(builder, list, segments);
    auto mesh = builder.Finish();
    // The size measured is about the capsule's width (the middle of its three sizes).
    if (const int coarse = CoarserSegments(segments)) {
        const int coarseRings = std::max(1, capRings / 2);  // a quarter turn each
        LinkCoarser(*mesh, Capsule(radius, height, coarse, coarseRings), 1.0f / coarse, 0.25f / coarseRings, 0.5f);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    Builder builder;
    Revolve(builder, {{h, radius, 0, 1, 1}, {-h, radius, 0, 1, 0}}, segments);
    Disc(builder, h, radius, 1.0f, segments);
    Disc(builder, -h, radius, -1.0f, segments);
    auto mesh = builder.Finish();
    if (const int coarse = CoarserSegments(segments))
        LinkCoarser(*mesh, Cylinder(radius, height, coarse), 1.0f / coarse, 0.0f, 0.5f);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    Builder builder;
    // The slope's normal leans up by atan(radius / height).
    float ny = radius, nr = height;
    Revolve(builder, {{h, 0.0f, ny, nr, 1}, {-h, radius, ny, nr, 0}}, segments);
    Disc(builder, -h, radius, -1.0f, segments);
    auto mesh = builder.Finish();
    if (const int coarse = CoarserSegments(segments))
        LinkCoarser(*mesh, Cone(radius, height, coarse), 1.0f / coarse, 0.0f, 0.5f);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int divisions) {
    divisions = std::clamp(divisions, 1, 256);
    Builder builder;
    const uint32_t stride = static_cast<uint32_t>(divisions + 1);
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            float u = static_cast<float>(x) / divisions, v = static_cast<float>(z) / divisions;
            builder.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vec3::Up, {u, v});
        }
    }
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            uint32_t a = static_cast<uint32_t>(z) * stride + x;
            builder.Quad(a, a + 1, a + 1 + stride, a + stride);
        }
    }
    return builder.Finish();
}

std::shared_ptr<Mesh> Mesh::PlaneOctagon(float width, float depth) {
    // The tangents at 45 degrees meet the square's sides at tan(22.5 degrees) of the half side
    // from their middles.
    constexpr float kCut = 0.41421356f;
    Builder builder;
    auto vertex = [&](float u, float v) {  // u, v in -1 .. 1 across the square
        return builder.Vertex({u * 0.5f * width, 0.0f, v * 0.5f * depth}, Vec3::Up, {0.5f + 0.5f * u, 0.5f + 0.5f * v});
    };
    // Three wide bands (a fan from the centre would make slivers): the middle across the whole
    // width, and a trapezoid above and below it.
    const uint32_t leftLow = vertex(-1, -kCut), rightLow = vertex(1, -kCut);
    const uint32_t leftHigh = vertex(-1, kCut), rightHigh = vertex(1, kCut);
    const uint32_t bottomLeft = vertex(-kCut, -1), bottomRight = vertex(kCut, -1);
    const uint32_t topLeft = vertex(-kCut, 1), topRight = vertex(kCut, 1);
    builder.Quad(leftLow, rightLow, rightHigh, leftHigh);
    builder.Quad(bottomLeft, bottomRight, rightLow, leftLow);
    builder.Quad(leftHigh, rightHigh, topRight, topLeft);
    return builder.Finish();
}

std::shared_ptr<Mesh> Mesh::SoftDisc(float radius, int segments) {
    segments = std::clamp(segments, 6, 128);
    // Rings at these fractions of the radius with these alphas: a smooth-step shaped falloff
    // (linear between rings), the middle darkest.
    constexpr float kRings[] = {0.35f, 0.65f, 0.85f, 1.0f};
    constexpr float kAlphas[] = {0.9f, 0.55f, 0.2f, 0.0f};
    constexpr int kRingCount = 4;
    std::vector<Vector3> positions{{0.0f, 0.0f, 0.0f}};
    std::vector<Vector3> normals{Vec3::Up};
    std::vector<Vector2> uvs{{0.5f, 0.5f}};
    std::vector<Color> colors{{1.0f, 1.0f, 1.0f, 1.0f}};
    std::vector<uint32_t> indices;
    for (int ring = 0; ring < kRingCount; ++ring) {
        for (int k = 0; k < segments; ++k) {
            float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
            float x = std::cos(angle) * kRings[ring], z = std::sin(angle) * kRings[ring];
            positions.push_back({x * radius, 0.0f, z * radius});
            normals.push_back(Vec3::Up);
            uvs.push_back({0.5f + 0.5f * x, 0.5f + 0.5f * z});
            colors.push_back({1.0f, 1.0f, 1.0f, kAlphas[ring]});
        }
    }
    const auto at = [&](int ring, int k) { return static_cast<uint32_t>(1 + ring * segments + (k % segments)); };
    // Counter-clockwise seen from above.
    for (int k = 0; k < segments; ++k) {
        indices.insert(indices.end(), {0u, at(0, k + 1), at(0, k)});
        for (int ring = 1; ring < kRingCount; ++ring)
            indices.insert(indices.end(), {at(ring - 1, k), at(ring - 1, k + 1), at(ring, k + 1), at(ring - 1, k),
                                           at(ring, k + 1), at(ring, k)});
    }
    auto mesh = Create();
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetColors(colors);
    mesh->SetTriangles(indices);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(const Vector3& size, float radius, int cornerSegments) {
    cornerSegments = std::clamp(cornerSegments, 1, 16);
    Vector3 h = size * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    Vector3 inner = h - Vector3(radius);
    // Grid coordinates along one axis: the rounded band is sampled evenly in angle (each face
    // covers 45 degrees of every edge it meets), the flat middle is one cell.
    auto axisCoordinates = [&](float innerHalf) {
        std::vector<float> list;
        for (int k = cornerSegments; k >= 0; --k)
            list.push_back(-innerHalf - radius * std::tan(0.785398f * k / cornerSegments));
        for (int k = 0; k <= cornerSegments; ++k)
            list.push_back(innerHalf + radius * std::tan(0.785398f * k / cornerSegments));
        return list;
    };
    Builder builder;
    const int faceAxes[6][3] = {{0, 2, 1}, {0, 2, 1}, {1, 0, 2}, {1, 0, 2}, {2, 0, 1}, {2, 0, 1}};
    for (int f = 0; f < 6; ++f) {
        int axis = faceAxes[f][0], ua = faceAxes[f][1], va = faceAxes[f][2];
        float sign = (f % 2 == 0) ? 1.0f : -1.0f;
        std::vector<float> us = axisCoordinates(inner[ua]);
        std::vector<float> vs = axisCoordinates(inner[va]);
        uint32_t first = static_cast<uint32_t>(builder.positions.size());
        for (size_t j = 0; j < vs.size(); ++j) {
            for (size_t i = 0; i < us.size(); ++i) {
                Vector3 p(0.0f);
                p[axis] = sign * h[axis];
                p[ua] = us[i];
                p[va] = vs[j];
                Vector3 core = glm::clamp(p, -inner, inner);
                Vector3 offset = p - core;
                Vector3 n = Vec3::Normalized(offset);
                if (glm::length(n) < 0.5f) {
                    n = Vector3(0.0f);
                    n[axis] = sign;
                }
                Vector3 position = radius > 0.0f ? core + n * radius : p;
                builder.Vertex(position, n,
                               {(us[i] + h[ua]) / std::max(size[ua], 1e-6f), (vs[j] + h[va]) / std::max(size[va], 1e-6f)});
            }
        }
        const uint32_t stride = static_cast<uint32_t>(us.size());
        for (size_t j = 0; j + 1 < vs.size(); ++j) {
            for (size_t i = 0; i + 1 < us.size(); ++i) {
                uint32_t a = first + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
                builder.Quad(a, a + 1, a + 1 + stride, a + stride);
            }
        }
    }
    auto mesh = builder.Finish();
    // Each face bends a rounded edge by 45 degrees in cornerSegments steps, and a corner both
    // ways; the rounding radius against the box's middle size sets how far a coarser one strays.
    const float middle = std::max(
        size.x + size.y + size.z - std::max({size.x, size.y, size.z}) - std::min({size.x, size.y, size.z}),
        1e-6f);
    if (cornerSegments > 1 && radius > 0.0f)
        LinkCoarser(*mesh, RoundedBox(size, radius, cornerSegments / 2), 0.125f / (cornerSegments / 2),
                    0.125f / (cornerSegments / 2), radius / middle);
    return mesh;
}

}  // namespace engine
