/*
 * Sets up a figure's events and looks, and moves it in the physics step. Callers steer by changing
 * moveDirection, viewAngle and CurrentState; BaseStep turns these into rotation and movement. It
 * has two separate paths: an enabled character controller moves by CurrentVelocity, otherwise the
 * player's transform is moved directly. Clip events reach the virtual OnAnimCallback through the
 * callbacks bound in SetUp, so subclasses only override that.
 */
#include "game/characters/Character.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/StageController.h"

using engine::Vector3;

void Character::SetUp(bool withSkin) {
    CurrentState = CharacterState::Idle;
    moveSpeedScale = 1;
    for (auto& events : animEvents)
        if (events) events->EventCallback = Action<int32_t>(this, &Character::OnAnimEvent);
    if (anim && anim->Animator()) anim->Animator()->KeepStateOnDisable = true;
    if (!withSkin) return;
    clac = GetComponent<CharacterLiveAssetController>();
    if (!clac) return;
    AssetController* assets = AssetController::Instance.Get();
    DataController* data = DataController::Instance.Get();
    if (assets && !assets->ListHeadsetItemData.empty()) {
        int32_t id = 0;
        // The player wears the saved choice, or ID 0 without a data controller; everyone else gets
        // the ID of a random list entry.
        if (Type == CharacterType::Player)
            id = data ? data->Data.HeadsetID : 0;
        else
            id = assets->ListHeadsetItemData[engine::Random::Range(0, static_cast<int>(assets->ListHeadsetItemData.size()))]->ID;
        clac->ChangeHeadset(id);
    }
    if (assets && !assets->ListSkinItemData.empty()) {
        int32_t id = 0;
        if (Type == CharacterType::Player)
            id = data ? data->Data.SkinID : 0;
        else
            id = assets->ListSkinItemData[engine::Random::Range(0, static_cast<int>(assets->ListSkinItemData.size()))]->ID;
        clac->ChangeSkin(id);
    }
}

void Character::OnEnable() {
    // Does nothing until clac has been found; after that, each enabling puts the currently saved
    // choice back on the player.
    if (Type != CharacterType::Player || !clac) return;
    if (DataController* data = DataController::Instance.Get()) {
        clac->ChangeHeadset(data->Data.HeadsetID);
        clac->ChangeSkin(data->Data.SkinID);
    }
}

void Character::StartMoving() { CurrentState = CharacterState::Move; }
void Character::OnHit(float /*damage*/, bool /*withSfx*/) {}
void Character::OnAnimCallback(int32_t /*state*/) {}

void Character::PlayAnimState(CharacterAnimationState state, float speed, float normalizedTime, int layer) {
    if (!anim) return;
    anim->SetEnabled(true);
    anim->PlayAnim(state, speed, normalizedTime, layer);
}

void Character::LookAt(const engine::Transform& target) { LookAt(target.Position()); }

void Character::LookAt(const Vector3& targetPos) {
    // Only the wish is stored, as a unit vector; the controller path of BaseStep does the turning
    // over several steps.
    moveDirection = engine::Vec3::Normalized(targetPos - transform().Position());
}

void Character::Jump(float height) {
    CurrentVelocity.y += std::sqrt(height * -3.0f * engine::Physics::Gravity().y);
}

void Character::SetSkin(int32_t id) {
    // Looked up on demand, as SetUp skips the lookup when called without a skin.
    if (!clac) clac = GetComponent<CharacterLiveAssetController>();
    if (clac) clac->ChangeSkin(id);
}

void Character::SetHeadset(int32_t id) {
    if (!clac) clac = GetComponent<CharacterLiveAssetController>();
    if (clac) clac->ChangeHeadset(id);
}

void Character::Celebrate() {
    // A pending trigger could otherwise break into the win clip.
    if (anim && anim->Animator() && !anim->CurrentTrigger.empty()) anim->Animator()->ResetTrigger(anim->CurrentTrigger);
    CurrentVelocity = Vector3(0.0f);
    CurrentState = CharacterState::Win;
    if (dialog) dialog->SetActive(false);
    // The random start point keeps several winners from moving in unison.
    PlayAnimState(CharacterAnimationState::Win, 1, engine::Random::Range(0.0f, 1.0f), 0);
}

// Only shuts down movement. CurrentState is left alone, so IsDead does not become true through
// this base version.
void Character::Die(const Vector3& /*tossForce*/) {
    if (controller) controller->SetEnabled(false);
    if (agent && agent->Enabled()) {
        agent->SetStopped(true);
        agent->SetEnabled(false);
    }
}

bool Character::StageIsOver() {
    StageController* stage = StageController::Instance.Get();
    return stage && stage->IsOver;
}

float Character::ViewRotateRatio() {
    StageController* stage = StageController::Instance.Get();
    return stage ? stage->ViewRotateRatio : 0.2f;
}

void Character::FixedUpdate() { BaseStep(); }

void Character::BaseStep() {
    const float dt = engine::Time::FixedDeltaTime();
    engine::Transform& t = transform();
    if (engine::CharacterController* cc = controller.Get(); cc && cc->Enabled()) {
        isOnGround = cc->IsGrounded();
        // Falling speed is dropped on the ground, or it would keep growing while standing.
        if (isOnGround && CurrentVelocity.y < 0) CurrentVelocity.y = 0;
        if (glm::length(moveDirection) > 0) {
            engine::Quaternion wanted = engine::Quat::LookRotation(moveDirection);
            engine::Quaternion current = t.Rotation();
            // A quaternion and its negative are the same rotation; flipping the sign makes the
            // blend take the shorter way round.
            if (glm::dot(current, wanted) < 0) wanted = -wanted;
            // At rotationSpeed 12 and a step of 0.02 s, 0.24 of the blend is covered per step. The
            // result is normalized because a linear blend shortens the quaternion.
            t.SetRotation(glm::normalize(glm::lerp(current, wanted, engine::Mathf::Clamp01(rotationSpeed * dt))));
        }
        if (CurrentState == CharacterState::Move) CurrentVelocity = t.Forward() * EffectiveSpeed();
        CurrentVelocity.y += engine::Physics::Gravity().y;
        cc->Move(CurrentVelocity * dt);
        return;
    }
    // Other types without an enabled controller are not moved here.
    if (Type != CharacterType::Player) return;
    float yaw = t.LocalEulerAngles().y;
    // Closes a share of the gap each step, the short way round: from 350 to 10 degrees at ratio
    // 0.2 the yaw becomes 354.
    transformAngle = engine::Mathf::LerpAngle(yaw, viewAngle.x, ViewRotateRatio());
    t.SetLocalEulerAngles({0, transformAngle, 0});
    if (CurrentState == CharacterState::Move) {
        transformForward = steerInWorld ? moveDirection : t.TransformDirection(moveDirection);
        moveSpeed = EffectiveSpeed();
        // The length of moveDirection counts here: a floor direction of length 0.5 moves at half
        // of EffectiveSpeed.
        t.SetPosition(t.Position() + transformForward * dt * moveSpeed);
    }
}
