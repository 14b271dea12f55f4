#include "game/camera/BodyClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace {

// Whether `t` is `ancestor` or lies under it.
bool Under(const engine::Transform* t, const engine::Transform* ancestor) {
    for (; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

// Further than this from the camera a body's root is not looked at closely (no character
// reaches this far from its root).
constexpr float kFarEnough = 4.0f;

}  // namespace

void BodyClearance::Add(engine::GameObject& root, engine::GameObject* shape, engine::GameObject* keep,
                        float bodyMargin) {
    for (Body& body : bodies)
        if (body.root.Get() == &root) {
            body.margin = bodyMargin;
            return;
        }
    bodies.push_back({&root, shape ? shape : &root, keep, bodyMargin, false});
    // Room in the scratch list for every renderer of the body, so that hiding it during play
    // allocates nothing.
    scratch.clear();
    root.GetComponentsInChildren(scratch, true);
    scratch.clear();
}

bool BodyClearance::IsHidden(const engine::GameObject& root) const {
    for (const Body& body : bodies)
        if (body.root.Get() == &root) return body.hidden;
    return false;
}

bool BodyClearance::Near(const engine::Bounds& box, const engine::Vector3& point, float margin) {
    const engine::Vector3 outside = glm::max(glm::abs(point - box.center) - box.extents, engine::Vector3(0.0f));
    return glm::dot(outside, outside) <= margin * margin;
}

void BodyClearance::Show(Body& body, bool shown, uint32_t drawnLayers) {
    engine::GameObject* root = body.root.Get();
    body.hidden = !shown;
    if (!root) return;
    const engine::GameObject* keep = body.keep.Get();
    scratch.clear();
    root->GetComponentsInChildren(scratch, true);
    for (engine::MeshRenderer* r : scratch) {
        if (keep && Under(&r->transform(), &keep->transform)) continue;
        // Only what the camera draws: the mini-map's markers stay on the map.
        if (!(drawnLayers & (1u << (r->gameObject().layer & 31)))) continue;
        r->visible = shown;
    }
}

void BodyClearance::LateUpdate() {
    const engine::Camera* camera = GetComponent<engine::Camera>();
    const uint32_t drawnLayers = camera ? camera->cullingMask : ~0u;
    const engine::Vector3 eye = transform().Position();
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const Body& b) { return !b.root; }), bodies.end());
    for (Body& body : bodies) {
        engine::GameObject* root = body.root.Get();
        const float reach = std::max(body.margin >= 0.0f ? body.margin : margin, 0.0f);
        bool near = false;
        if (const engine::GameObject* shape = body.shape.Get();
            shape && root->ActiveInHierarchy() && glm::length(root->transform.Position() - eye) < kFarEnough + reach) {
            scratch.clear();
            shape->GetComponentsInChildren(scratch, false);
            for (const engine::MeshRenderer* r : scratch) {
                if (!r->mesh || !r->Enabled()) continue;
                if (Near(r->WorldBounds(), eye, reach)) {
                    near = true;
                    break;
                }
            }
        }
        if (near != body.hidden) Show(body, !near, drawnLayers);
    }
}

void BodyClearance::OnDisable() {
    for (Body& body : bodies)
        if (body.hidden) Show(body, true, ~0u);
}
