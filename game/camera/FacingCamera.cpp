#include "game/camera/FacingCamera.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/camera/CameraController.h"

namespace {
engine::GameObject* Tail() {
    CameraController* rig = CameraController::Instance();
    return rig ? rig->Tail.Get() : nullptr;
}
}  // namespace

void FacingCamera::Start() {
    if (!Tail()) engine::Log::Error("Camera Tail transform not assigned.");
}

void FacingCamera::LateUpdate() {
    engine::GameObject* tail = Tail();
    if (!tail) return;
    const engine::Vector3 toTail = tail->transform.Position() - transform().Position();
    if (glm::dot(toTail, toTail) < 1e-12f) return;  // on the point itself: no direction to face
    transform().SetForward(toTail);
}
