/*
 * Converts points between world, viewport and screen space, and keeps the camera registered with
 * the RenderSystem while it is enabled; Main chooses among those registered. The way out uses the
 * view and projection matrices, while the way back is worked out directly from the field of view
 * or orthographic size and the object's pose. Changes to one path must be matched in the other, or
 * picking drifts from what is drawn.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderSystem.h"

namespace engine {

Camera::~Camera() = default;

void Camera::OnEnable() {
    lastDrawnFrame = 0;
    RenderSystem::Current().Register(*this);
}
void Camera::OnDisable() { RenderSystem::Current().Unregister(*this); }

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    RenderSystem* system = engine->FindSystem<RenderSystem>();
    if (!system) return nullptr;
    Camera* best = nullptr;
    for (Camera* camera : system->Cameras()) {
        if (camera->targetTexture && !camera->isMain) continue;
        // A marked camera beats an unmarked one whatever their depths: isMain at depth 5 wins over
        // unmarked at 0. With equal marks the lower depth wins, and on a full tie the earlier in
        // Cameras() stays.
        if (!best || (camera->isMain && !best->isMain) ||
            (camera->isMain == best->isMain && camera->depth < best->depth))
            best = camera;
    }
    return best;
}

float Camera::PixelWidth() const {
    float full = targetTexture ? static_cast<float>(targetTexture->Width())
                               : static_cast<float>(RenderSystem::Current().ScreenWidth());
    // At least one pixel, so that Aspect and the screen conversions never divide by zero.
    return std::max(1.0f, full * viewport.width);
}

float Camera::PixelHeight() const {
    float full = targetTexture ? static_cast<float>(targetTexture->Height())
                               : static_cast<float>(RenderSystem::Current().ScreenHeight());
    return std::max(1.0f, full * viewport.height);
}

float Camera::Aspect() const { return PixelWidth() / PixelHeight(); }

Matrix4 Camera::ViewMatrix() const {
    // The camera looks along +Z; GL's view space looks along -Z, hence the flip of z.
    Matrix4 pose = glm::translate(Matrix4(1.0f), transform().Position()) * glm::mat4_cast(transform().Rotation());
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    // The projection divides by the distance between the planes, and in perspective a near plane
    // at zero ruins depth, so both are kept apart and positive.
    float nearPlane = std::max(1e-4f, nearClip);
    float farPlane = std::max(nearPlane + 1e-3f, farClip);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * view;
    // In perspective w is the distance in front, so a point level with the camera would divide by
    // zero. Behind the camera w is negative and mirrors x and y; callers should check the returned
    // z.
    float w = std::fabs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    Vector2 ndc = Vector2(clip) / w;
    // Maps -1..1 to 0..1, so the centre gives 0.5. View z is negative in front: -5 returns a
    // distance of 5.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
    // PixelWidth already includes the viewport's share, so this recovers the whole target: 960
    // pixels at width 0.5 give 1920. With viewport.x 0.5, p.x 0.5 then lands at 960 + 480 = 1440.
    float fullW = PixelWidth() / std::max(viewport.width, 1e-6f);
    float fullH = PixelHeight() / std::max(viewport.height, 1e-6f);
    return {viewport.x * fullW + p.x * PixelWidth(), viewport.y * fullH + p.y * PixelHeight(), p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
    float fullW = PixelWidth() / std::max(viewport.width, 1e-6f);
    float fullH = PixelHeight() / std::max(viewport.height, 1e-6f);
    return {(p.x - viewport.x * fullW) / PixelWidth(), (p.y - viewport.y * fullH) / PixelHeight(), p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
    // Half the view's height at distance p.z: 60 degrees at 10 m gives 10 * tan(30°), about 5.77
    // m. Orthographic size does not change with distance.
    float halfH = orthographic ? orthographicSize
                               : p.z * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float halfW = halfH * Aspect();
    Vector3 local(nx * halfW, ny * halfH, p.z);  // camera space, +Z forward
    return transform().Position() + transform().Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Ray Camera::ViewportPointToRay(const Vector2& p) const {
    Vector3 start = ViewportToWorldPoint({p.x, p.y, nearClip});
    // Orthographic rays are all parallel; perspective ones spread, so their direction comes from a
    // second point one metre deeper.
    if (orthographic) return {start, transform().Forward()};
    Vector3 end = ViewportToWorldPoint({p.x, p.y, nearClip + 1.0f});
    return {start, Vec3::Normalized(end - start)};
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
    Vector3 v = ScreenToViewportPoint({screenPoint.x, screenPoint.y, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
