/*
 * Narrows the seeker's hunt to what the killer's camera could show, and offers the chased human as
 * the point to look at.
 */
#include "game/bots/KillerBot.h"

#include "engine/render/Camera.h"
#include "game/bots/BotSenses.h"
#include "game/camera/CameraController.h"
#include "game/characters/Human.h"

bool KillerBot::Sees(const engine::Vector3& at, const Human& human) const {
    if (human.IsDead() || human.ShieldOn) return false;
    const engine::Vector3 hp = human.transform().Position();
    const float d = BotSenses::FlatDistance(at, hp);
    if (d > sightDistance || !BotSenses::ClearLine(at, hp)) return false;
    // Tested after the wall check, so even a human this close stays unseen behind a wall.
    if (d <= nearDistance) return true;
    const CameraController* rig = CameraController::Instance();
    const engine::Camera* camera = rig ? rig->GameCamera.Get() : nullptr;
    if (!camera) return true;
    const engine::Vector3 v = camera->WorldToViewportPoint(hp + engine::Vector3(0, 1.0f, 0));
    // Positive z means in front of the camera. The sides get a 5% margin, and height on screen is
    // not tested.
    return v.z > 0.0f && v.x >= -0.05f && v.x <= 1.05f;
}

bool KillerBot::LookAt(PlayerBot& bot, engine::Vector3& point) {
    const Human* human = Chased();
    HyperCharacter* killer = bot.Player();
    if (!human || !killer || human->IsDead()) return false;
    const engine::Vector3 hp = human->transform().Position();
    if (BotSenses::FlatDistance(killer->transform().Position(), hp) > faceDistance) return false;
    point = hp;
    return true;
}
