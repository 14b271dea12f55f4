#include "game/arena/CameraFollower.h"

#include "engine/tween/Tween.h"

namespace Game {

void CameraFollower::Awake() {
    _transform = &transform();
    _defaultPosition = _transform->Position();
    startPos = _defaultPosition;
}

float CameraFollower::Zoom() const {
    const engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
    return camera ? camera->fieldOfView : 0.0f;
}

void CameraFollower::ZoomTo(float zoom, float duration) {
    engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
    if (!camera) return;
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->KillTarget(static_cast<const engine::Object*>(this), false);
    const float seconds = ZoomDuration * duration;
    if (seconds < 1e-4f) {
        camera->fieldOfView = zoom;
        return;
    }
    engine::Ref<engine::Camera> cameraRef = camera;
    engine::Tween::To([cameraRef] { return cameraRef ? cameraRef->fieldOfView : 0.0f; },
                      [cameraRef](float value) {
                          if (engine::Camera* c = cameraRef.Get()) c->fieldOfView = value;
                      },
                      zoom, seconds)
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(static_cast<const engine::Object*>(this));
}

void CameraFollower::ResetToDefaultPosition() { transform().SetPosition(_defaultPosition); }

void CameraFollower::SetTarget(engine::GameObject* target) {
    player = target;
    SetEnabled(target != nullptr);
    if (!target) return;
    const engine::Vector3 targetPosition = target->transform.Position();
    transform().SetPosition(targetPosition + _defaultPosition);
    difference = targetPosition - transform().Position();
}

void CameraFollower::LateUpdate() {
    engine::GameObject* target = player.Get();
    if (!target) return;
    engine::Transform& t = transform();
    const float factor = engine::Mathf::Clamp01(lerpFactor);
    const engine::Vector3 desired = target->transform.Position() - difference;
    engine::Vector3 position = t.Position();
    position += (desired - position) * factor;
    _clampedPosition = engine::Vec3::ClampMagnitude(position, Radius);
    // Easing back towards the clamped point by the same factor would balance the pull towards a
    // far target at a point well outside Radius (for a factor below 1), so the clamp is a hard
    // limit: the camera never goes farther than Radius from the origin.
    t.SetPosition(_clampedPosition);
}

}  // namespace Game
