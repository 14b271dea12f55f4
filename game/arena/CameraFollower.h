#pragma once
// The arena camera: follows a target at the offset it had when the target was set, easing by
// lerpFactor of the way each frame, never farther than Radius from the world origin (a hard
// limit); zooms by
// tweening the camera's field of view.
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace Game {

class CameraFollower : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> player;
    float lerpFactor = 0.1f;       // share of the way covered per frame, clamped to 0..1
    float Radius = 50.0f;          // metres from the world origin the camera may go
    float ZoomDuration = 0.6f;     // seconds of a zoom of duration 1
    engine::Vector3 difference{0.0f};
    engine::Vector3 startPos{0.0f};

    // The field of view of the camera (degrees); 0 without a camera.
    float Zoom() const;
    // Stops earlier zooms and tweens the field of view to zoom over ZoomDuration x duration
    // seconds; a duration of about 0 sets it at once.
    void ZoomTo(float zoom, float duration);
    void ResetToDefaultPosition();
    // Follows the target (enabled) or stops (null: disabled). With a target the camera goes to
    // the target's position plus the default position and keeps that offset.
    void SetTarget(engine::GameObject* target);
    const engine::Vector3& DefaultPosition() const { return _defaultPosition; }
    const engine::Vector3& ClampedPosition() const { return _clampedPosition; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vector3 _clampedPosition{0.0f};
    engine::Transform* _transform = nullptr;  // this object's own transform
    engine::Vector3 _defaultPosition{0.0f};
};

}  // namespace Game
