#pragma once
// Base of every figure on a level: its state, speed and velocity, the physics-step movement of
// the two simple movement set-ups (a character controller, or the player's own transform), the
// celebration, and the skin and headset on its model. HyperCharacter, Human and Brute build on it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/AnimationEventController.h"
#include "game/characters/CharAnimController.h"
#include "game/characters/CharacterLiveAssetController.h"
#include "game/characters/CharacterTypes.h"

class Character : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> HitPoint;
    CharacterState CurrentState = CharacterState::Idle;
    float MoveSpeed = 1;  // units per second
    engine::Vector3 CurrentVelocity{0, 0, 0};
    engine::Ref<engine::RigidBody> RigidRagdoll;
    CharacterType Type = CharacterType::AI;
    engine::Ref<engine::GameObject> ragdoll;

    engine::Vector3 moveDirection{0, 0, 0};
    // The player's moveDirection is a floor direction (the view from above), not one in the
    // character's own frame (first person).
    bool steerInWorld = false;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<CharAnimController> anim;
    std::vector<engine::Ref<AnimationEventController>> animEvents;
    engine::Ref<engine::ParticleSystem> eHit, ePunchHit;
    engine::Ref<CharacterLiveAssetController> clac;
    bool isOnGround = false;
    float rotationSpeed = 12;
    engine::Vector3 transformForward{0, 0, 1};
    float speedUpRatio = 1;
    engine::Vector2 viewAngle{0, 0};  // degrees: x wanted yaw, y wanted pitch
    float transformAngle = 0;
    float moveSpeed = 0;

    float MoveSpeedScale() const { return moveSpeedScale; }
    void SetMoveSpeedScale(float scale) { moveSpeedScale = scale; }
    // MoveSpeed x speedUpRatio x MoveSpeedScale.
    float EffectiveSpeed() const { return MoveSpeed * speedUpRatio * moveSpeedScale; }

    virtual void SetUp(bool withSkin);
    virtual void StartMoving();
    virtual void OnHit(float damage, bool withSfx);
    virtual void Celebrate();
    virtual void Die(const engine::Vector3& tossForce);

    void PlayAnimState(CharacterAnimationState state, float speed = 1, float normalizedTime = 0, int layer = 0);
    void LookAt(const engine::Transform& target);
    void LookAt(const engine::Vector3& targetPos);
    // Adds sqrt(height x -3 x gravity.y) to the vertical velocity.
    void Jump(float height);
    void SetSkin(int32_t id);
    void SetHeadset(int32_t id);
    bool IsDead() const { return CurrentState == CharacterState::Die; }

protected:
    virtual void OnAnimCallback(int32_t state);
    void OnEnable() override;
    void FixedUpdate() override;
    // The base physics step (HyperCharacter runs it first in its own step).
    void BaseStep();
    // Playing, or player of a finished stage: true when the stage controller says it is over.
    static bool StageIsOver();
    static float ViewRotateRatio();

private:
    void OnAnimEvent(int32_t state) { OnAnimCallback(state); }
    float moveSpeedScale = 1;
};
