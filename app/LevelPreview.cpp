/*
 * Builds a sun and a main camera, then attaches a behaviour that copies the live level's ready
 * placement onto that camera in each late update. The pose set while building holds only until
 * such a placement is found.
 */
#include "app/LevelPreview.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/levels/SingleLevel.h"

namespace {

// Puts its camera on the live level's camReady placement (or camStart with `start`).
class PreviewCamera : public engine::Behaviour {
protected:
    // Looks the level and its placement up again on each call, so a level that loads late or is
    // replaced is still followed. When a link in the chain is missing, the camera keeps its last
    // pose.
    void LateUpdate() override {
        LevelController* levels = LevelController::Instance();
        if (!levels || !levels->Level) return;
        engine::Transform* cameras = levels->Level->transform().Find("Cameras");
        engine::Transform* ready = cameras ? cameras->Find("camReady") : nullptr;
        if (ready) transform().SetPositionAndRotation(ready->Position(), ready->Rotation());
    }
};

}  // namespace

void BuildLevelPreview() {
    engine::GameObject* sun = engine::CreateObject("Sun");
    sun->transform.SetEulerAngles({50, -35, 0});
    sun->AddComponent<engine::Light>();
    engine::GameObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->transform.SetPosition({0, 16, -12});
    cameraObject->transform.SetEulerAngles({55, 0, 0});
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->fieldOfView = 60.0f;
    cameraObject->AddComponent<PreviewCamera>();
}
