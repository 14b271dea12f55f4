#pragma once
// The game's two scenes. "Splash" holds the app-wide object (DontDestroyController,
// GlobalController and the service controllers) and the SplashController; "Game" holds, in this
// order, the catalogue (AssetController), the saved data (DataController), the stage flow
// (StageController) and the level loader (LevelController), then whatever other parts add.
#include <functional>

#include "engine/scene/Engine.h"

namespace GameScenes {
using Part = std::function<void(engine::Scene&)>;
// Registers "Splash" and "Game" with the engine.
void Register(engine::Engine& engine);
// Adds behaviours to the app-wide object before GlobalController (the service controllers).
void AddToApp(std::function<void(engine::GameObject& app)> part);
// Adds objects to a scene after the flow's own (the interface, the camera).
void AddToSplash(Part part);
void AddToGame(Part part);
// Forgets the parts added (tests).
void ClearParts();
}  // namespace GameScenes
