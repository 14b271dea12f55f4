#pragma once
// What the play scene holds besides the flow's controllers: the sun, the camera rig and the
// screens. PlayScene::AddToGame registers them with the "Game" scene.
namespace PlayScene {

// Registers the character templates and the hide-and-seek mode, and adds the sun, the camera
// rig and the screens to every load of the "Game" scene.
void AddToGame();
// Builds them into the scene being built now.
void Build();

}  // namespace PlayScene
