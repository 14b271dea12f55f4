#pragma once
// What the play scene holds besides the flow's controllers: the sun, the camera rig and the
// screens. PlayScene::AddToGame registers them with the "Game" scene.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class ParticleSystem;
}
class CameraController;

namespace PlayScene {

// Registers the character templates and the two game modes, and adds the sun, the camera
// rig and the screens to every load of the "Game" scene.
void AddToGame();
// Builds them into the scene being built now.
void Build();
// A four-colour confetti burst (sibling systems under one object named `name`) shot up in front
// of the rig's game camera; returns the first colour's system. Not playing until asked.
engine::ParticleSystem* BuildConfetti(CameraController& rig, const char* name);
// The same burst under any object, at a local position.
engine::ParticleSystem* BuildConfettiOn(engine::GameObject& host, const char* name, const engine::Vector3& localPosition);

}  // namespace PlayScene
