/*
 * Bakes static meshes that share a look into combined meshes placed under a root object. Combine
 * collects the renderers below the root, drops those that cannot be merged, groups the rest by the
 * key from KeyOf, then writes each group's geometry in the root's space into one new mesh. Merged
 * renderers are flagged rather than removed, and the flags on them and on the batches keep a later
 * call from merging the same geometry twice.
 */
#include "engine/render/StaticBatching.h"

#include <map>
#include <tuple>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace StaticBatching {
namespace {

using Key = std::tuple<const Texture*, int, bool, bool, bool, bool, bool, int, float, float, float, float>;

// Combine reads the layer (element 1) and the shadow casting (element 3) back by position, so the
// order here must match its std::get calls. Colour is left out because it is baked into the
// vertices: a red and a blue wall can share a batch.
Key KeyOf(const MeshRenderer& r) {
    const Material& m = *r.material;
    return {m.texture.get(), r.gameObject().layer, m.lit, m.castShadows && r.castShadows, m.receiveShadows,
            m.doubleSided, m.fog, m.renderQueue, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
            m.textureOffset.y};
}

}  // namespace

// The renderers are gathered before any batch object is created, so new batches are not among
// them. A group of one is still turned into a batch.
int Combine(GameObject& root) {
    std::vector<MeshRenderer*> all;
    root.GetComponentsInChildren(all);
    std::map<Key, std::vector<MeshRenderer*>> groups;
    for (MeshRenderer* r : all) {
        // Enabled flags rather than IsActiveAndEnabled: inside a scene build the enable hooks
        // have not run yet, and merging there is the usual case.
        if (!r->isStatic || !r->Enabled() || !r->gameObject().ActiveInHierarchy() || !r->visible || r->mergedIntoBatch ||
            r->isBatch)
            continue;
        if (!r->mesh || !r->material || r->material->IsTransparent() || r->mesh->TriangleCount() == 0) continue;
        // A mesh with coarser levels of detail stays on its own, drawn at the detail its size needs.
        if (r->mesh->coarser) continue;
        groups[KeyOf(*r)].push_back(r);
    }
    // Vertices go from mesh to world to root space, because the batch object hangs under root.
    const Matrix4 toRoot = root.transform.WorldToLocalMatrix();
    int merged = 0;
    for (auto& [key, renderers] : groups) {
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
        for (MeshRenderer* r : renderers) {
            const Mesh& mesh = *r->mesh;
            const Matrix4 m = toRoot * r->transform().LocalToWorldMatrix();
            // The inverse transpose keeps normals perpendicular to their faces when the scale is
            // uneven; the plain matrix would tilt them.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
            const Color c(r->material->color.r * r->tint.r, r->material->color.g * r->tint.g,
                          r->material->color.b * r->tint.b, r->material->color.a * r->tint.a);
            // Each mesh's indices start at 0, so they are shifted past the vertices already
            // written: after a mesh of 24 vertices, index 0 of the next becomes 24.
            const uint32_t base = static_cast<uint32_t>(positions.size());
            const auto& p = mesh.Vertices();
            for (size_t i = 0; i < p.size(); ++i) {
                positions.push_back(Vector3(m * Vector4(p[i], 1.0f)));
                // Missing normals, coordinates or colours are filled in, so the four vertex arrays
                // stay equally long.
                Vector3 n = i < mesh.Normals().size() ? mesh.Normals()[i] : Vec3::Up;
                normals.push_back(Vec3::Normalized(normalMatrix * n));
                uvs.push_back(i < mesh.UVs().size() ? mesh.UVs()[i] : Vector2(0.0f));
                Color vc = i < mesh.Colors().size() ? mesh.Colors()[i] : Color::White();
                colors.push_back({vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a});
            }
            // A mirrored placement (negative scale) turns the winding over; keep faces outward.
            const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
            const auto& t = mesh.Triangles();
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                // Triangle 0, 1, 2 is written as 0, 2, 1 when mirrored.
                indices.push_back(base + t[i]);
                indices.push_back(base + t[mirrored ? i + 2 : i + 1]);
                indices.push_back(base + t[mirrored ? i + 1 : i + 2]);
            }
            r->mergedIntoBatch = true;
            ++merged;
        }
        auto mesh = Mesh::Create();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetColors(colors);
        mesh->SetTriangles(indices);
        // A copy, so that the changes below do not reach objects still using the original
        // material.
        auto material = std::make_shared<Material>(*renderers.front()->material);
        // Tint and material colour are already in the vertex colours; keeping the colour here
        // would apply it twice.
        material->color = Color::White();
        // The key holds material and renderer settings combined: if the material casts but its
        // renderers do not, the batch must not cast either.
        material->castShadows = std::get<3>(key);
        GameObject* batch = CreateObject("Static Batch", &root);
        batch->layer = std::get<1>(key);
        auto* batchRenderer = batch->AddComponent<MeshRenderer>(mesh, material);
        batchRenderer->isStatic = true;  // casts into the static shadow map
        batchRenderer->isBatch = true;
    }
    return merged;
}

}  // namespace StaticBatching
}  // namespace engine
