#include "game/camera/MoveOnMouse.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"

namespace {

// Where the pointer is on the screen: the first pressed pointer, else the first known one (the
// mouse); false when there is none.
bool PointerPosition(engine::Vector2& position) {
    const auto& pointers = engine::InputSystem::Current().Pointers();
    const engine::PointerState* chosen = nullptr;
    for (const engine::PointerState& pointer : pointers)
        if (pointer.pressed) {
            chosen = &pointer;
            break;
        }
    if (!chosen && !pointers.empty()) chosen = &pointers.front();
    if (!chosen) return false;
    position = chosen->position;
    return true;
}

}  // namespace

// movePos starts where the object is, so that updates before the pointer has met the plane move nothing.
void MoveOnMouse::Start() { lastPos = movePos = transform().Position(); }

void MoveOnMouse::Update() {
    if (IsAuto) UpdateMovePos(transform().Position(), true);
}

void MoveOnMouse::UpdateMovePos(const engine::Vector3& inPoint, bool withEase) {
    plane = engine::Plane(engine::Vector3(0.0f, 1.0f, 0.0f), inPoint);
    CameraController* rig = CameraController::Instance();
    engine::Camera* camera = rig ? rig->GameCamera.Get() : nullptr;
    engine::Vector2 screen;
    if (camera && PointerPosition(screen)) {
        ray = camera->ScreenPointToRay(screen);
        if (plane.Raycast(ray, distance)) movePos = ray.GetPoint(distance);
    }
    delta = movePos - lastPos;
    if (withEase) {
        const engine::Vector3 position = transform().Position();
        nextPos = position + delta;
        transform().SetPosition(position + (nextPos - position) * std::clamp(moveEase, 0.0f, 1.0f));
    }
    lastPos = movePos;
}
