#pragma once
// The character class the levels place (every Human and Brute is one): movement modes, the
// player's joystick and view control, walking to a point through its navigation agent, the
// arrival test and idle-then-wander loop, the timed boost; hits, death and the ragdoll toss,
// the shield, the pick-ups its hit box collects, carried objects and its on-screen markers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/OffscreenIndicator.h"
#include "game/characters/Character.h"
#include "game/characters/CircleFOV.h"
#include "game/characters/FOV.h"
#include "game/characters/HitBox.h"
#include "game/core/Action.h"
#include "game/core/OneListener.h"
#include "game/core/Ranged.h"

class CharacterLevel;

class HyperCharacter : public Character {
public:
    Action<> OnSlap;
    engine::Template eSlapHit;
    engine::Ref<engine::GameObject> indicator;
    engine::Ref<engine::GameObject> eSpeedUp;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> arms;
    engine::Ref<engine::GameObject> CarryPoint;
    std::string sfxDie, sfxHit, sfxStep, sfxTrapMud;  // clip names; empty: silent
    engine::Ref<engine::MeshRenderer> mapIndicator;
    std::vector<engine::Ref<engine::MeshRenderer>> skins;
    int32_t ID = 0;
    ::MoveMode MoveMode = ::MoveMode::NavMeshAgent;
    engine::Ref<HyperCharacter> target;
    float attackRange = 1;
    float hitBoxRadius = 2;
    engine::Ref<engine::GameObject> shield;
    engine::Ref<FOV> fov;
    engine::Ref<CircleFOV> circleFOV;
    engine::Ref<engine::Collider> nontriggerCollider;
    Ranged::rfloat viewAngleLimit{-30.0f, 60.0f};
    engine::Ref<engine::MeshRenderer> miniMapIndicator;
    engine::Ref<engine::GameObject> Vision;
    engine::Ref<engine::GameObject> TorchLight;
    engine::Ref<HitBox> Box;
    CharacterRole Role = CharacterRole::None;
    float CurrentHP = 0, TotalHP = 0;
    float AttackPower = 1;
    engine::Template osiTemplate;
    std::vector<int32_t> presetSkins, presetHeadsets;
    Ranged::rfloat aiRefreshInterval{0.2f, 0.4f};
    float lastAIRefreshTime = 0;
    engine::Ref<engine::OffscreenIndicator> osi;
    engine::Ref<engine::GameObject> currentWeapon;
    OneListener<HyperCharacter*> OnDeath;
    bool RelyingOnSafeZone = false;
    bool ShieldOn = false;
    Action<> OnHitEvent, OnAttackFinishEvent;
    std::vector<engine::Ref<HyperCharacter>> listFeedTargets;
    float moveRatio = 1;
    engine::Vector3 nextPos{0, 0, 0};
    bool isPosUpdated = false;  // arrival latch
    engine::RoutineId speedUpRoutine;
    Ranged::rfloat idleRange{0.2f, 2.0f};
    float moveRadius = 5;
    engine::Vector3 movePos{0, 0, 0};

    void SetUp(bool withSkin) override;
    void OnHit(float damage, bool withSfx) override;
    void Die(const engine::Vector3& tossForce) override;
    virtual void DropWeapon();
    virtual void NextMove();
    virtual void Stop() {}

    // The joystick's unit direction taken in the character's own frame (first person: the
    // view's forward is the stick's up).
    void HandleControl(const engine::Vector2& movement);
    // The joystick turned onto the floor by the view (seen from above): the character walks
    // along `worldDirection` (any length; zero stands still) and turns to face it. Refused in
    // the same states as HandleControl.
    void HandleGroundControl(const engine::Vector3& worldDirection);
    void OnRelease();
    void HandleViewControl(const engine::Vector2& viewMovement);
    void SpeedUp(float speedUp, float duration);
    void EndSpeedUp();

    void GetHit(const engine::Vector3& tossForce, bool showBlood);
    void Toss(const engine::Vector3& force, bool withHitSfx);
    void Revive();
    void ActivateShieldOn(float shieldTime);
    void SetAttackTarget(HyperCharacter* c) { target = c; }
    void SetChaseTargets(const std::vector<HyperCharacter*>& list);
    void AddFeedTarget(HyperCharacter* c) { listFeedTargets.emplace_back(c); }
    void CarryObject(engine::Transform& obj);
    void TakeObject(engine::Transform& o);
    void ThrowDown();
    void Slap();
    void JumpTo(const engine::Vector3& /*pos*/, const Action<>& /*callback*/) {}
    void SetVisibility(bool isVisible);
    void SetIndicatorActive(bool isActive);
    void SetArmsActive(bool isActive);
    void SetMapIndicatorColor(const engine::Color& color);
    void SetMiniMapIndicatorColor(const engine::Color& color);
    void SetMiniMapIndicatorActive(bool isActive);
    // Makes an indicator from osiTemplate under the canvas, aimed at this character.
    void ShowOffscreenIndicator(engine::GameObject& canvas);
    void HideOffscreenIndicator();
    void SetNontriggerColliderActive(bool isActive);

    // The level the character plays on: the level it sits in, else the loader's live level.
    CharacterLevel* Level() const;

protected:
    // The joystick's shared part: the first push starts the run, the agent takes the speed.
    void EnterPlayerMove();
    void OnAnimCallback(int32_t state) override;
    void FixedUpdate() override;
    // The step of this class (base step, arrival test, player agent steering).
    void HyperStep();
    virtual void OnBoxExit(engine::GameObject* character, engine::GameObject* other);
    virtual void OnBoxHit(engine::GameObject* character, engine::GameObject* other);
    virtual void MoveToRandomPos();
    virtual void MoveToPos(const engine::Vector3& v);
    // Plays a clip by name through the sound controller (nothing for an empty name).
    static void PlaySfx(const std::string& clip);
    void StepSound();
    void Strike();

private:
    engine::Routine CoNextMove();
    engine::Routine CoSpeedUp(float duration);
    engine::Routine CoToss(engine::Vector3 force);
    engine::Routine CoPlayerLost();
    void DisableShield();
    void BoxHit(engine::GameObject* a, engine::GameObject* b) { OnBoxHit(a, b); }
    void BoxExit(engine::GameObject* a, engine::GameObject* b) { OnBoxExit(a, b); }
};
