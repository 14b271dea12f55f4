/*
 * Moves the camera rig for the game modes, mostly by starting tweens that run on after the call
 * returns, and builds the rig and its mini-map camera. Motion is split over nested objects: the
 * rig takes position, angles and following, the shaker below it the wobble, and the game camera
 * below that the pitch, so they add up instead of overwriting each other. Build makes the
 * controller that BuildMiniMap needs, and AttachMiniMapCamTo has an effect only once the mini-map
 * follow script is set.
 */
#include "game/camera/CameraController.h"

#include <cmath>
#include <memory>

#include "engine/core/RunState.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/core/ActionExtentions.h"

using engine::Ease;
using engine::Tween;
using engine::Vector3;
namespace Tweens = engine::Tweens;

// The position and rotation tweens share one duration and delay, so the end of the rotation also
// marks the end of the move. The callback hangs on the rotation because that tween runs with
// onlyRotate as well. The angles copied are local ones, so the rig ends up facing as the
// placeholder does only if their parents are turned alike.
void CameraController::MoveAndRotateTo(engine::Transform& placeholder, float duration, float delay,
                                       Action<> callback, bool onlyRotate) {
    engine::Transform& rig = Rig();
    if (duration == 0.0f) {
        rig.SetPosition(placeholder.Position());
        rig.SetLocalEulerAngles(placeholder.LocalEulerAngles());
        return;
    }
    if (!onlyRotate) Tweens::Move(rig, placeholder.Position(), duration).SetEase(Ease::OutQuad).SetDelay(delay);
    Tweens::LocalRotate(rig, placeholder.LocalEulerAngles(), duration)
        .SetEase(Ease::OutQuad)
        .SetDelay(delay)
        .OnComplete([callback] { ActionExtentions::SafeInvoke(callback); });
}

void CameraController::AttachToTarget(engine::Transform& attachTarget, float duration, float delay,
                                      Action<> callback) {
    engine::Transform& rig = Rig();
    // Parenting comes first so that local zero means the target itself: if the target walks 2
    // metres during the tween, the rig still ends on it. A tween to a world position would end
    // where the target had been.
    rig.SetParent(&attachTarget, true);
    if (duration == 0.0f) {
        rig.SetPosition(attachTarget.Position());
        rig.SetLocalEulerAngles(Vector3(0.0f));
        return;
    }
    Tweens::LocalMove(rig, Vector3(0.0f), duration).SetEase(Ease::OutQuad).SetDelay(delay);
    Tweens::LocalRotate(rig, Vector3(0.0f), duration)
        .SetEase(Ease::OutQuad)
        .SetDelay(delay)
        .OnComplete([callback] { ActionExtentions::SafeInvoke(callback); });
}

void CameraController::DetachFromTarget() {
    engine::Transform& rig = Rig();
    // Tweens must end before the parent goes: one still running toward local zero would, without a
    // parent, pull the rig to the world's origin.
    Tweens::Kill(rig);
    if (rig.Parent()) rig.SetParent(nullptr, true);
}

void CameraController::CenterOnTarget(engine::Transform& target, Vector3Axis axis, const Vector3& offset,
                                      float duration, float delay, Action<> callback) {
    engine::Transform& rig = Rig();
    Vector3 aim = target.Position() + offset;
    if (duration == 0.0f) {
        rig.SetPosition(aim);
        return;
    }
    // Given to one tween per case, so XZ calls back once and not twice. The timed cases leave the
    // rig's height alone.
    auto done = [callback] { ActionExtentions::SafeInvoke(callback); };
    switch (axis) {
        case Vector3Axis::XZ:
            Tweens::MoveX(rig, aim.x, duration).SetEase(Ease::OutQuad).SetDelay(delay).OnComplete(done);
            Tweens::MoveZ(rig, aim.z, duration).SetEase(Ease::OutQuad).SetDelay(delay);
            break;
        case Vector3Axis::X:
            Tweens::MoveX(rig, aim.x, duration).SetEase(Ease::OutQuad).SetDelay(delay).OnComplete(done);
            break;
        default:
            // Other axes are not centred on; callers that chain on the callback use X or XZ.
            break;
    }
}

void CameraController::FollowTarget(engine::Transform* target, bool centerTarget) {
    TransformFollow* follow = followScript.Get();
    engine::Transform& rig = Rig();
    // Centring comes before the offset is measured below. With the rig at (3, 10, -8) and the
    // target at (5, 0, 0), the rig moves to (5, 10, -8) and the offset becomes (0, 10, -8), with
    // no sideways part.
    if (centerTarget && target) {
        Vector3 position = rig.Position();
        position.x = target->Position().x;
        rig.SetPosition(position);
    }
    if (!follow) {
        engine::Log::Warning("CameraController: no follow script, cannot follow");
        return;
    }
    follow->SetTarget(target);
    // With a null target the old offset stays as it was.
    if (target) follow->Offset = rig.Position() - target->Position();
}

void CameraController::SetFollowOffset(const Vector3& v, float duration) {
    TransformFollow* follow = followScript.Get();
    if (!follow) return;
    if (duration <= 0.0f) {
        follow->Offset = v;
        return;
    }
    if (!followScriptObject) followScriptObject = engine::CreateObject("FollowOffset", &gameObject());
    engine::Transform& carrier = followScriptObject->transform;
    // The tweens work on transforms, so this helper object's position stands in for the offset. It
    // starts at the present offset, which avoids a jump, and is set and read in world space, so
    // the rig it hangs under does not enter the value.
    carrier.SetPosition(follow->Offset);
    engine::Ref<engine::GameObject> carrierRef = followScriptObject;
    engine::Ref<TransformFollow> followRef = followScript;
    // The tween outlives this call, so each update checks that the helper and the follow script
    // still exist.
    Tweens::Move(carrier, v, duration).OnUpdate([carrierRef, followRef] {
        if (carrierRef && followRef) followRef->Offset = carrierRef->transform.Position();
    });
}

void CameraController::SetFollowAxis(Vector3Axis axis) {
    if (TransformFollow* follow = followScript.Get()) follow->FollowAxis = axis;
}

// Turns the rig and not the camera below it, so the angle comes on top of the pitch set in Build.
void CameraController::ChangeCameraAngle(const Vector3& v) { Tweens::LocalRotate(Rig(), v, 0.5f); }

void CameraController::Shake() {
    engine::Animator* animator = anim.Get();
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Play("Shake", 0, 0.0f);
}

void CameraController::AttachMiniMapCamTo(engine::Transform& target) {
    TransformFollow* follow = miniMapCamFollow.Get();
    if (!follow) return;
    engine::Transform& camera = follow->transform();
    Vector3 aim = target.Position();
    engine::Ref<TransformFollow> followRef = miniMapCamFollow;
    engine::Ref<engine::GameObject> targetRef = &target.gameObject();
    Tweens::MoveX(camera, aim.x, 0.2f);
    // The target is handed over only when the slide ends; both axes take 0.2 s, so either could
    // carry the callback. The target may be destroyed meanwhile, hence the check.
    Tweens::MoveZ(camera, aim.z, 0.2f).OnComplete([followRef, targetRef] {
        if (followRef && targetRef) followRef->SetTarget(&targetRef->transform);
    });
}

void CameraController::ChangeCameraColor(const engine::Color&) {}

namespace CameraRig {
namespace {

// A short, decaying wobble of the shaker bone; the same every time so that runs repeat.
constexpr float kShakeSeconds = 0.35f;

// Built once per run's context.
struct ShakeLibrary {
    std::shared_ptr<const engine::ClipLibrary> clips;
};

// Build passes on only the raw pointer, so the copy kept in the run state is what keeps the clips
// alive.
std::shared_ptr<const engine::ClipLibrary> ShakeClips() {
    std::shared_ptr<const engine::ClipLibrary>& library = engine::RunState::Get<ShakeLibrary>().clips;
    if (!library) library = [] {
        auto clips = std::make_shared<engine::ClipLibrary>();
        clips->Add(engine::AnimationClip("camera_shake", kShakeSeconds, false, [](engine::Pose& pose, float t) {
            // The squared fade takes the amplitude from 0.25 at the start to 0.0625 at half time
            // (0.175 s) and to 0 at the end, so the camera comes to rest without a jump.
            float fade = 1.0f - t / kShakeSeconds;
            float amplitude = 0.25f * fade * fade;
            // One turn per second, so the factors 23, 31 and 17 are wobbles per second. They
            // differ so that the axes do not swing in step.
            float phase = t * 2.0f * 3.14159265f;
            pose.Move(0, amplitude * std::sin(phase * 23.0f), amplitude * std::sin(phase * 31.0f + 1.3f),
                      amplitude * 0.5f * std::sin(phase * 17.0f + 0.7f));
        }));
        return clips;
    }();
    return library;
}

}  // namespace

CameraController* Build(const Settings& settings, engine::GameObject* parent) {
    engine::BuildBatch batch;
    engine::GameObject* rigObject = engine::CreateObject("CameraRig", parent);
    engine::GameObject* shaker = engine::CreateObject("Shaker", rigObject);
    engine::GameObject* cameraObject = engine::CreateObject("GameCamera", shaker);
    cameraObject->transform.SetLocalEulerAngles(Vector3(settings.pitch, 0.0f, 0.0f));
    engine::GameObject* tail = engine::CreateObject("Tail", cameraObject);
    // One unit behind the camera on its own axis, so it follows the pitch and the shake.
    tail->transform.SetLocalPosition(Vector3(0.0f, 0.0f, -1.0f));

    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = settings.fieldOfView;
    camera->backgroundColor = settings.background;
    camera->isMain = true;
    // The map markers above the characters are for the mini-map camera only.
    if (const int mapLayer = engine::LayerMask::NameToLayer("MiniMap"); mapLayer >= 0)
        camera->cullingMask &= ~engine::LayerMask::Of(mapLayer);

    // Hangs on the rig and not on the shaker, so the shake does not move it.
    engine::GameObject* uiObject = engine::CreateObject("UICamera", rigObject);
    auto* uiCamera = uiObject->AddComponent<engine::Camera>();
    uiCamera->orthographic = true;
    uiCamera->clear = engine::CameraClear::Nothing;
    uiCamera->cullingMask = 0;
    uiCamera->depth = 100.0f;

    auto* rig = rigObject->AddComponent<engine::Rig>();
    // The first bone added has index 0, the one the shake clip moves; a bone added before it would
    // take the shake instead.
    rig->AddBone("Shaker", shaker);
    auto* animator = rigObject->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::LoadAsset("anim/camera.json", ShakeClips().get()));

    auto* follow = rigObject->AddComponent<TransformFollow>();
    auto* controller = rigObject->AddComponent<CameraController>();
    controller->GameCamera = camera;
    controller->UICamera = uiCamera;
    controller->Tail = tail;
    controller->anim = animator;
    controller->followScript = follow;
    return controller;
}

engine::Camera* BuildMiniMap(CameraController& rig, int pixels, float halfSize, float height) {
    // Later calls return here, so their size and height arguments have no effect.
    if (TransformFollow* existing = rig.miniMapCamFollow.Get())
        if (engine::Camera* camera = existing->GetComponent<engine::Camera>()) return camera;
    // Beside the rig, never under it: the rig may sit in a character's eyes.
    engine::GameObject* object = engine::CreateObject("MiniMapCamera");
    Vector3 at = rig.transform().Position();
    object->transform.SetPosition({at.x, height, at.z});
    object->transform.SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = halfSize;
    camera->nearClip = 0.3f;
    // Reaches 2 units below height zero: at the default height of 10 the far plane lies 12 away,
    // at -2.
    camera->farClip = height + 2.0f;
    camera->depth = -10.0f;
    camera->backgroundColor = engine::Color::Hex(0x1B1C22);
    // The target is square, so the view is as wide as it is high: by default 20 metres across 256
    // pixels, about 13 pixels a metre.
    camera->targetTexture = engine::Texture::CreateRenderTarget(pixels, pixels);
    // A third of the frames: the map scrolls at 20 pictures a second at 60 frames, and the
    // frames between skip a whole pass over the level.
    camera->renderInterval = kMiniMapInterval;
    auto* follow = object->AddComponent<TransformFollow>();
    // Leaves y out, so the camera keeps its height, while the zero offset puts the target in the
    // middle of the map.
    follow->FollowAxis = Vector3Axis::XZ;
    follow->Offset = Vector3(0.0f);
    // Lets the next call find this camera. No target is set yet; AttachMiniMapCamTo does that.
    rig.miniMapCamFollow = follow;
    return camera;
}

}  // namespace CameraRig
