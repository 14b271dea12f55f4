#pragma once
// Triangle mesh: positions, normals, texture coordinates, vertex colours and indices. Meshes
// are shared (std::shared_ptr) between renderers; a runtime mesh may be rewritten every frame
// and the renderer re-uploads it when its version changes. Front faces are those whose
// (b - a) x (c - a) points toward the viewer; RecalculateNormals follows the same rule.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

    // Procedural shapes, centred on the origin unless said otherwise (sizes in metres). The
    // default tessellation suits a character seen from the game camera on a phone.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vec3::One);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // Along Y; height is the total height including the caps (at least 2 * radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 4);
    // Along Y, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
    // Base at y = -height/2, apex at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Horizontal (normal +Y), width along X, depth along Z.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int divisions = 1);
    // The one-cell Plane with its four corners cut off along the tangents of the ellipse inside
    // it (an octagon, 6 triangles, the same uv at every point): for a round texture that is clear
    // outside that ellipse, the same picture with a sixth fewer pixels shaded.
    static std::shared_ptr<Mesh> PlaneOctagon(float width = 10.0f, float depth = 10.0f);
    // A flat soft-edged disc (normal +Y) for blob shadows: vertex alpha 1 at the centre, falling
    // smoothly to 0 at `radius`; drawn with a transparent material whose colour gives its darkness.
    static std::shared_ptr<Mesh> SoftDisc(float radius = 0.5f, int segments = 20);
    // A box whose edges are rounded with the given radius (clamped to half the smallest side).
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size = Vec3::One, float radius = 0.1f, int cornerSegments = 4);

    // Runtime editing. Each setter bumps the version. Normals, uvs and colours that do not
    // match the vertex count are filled with defaults (up, zero, white) at upload.
    void SetVertices(std::span<const Vector3> positions);
    void SetNormals(std::span<const Vector3> values);
    void SetUVs(std::span<const Vector2> values);
    void SetColors(std::span<const Color> values);
    // Indices into the vertices, three per triangle; out-of-range indices or a count that is
    // not a multiple of 3 log an error and leave the triangles empty.
    void SetTriangles(std::span<const uint32_t> indices);
    // Removes every vertex and triangle.
    void Clear();
    // Flat-shared normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<Vector3>& Vertices() const { return positions; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Vector2>& UVs() const { return uvs; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<uint32_t>& Triangles() const { return indices; }
    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Local bounds; kept up to date by SetVertices.
    const Bounds& GetBounds() const { return bounds; }

    // A hint that the mesh changes often (the renderer keeps a streaming buffer for it).
    bool dynamic = false;

    // Level of detail: a coarser version drawn instead of this mesh where the drawn object is
    // smaller than `coarserBelow` pixels (its size being the middle one of its three world-space
    // bounds sizes); at that size the coarser outline strays one pixel from this one. The coarser
    // mesh may have its own. The procedural round shapes fill the chain; null: always this mesh.
    std::shared_ptr<Mesh> coarser;
    float coarserBelow = 0.0f;
    // The mesh of the chain to draw at a size of `pixels` when outlines may stray by
    // `tolerance` pixels.
    const Mesh& DetailFor(float pixels, float tolerance = 1.0f) const {
        const Mesh* mesh = this;
        while (mesh->coarser && pixels < mesh->coarserBelow * tolerance) mesh = mesh->coarser.get();
        return *mesh;
    }

    uint64_t Id() const { return id; }
    uint32_t Version() const { return version; }

private:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    Bounds bounds;
    uint64_t id;
    uint32_t version = 1;
};

}  // namespace engine
