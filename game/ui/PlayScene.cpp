/*
 * Puts together the contents of the "Game" scene and the confetti used on its screens. AddToGame
 * only registers things; the scene itself is made later, when the registered callback runs Build.
 * Build goes from the sun to the camera rig and then to the screens, because the victory confetti
 * needs both the rig to hang on and the screen controller to be stored in. Both confetti builders
 * end in the same four-colour burst and differ only in the object that carries it.
 */
#include "game/ui/PlayScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraController.h"
#include "game/levels/BloodyFactory.h"
#include "game/levels/HideNSeek.h"
#include "game/levels/LevelTemplates.h"
#include "game/flow/GameScenes.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UISingleLevel.h"

namespace PlayScene {

namespace {

// A burst of confetti in one colour, falling and spinning in front of the camera.
engine::ParticleSystem* Confetti(engine::GameObject& parent, const char* name, const engine::Color& color) {
    engine::GameObject* object = engine::CreateObject(name, &parent);
    engine::ParticleSettings s;
    s.playOnAwake = false;
    s.duration = 0.6f;
    s.rateOverTime = 0;
    // The bursts are the sole source of particles, as the steady rate is zero. Particles live at
    // least 1.6 s, so the first 36 are still there when 18 more come at 0.35 s: 54 together, under
    // the cap of 60. Raise the cap along with the counts.
    s.bursts = {{0.0f, 36}, {0.35f, 18}};
    s.startSpeed = engine::RangeFloat(7.0f, 11.0f);
    s.startSize = engine::RangeFloat(0.09f, 0.16f);
    s.startLifetime = engine::RangeFloat(1.6f, 2.4f);
    s.startRotation = engine::RangeFloat(0.0f, 360.0f);
    s.angularVelocity = engine::RangeFloat(-360.0f, 360.0f);
    s.startColor = color;
    s.colorOverLifetimeEnd = engine::Color(1, 1, 1, 0.2f);
    s.gravityModifier = 0.5f;
    s.drag = 0.8f;
    s.shape = engine::ParticleShape::Cone;
    s.coneAngle = 65.0f;
    s.shapeRadius = 1.2f;
    // Local space makes the pieces move along with their host, so a burst stays in view while the
    // camera glides.
    s.simulationSpace = engine::ParticleSpace::Local;
    s.maxParticles = 60;
    return object->AddComponent<engine::ParticleSystem>(s);
}

}  // namespace

// Falls back to the rig's own object when it has no game camera, so the caller gets a system
// either way.
engine::ParticleSystem* BuildConfetti(CameraController& rig, const char* name) {
    engine::Camera* camera = rig.GameCamera.Get();
    engine::GameObject& host = camera ? camera->gameObject() : rig.gameObject();
    return BuildConfettiOn(host, name, {0, -3.0f, 7.0f});
}

engine::ParticleSystem* BuildConfettiOn(engine::GameObject& host, const char* name, const engine::Vector3& localPosition) {
    engine::GameObject* root = engine::CreateObject(name, &host);
    root->transform.SetLocalPosition(localPosition);
    // The pink system stands for the whole burst; the other three are its siblings, reached
    // through the shared root.
    engine::ParticleSystem* first = Confetti(*root, "ConfettiPink", engine::Color::Hex(0xFF5FA2));
    Confetti(*root, "ConfettiYellow", engine::Color::Hex(0xFFD23F));
    Confetti(*root, "ConfettiMint", engine::Color::Hex(0x3DDC97));
    Confetti(*root, "ConfettiSky", engine::Color::Hex(0x4DA6FF));
    return first;
}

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

    // Without a screen controller there is neither a place for the confetti nor a scaler list for
    // the pause canvas, so both steps are skipped.
    GameUIController* screens = GameScreens::Build();
    if (screens) screens->eVictory = BuildConfetti(*rig, "VictoryConfetti");
    if (screens) PauseScreens::Build(screens->canvasScalers);
}

void AddToGame() {
    LevelTemplates::UseGameCharacters();
    LevelTemplates::UseAsLevelSource();
    LevelScreens::UseGameScreens();
    HideNSeek::RegisterMode();
    BloodyFactory::RegisterMode();
    GameScenes::AddToGame([](engine::Scene&) { Build(); });
}

}  // namespace PlayScene
