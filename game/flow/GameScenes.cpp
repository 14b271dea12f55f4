#include "game/flow/GameScenes.h"

#include <vector>

#include "engine/core/Registry.h"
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
// The parts the program adds, kept in the run's registry: a test's context starts from the
// program's parts, and what it adds is gone when it ends. An entry is replaced, never changed.
struct AddedParts {
    std::vector<std::function<void(engine::GameObject&)>> app;
    std::vector<Part> splash;
    std::vector<Part> game;
};
AddedParts Added() {
    std::shared_ptr<const AddedParts> parts = engine::Registry::Find<AddedParts>();
    return parts ? *parts : AddedParts{};
}
}  // namespace

void AddToApp(std::function<void(engine::GameObject&)> part) {
    AddedParts parts = Added();
    parts.app.push_back(std::move(part));
    engine::Registry::Set(std::move(parts));
}
void AddToSplash(Part part) {
    AddedParts parts = Added();
    parts.splash.push_back(std::move(part));
    engine::Registry::Set(std::move(parts));
}
void AddToGame(Part part) {
    AddedParts parts = Added();
    parts.game.push_back(std::move(part));
    engine::Registry::Set(std::move(parts));
}
void ClearParts() { engine::Registry::Clear<AddedParts>(); }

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
        // The parts as they are when the scene is built (a part may add parts).
        const AddedParts parts = Added();
        for (const auto& part : parts.app) part(*app);
        app->AddComponent<GlobalController>();
        for (const Part& part : parts.splash) part(scene);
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
        for (const Part& part : Added().game) part(scene);
    });
}

}  // namespace GameScenes
