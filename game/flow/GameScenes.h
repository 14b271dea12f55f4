#pragma once
// The game's two scenes. "Splash" holds the app-wide object (DontDestroyController,
// GlobalController and the service controllers) and the SplashController; "Game" holds, in this
// order, the catalogue (AssetController), the saved data (DataController), the stage flow
// (StageController) and the level loader (LevelController), then whatever other parts add.
#include <functional>

#include "engine/scene/Engine.h"

namespace GameScenes {
// The game's physics layers ("Default" is layer 0): what vision sees, dead characters, and the
// authoring layers.
namespace Layers {
inline constexpr int Victim = 8;
inline constexpr int DeathGround = 9;
inline constexpr int Obstacle = 10;
inline constexpr int DisabledGround = 11;
inline constexpr int PathPoint = 12;
// Map and mini-map markers of the characters (drawn only by cameras that include the layer).
inline constexpr int MiniMap = 13;
}  // namespace Layers
// Names the game's physics layers in the engine's layer table (Register does it too).
void RegisterLayers(engine::Engine& engine);
using Part = std::function<void(engine::Scene&)>;
// Registers "Splash" and "Game" with the engine, and starts the app-wide state over
// (GlobalController::ResetStatics): one engine is one run of the program.
void Register(engine::Engine& engine);
// Adds behaviours to the app-wide object before GlobalController (the service controllers).
void AddToApp(std::function<void(engine::GameObject& app)> part);
// Adds objects to a scene after the flow's own (the interface, the camera).
void AddToSplash(Part part);
void AddToGame(Part part);
// Forgets the parts added (tests).
void ClearParts();
}  // namespace GameScenes
