/*
 * Holds mesh geometry and passes on the ids of destroyed meshes and textures for release. A mesh
 * takes an id when constructed and queues it when destroyed; TakeReleased later empties the queues
 * under the mutex that guards the pushes. Each setter copies its input and raises version.
 * Vertices go in before triangles, since indices are checked against the vertices present at that
 * moment.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <mutex>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace RenderResources {
namespace {
// Graphics objects outlive any one run: their ids and release queues are the root context's.
struct ReleaseState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::RenderResources;
    std::mutex releasedMutex;  // meshes may die on any thread that held the last pointer
    std::vector<uint64_t> releasedMeshes;
    std::vector<uint64_t> releasedTextures;
    std::atomic<uint64_t> nextId{1};
};
ReleaseState& Release() { return Context::Root().Get<ReleaseState>(); }
}  // namespace


uint64_t NextId() { return Release().nextId.fetch_add(1); }
void ReleaseMesh(uint64_t id) {
    std::lock_guard lock(Release().releasedMutex);
    Release().releasedMeshes.push_back(id);
}
void ReleaseTexture(uint64_t id) {
    std::lock_guard lock(Release().releasedMutex);
    Release().releasedTextures.push_back(id);
}
void TakeReleased(std::vector<uint64_t>& meshIds, std::vector<uint64_t>& textureIds) {
    std::lock_guard lock(Release().releasedMutex);
    // The swap gives the caller the queued ids; whatever its vectors held before lands in the
    // queues and is cleared, so pass vectors with nothing left to process.
    meshIds.swap(Release().releasedMeshes);
    textureIds.swap(Release().releasedTextures);
    Release().releasedMeshes.clear();
    Release().releasedTextures.clear();
}
}  // namespace RenderResources

Mesh::Mesh() : id(RenderResources::NextId()) {}
Mesh::~Mesh() { RenderResources::ReleaseMesh(id); }

void Mesh::SetVertices(std::span<const Vector3> values) {
    positions.assign(values.begin(), values.end());
    RecalculateBounds();
    ++version;
}

void Mesh::SetNormals(std::span<const Vector3> values) {
    normals.assign(values.begin(), values.end());
    ++version;
}

void Mesh::SetUVs(std::span<const Vector2> values) {
    uvs.assign(values.begin(), values.end());
    ++version;
}

void Mesh::SetColors(std::span<const Color> values) {
    colors.assign(values.begin(), values.end());
    ++version;
}

void Mesh::SetTriangles(std::span<const uint32_t> values) {
    // Raised before the checks because a rejected list changes the mesh too: it ends up with no
    // triangles.
    ++version;
    if (values.size() % 3 != 0) {
        Log::Error("mesh: {} indices is not a whole number of triangles", values.size());
        indices.clear();
        return;
    }
    const size_t count = positions.size();
    for (uint32_t index : values) {
        // With 4 vertices, 3 is the last valid index; a 4 empties the whole list.
        if (index >= count) {
            Log::Error("mesh: triangle index {} out of range ({} vertices)", index, count);
            indices.clear();
            return;
        }
    }
    indices.assign(values.begin(), values.end());
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    bounds = {};
    ++version;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    // Comparing i + 2 avoids size() - 2, which would wrap round for an empty list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = positions[indices[i]];
        const Vector3& b = positions[indices[i + 1]];
        const Vector3& c = positions[indices[i + 2]];
        Vector3 n = glm::cross(b - a, c - a);  // length is twice the area: area weighting
        normals[indices[i]] += n;
        normals[indices[i + 1]] += n;
        normals[indices[i + 2]] += n;
    }
    for (auto& n : normals) {
        float length = glm::length(n);
        // A vertex in no triangle, or only in zero-area ones, sums to about zero; dividing could
        // give NaN, so it points up.
        n = length > 1e-12f ? n / length : Vec3::Up;
    }
    ++version;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting at the first vertex keeps the origin from stretching the box: x from 2 to 6 gives
    // centre 4 and extent 2.
    Vector3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

}  // namespace engine
