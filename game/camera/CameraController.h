#pragma once
// The camera rig of the play scene: the game camera, the interface camera, the tail point that
// billboards face, a shake animation and two follow scripts (the rig's and the mini-map
// camera's). The game modes drive it with timed moves. Durations are seconds of game time;
// "ease-out" is the quadratic ease-out; a zero duration applies at once and skips the callback.
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/camera/TransformFollow.h"
#include "game/camera/Vector3Axis.h"
#include "game/core/Action.h"
#include "game/core/Singleton.h"

class CameraController : public Singleton<CameraController> {
public:
    // The camera that renders the level (may be empty).
    engine::Ref<engine::Camera> GameCamera;
    // The camera of the in-level interface's canvas (may be empty).
    engine::Ref<engine::Camera> UICamera;
    // The point that billboards turn to (may be empty).
    engine::Ref<engine::GameObject> Tail;
    float minOrthoSize = 8.0f;
    float minPerspectiveFOV = 35.0f;
    float maxPerspectiveFOV = 40.0f;
    // The rig's animator; its state "Shake" shakes the camera.
    engine::Ref<engine::Animator> anim;
    // Follows the rig's target.
    engine::Ref<TransformFollow> followScript;
    // Follows the mini-map camera's target; may be empty.
    engine::Ref<TransformFollow> miniMapCamFollow;
    // Made on first need by SetFollowOffset; carries the tweened follow offset.
    engine::Ref<engine::GameObject> followScriptObject;

    // Glides the rig to the placeholder's world position (unless onlyRotate) and local Euler
    // angles, ease-out, after `delay`; `callback` when the rotation ends. Duration 0: the rig
    // takes the placeholder's position and angles at once (also when onlyRotate).
    void MoveAndRotateTo(engine::Transform& placeholder, float duration, float delay, Action<> callback,
                         bool onlyRotate = false);
    // Makes the rig a child of attachTarget (world pose kept for now), then tweens its local
    // position and angles to zero, ease-out; `callback` when the rotation ends.
    void AttachToTarget(engine::Transform& attachTarget, float duration, float delay, Action<> callback);
    // Takes the rig off the target it was attached to, keeping where it is (the scene's root).
    void DetachFromTarget();
    // Duration 0: the rig moves to target + offset on all axes. Otherwise XZ tweens world x and
    // z, X tweens world x, ease-out; any other axis does nothing and never calls back. The
    // target's position is read once, now.
    void CenterOnTarget(engine::Transform& target, Vector3Axis axis, const engine::Vector3& offset, float duration,
                        float delay, Action<> callback);
    // Follows `target` (null stops) at the rig's present distance; centerTarget first puts the
    // rig's world x on the target's.
    void FollowTarget(engine::Transform* target, bool centerTarget);
    // Tweens the follow offset to v over `duration` (linear), or sets it at once.
    void SetFollowOffset(const engine::Vector3& v, float duration);
    void SetFollowAxis(Vector3Axis axis);
    // Tweens the rig's local Euler angles to v in 0.5 s (linear).
    void ChangeCameraAngle(const engine::Vector3& v);
    // Plays the rig animator's "Shake" state from the start.
    void Shake();
    // Slides the mini-map camera over the target's x and z in 0.2 s, then it follows the target.
    // Does nothing without a mini-map follow script.
    void AttachMiniMapCamTo(engine::Transform& target);
    // Kept for the interface's sake: the camera colour does not change.
    void ChangeCameraColor(const engine::Color& color);

private:
    engine::Transform& Rig() { return transform(); }
};

namespace CameraRig {

// Settings of the rig built by Build.
struct Settings {
    float fieldOfView = 40.0f;
    engine::Color background = engine::Color::Hex(0xBFE3F2);
    // Camera pitch in degrees (looking down), applied to the camera below the rig.
    float pitch = 0.0f;
};

// Builds the rig: "CameraRig" (CameraController, TransformFollow, Animator and Rig for the
// shake) > "Shaker" > "GameCamera" (the main camera) > "Tail"; and "UICamera", which draws
// nothing of the scene. Returns the controller.
CameraController* Build(const Settings& settings = {}, engine::GameObject* parent = nullptr);

// The mini-map camera of a rig: "MiniMapCamera", a top-down orthographic camera (north, +z, up)
// `height` metres over the floor that shows `halfSize` metres around its target and draws into
// its own square render target of `pixels`; it carries the rig's miniMapCamFollow (following x
// and z). Made on the first call (in the rig's scene, beside the rig), then the same camera is
// returned. It draws on one frame in kMiniMapInterval, its picture kept in between.
inline constexpr int kMiniMapInterval = 3;
engine::Camera* BuildMiniMap(CameraController& rig, int pixels = 256, float halfSize = 10.0f, float height = 10.0f);

}  // namespace CameraRig
