#include "game/ui/PlayScene.h"

#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraController.h"
#include "game/characters/CharacterTemplates.h"
#include "game/levels/HideNSeek.h"
#include "game/flow/GameScenes.h"
#include "game/ui/GameUIController.h"

namespace PlayScene {

void Build() {
    engine::GameObject* sun = engine::CreateObject("Sun");
    sun->transform.SetEulerAngles({50, -35, 0});
    sun->AddComponent<engine::Light>();

    CameraRig::Settings camera;
    camera.fieldOfView = 60.0f;
    CameraController* rig = CameraRig::Build(camera);
    // Where the rig waits until the level glides it to its ready placement.
    rig->transform().SetPosition({0, 14, -16});
    rig->transform().SetLocalEulerAngles({55, 0, 0});

    GameScreens::Build();
}

void AddToGame() {
    CharacterTemplates::Register();
    HideNSeek::RegisterMode();
    GameScenes::AddToGame([](engine::Scene&) { Build(); });
}

}  // namespace PlayScene
