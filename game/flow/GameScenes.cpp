#include "game/flow/GameScenes.h"

#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/core/Constants.h"
#include "game/flow/GameSettings.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/DontDestroyController.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/SplashController.h"
#include "game/flow/StageController.h"

namespace GameScenes {
namespace {
std::vector<Part>& SplashParts() {
    static std::vector<Part> parts;
    return parts;
}
std::vector<std::function<void(engine::GameObject&)>>& AppParts() {
    static std::vector<std::function<void(engine::GameObject&)>> parts;
    return parts;
}
std::vector<Part>& GameParts() {
    static std::vector<Part> parts;
    return parts;
}
}  // namespace

void AddToApp(std::function<void(engine::GameObject&)> part) { AppParts().push_back(std::move(part)); }
void AddToSplash(Part part) { SplashParts().push_back(std::move(part)); }
void AddToGame(Part part) { GameParts().push_back(std::move(part)); }
void ClearParts() {
    AppParts().clear();
    SplashParts().clear();
    GameParts().clear();
}

void RegisterLayers(engine::Engine& engine) {
    engine::LayerTable& layers = engine.System<engine::PhysicsWorld>().Layers();
    layers.SetName(Layers::Victim, "Victim");
    layers.SetName(Layers::DeathGround, "DeathGround");
    layers.SetName(Layers::Obstacle, Constants::Layer::Obstacle);
    layers.SetName(Layers::DisabledGround, Constants::Layer::DisabledGround);
    layers.SetName(Layers::PathPoint, Constants::Layer::PathPoint);
    layers.SetName(Layers::MiniMap, "MiniMap");
}

void Register(engine::Engine& engine) {
    // A new engine is a new run of the program: the app-wide state starts over here, in one place.
    GlobalController::ResetStatics();
    RegisterLayers(engine);
    engine.Scenes().Register("Splash", [](engine::Scene& scene) {
        engine::GameObject* app = engine::CreateObject("App");
        app->AddComponent<DontDestroyController>();
        for (const auto& part : AppParts()) part(*app);
        app->AddComponent<GlobalController>();
        for (const Part& part : SplashParts()) part(scene);
        engine::CreateObject("Splash")->AddComponent<SplashController>();
    });
    engine.Scenes().Register("Game", [](engine::Scene& scene) {
        engine::CreateObject("Catalogue")->AddComponent<AssetController>();
        engine::CreateObject("Data")->AddComponent<DataController>();
        // Awake hooks run once the whole scene is built, in this order.
        StageController* stage = engine::CreateObject("Stage")->AddComponent<StageController>();
        LevelController* loader = engine::CreateObject("Levels")->AddComponent<LevelController>();
        stage->levelLimit = loader->GetLevelsCount();
        stage->useSavedLevel = true;
        if (int32_t start = GameSettings::Current().StartLevel; start > 0) {
            // A run asked for a level: the run's own level number chooses, starting there.
            stage->useSavedLevel = false;
            if (GlobalController::CurrentLevelIndex <= 0) GlobalController::CurrentLevelIndex = start;
        }
        stage->noStartScreen = false;
        for (const Part& part : GameParts()) part(scene);
    });
}

}  // namespace GameScenes
