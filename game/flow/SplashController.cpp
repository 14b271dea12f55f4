/*
 * Loads the play scene and changes the start-scene marker, so StageController::Awake stops
 * redirecting here.
 */
#include "game/flow/SplashController.h"

#include "engine/scene/Engine.h"
#include "game/flow/GlobalController.h"

void SplashController::Start() {
    if (engine::Engine* engine = engine::Engine::Current()) engine->Scenes().Load(sceneToLoad);
    GlobalController::StartSceneName = "Splash";
}
