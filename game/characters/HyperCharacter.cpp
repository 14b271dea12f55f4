/*
 * Moves, equips, damages and kills a character, with CurrentState deciding what may happen next.
 * An AI walks in a loop: MoveToPos sends the agent off, HyperStep notices the arrival, and
 * NextMove pauses before the next point. A player enters Move through HandleControl or
 * HandleGroundControl and leaves it through OnRelease. Blows start in the attacker's
 * OnAnimCallback, reach the target as GetHit or OnHit and can end in Die. SetUp has to come first,
 * as it chooses between agent and controller and hooks up the contact handlers.
 */
#include "game/characters/HyperCharacter.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Layers.h"
#include "engine/time/Time.h"
#include "game/characters/ParticleRecycler.h"
#include "game/characters/Pickup.h"
#include "game/flow/FlowRequests.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/characters/CharacterLevel.h"
#include "game/services/DeviceController.h"

using engine::Vector3;

namespace {
// Sets the layer on the object and, by recursion, on its whole subtree, because setting it on the
// root leaves the children as they were.
void SetLayerDeep(engine::GameObject& object, int layer) {
    object.layer = layer;
    for (engine::Transform* child : object.transform.Children()) SetLayerDeep(child->gameObject(), layer);
}
}  // namespace

// A level above this character in the scene wins over the loaded one. The cast gives null when the
// loaded level is of another kind, so callers have to test the result.
CharacterLevel* HyperCharacter::Level() const {
    if (CharacterLevel* own = GetComponentInParent<CharacterLevel>()) return own;
    if (LevelController::HasInstance() || engine::FindObjectOfType<LevelController>())
        if (LevelController* loader = LevelController::Instance()) return dynamic_cast<CharacterLevel*>(loader->Level.Get());
    return nullptr;
}

// An empty clip name means no sound, and so does a missing sound service.
void HyperCharacter::PlaySfx(const std::string& clip) {
    if (clip.empty()) return;
    if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(clip, 1, false, 1);
}

// Called once when a character enters Move, not for each footfall. The level gets the character
// along with the clip; without a level the clip is played plainly.
void HyperCharacter::StepSound() {
    if (CharacterLevel* level = Level())
        level->PlaySound(sfxStep, this);
    else
        PlaySfx(sfxStep);
}

void HyperCharacter::SetUp(bool withSkin) {
    Character::SetUp(withSkin);
    PlayAnimState(CharacterAnimationState::Idle, 1, engine::Random::Range(0.0f, 1.0f), 0);
    if (Type == CharacterType::AI && indicator) indicator->SetActive(false);
    // Agent and controller are never both enabled here, since each would move the body in its own
    // way. A mode whose component is missing logs an error and leaves the set-up early, so the
    // headset, skin, contact handlers and view angle below are not set.
    switch (MoveMode) {
        case ::MoveMode::NavMeshAgent:
            if (!agent) {
                engine::Log::Error("MoveMode is set to {} but agent is nulll.", ToString(MoveMode));
                return;
            }
            agent->SetEnabled(true);
            if (controller) controller->SetEnabled(false);
            // No destination is open yet. HyperStep reports an arrival only after MoveToPos has
            // set this to false.
            isPosUpdated = true;
            break;
        case ::MoveMode::None:
            if (agent) agent->SetEnabled(true);
            if (controller) controller->SetEnabled(false);
            break;
        case ::MoveMode::CharacterController:
            if (!controller) {
                engine::Log::Error("MoveMode is set to {} but controller is null.", ToString(MoveMode));
                return;
            }
            controller->SetEnabled(true);
            if (agent) agent->SetEnabled(false);
            break;
    }
    if (!presetHeadsets.empty())
        SetHeadset(presetHeadsets[engine::Random::Range(0, static_cast<int>(presetHeadsets.size()))]);
    if (!presetSkins.empty()) SetSkin(presetSkins[engine::Random::Range(0, static_cast<int>(presetSkins.size()))]);
    // Held once: a second set-up (the player's) must not handle each contact twice.
    if (HitBox* box = Box.Get()) {
        box->OnHit.Add(Action<engine::GameObject*, engine::GameObject*>(this, &HyperCharacter::BoxHit));
        box->OnExit.Add(Action<engine::GameObject*, engine::GameObject*>(this, &HyperCharacter::BoxExit));
    }
    const Vector3 euler = transform().LocalEulerAngles();
    // viewAngle holds the yaw in x and the pitch in y, the reverse of the Euler order. Starting
    // from the present rotation keeps the body from turning before any input.
    viewAngle = {euler.y, euler.x};
}

// The work sits in HyperStep so that a subclass with its own FixedUpdate, such as Human, can call
// it and then add its own steps.
void HyperCharacter::FixedUpdate() { HyperStep(); }

void HyperCharacter::HyperStep() {
    // Runs in every state, also when the character is stunned or dead; the checks below stop only
    // the steering.
    BaseStep();
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned ||
        CurrentState == CharacterState::Die)
        return;
    engine::NavAgent* a = agent.Get();
    if (CurrentState != CharacterState::Move) return;
    if (Type == CharacterType::AI && a && a->IsActiveAndEnabled()) {
        // Three things make an arrival: close enough, not yet reported, and no path still being
        // computed, as the remaining distance does not count until the path is there.
        if (a->RemainingDistance() <= a->stoppingDistance && !isPosUpdated && !a->PathPending()) {
            // Set before NextMove, so that one MoveToPos yields one arrival even if the agent
            // stays within its stopping distance for many steps.
            isPosUpdated = true;
            NextMove();
        }
    } else if (Type == CharacterType::Player && MoveMode == ::MoveMode::NavMeshAgent && a) {
        // The player's agent follows a point that keeps running ahead. With direction (1, 0, 0)
        // and moveRatio 2 it lies two metres along x from wherever the character is now.
        nextPos = transform().Position() + moveDirection * moveRatio;
        a->SetDestination(nextPos);
    }
}

// Takes the stick's direction and drops its strength: (3, 4) has length 5 and becomes (0.6, 0,
// 0.8), with the stick's y going to z.
void HyperCharacter::HandleControl(const engine::Vector2& movement) {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Attack ||
        CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || StageIsOver())
        return;
    const float length = glm::length(movement);
    // A centred stick has length zero, and dividing by it would fill the direction with NaN.
    const engine::Vector2 unit = length > 0 ? movement / length : engine::Vector2(0.0f);
    moveDirection = {unit.x, 0, unit.y};
    steerInWorld = false;
    EnterPlayerMove();
}

// Like HandleControl, but the direction is already in world space, which steerInWorld records.
// Height is dropped, so looking up or down does not slow the walk.
void HyperCharacter::HandleGroundControl(const Vector3& worldDirection) {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Attack ||
        CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || StageIsOver())
        return;
    const Vector3 flat{worldDirection.x, 0, worldDirection.z};
    const float length = glm::length(flat);
    moveDirection = length > 1e-6f ? flat / length : Vector3(0.0f);
    steerInWorld = true;
    // The body turns toward the walk (the physics step blends the yaw toward viewAngle.x).
    if (length > 1e-6f) viewAngle.x = std::atan2(flat.x, flat.z) * engine::Mathf::Rad2Deg;
    EnterPlayerMove();
}

void HyperCharacter::EnterPlayerMove() {
    if (CurrentState != CharacterState::Move) {
        // Only the state changes: the AI's own start (a human's run to a hiding spot, a
        // monster's roam) would send the agent off and drag the player away from the stick.
        Character::StartMoving();
        PlayAnimState(CharacterAnimationState::Run);
        StepSound();
    }
    // Done on each input, not only on the first, because OnRelease stops the agent and sets its
    // speed to 0, and because the speed may have changed in the meantime.
    if (engine::NavAgent* a = agent.Get(); a && a->IsActiveAndEnabled()) {
        a->SetStopped(false);
        if (anim && anim->Animator()) anim->Animator()->SetSpeed(MoveSpeedScale());
        a->speed = EffectiveSpeed();
    }
}

// Acts only in Move, so letting go of the stick cannot turn a stunned, dead or winning character
// idle.
void HyperCharacter::OnRelease() {
    if (CurrentState != CharacterState::Move) return;
    CurrentState = CharacterState::Idle;
    moveDirection = Vector3(0.0f);
    PlayAnimState(CharacterAnimationState::Idle);
    if (MoveMode == ::MoveMode::NavMeshAgent) {
        if (agent) {
            agent->SetStopped(true);
            // EndSpeedUp reads this zero as standing still and then leaves the speed alone.
            agent->speed = 0;
        }
    } else if (MoveMode == ::MoveMode::CharacterController) {
        CurrentVelocity = Vector3(0.0f);
    }
}

void HyperCharacter::HandleViewControl(const engine::Vector2& viewMovement) {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Attack ||
        CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || StageIsOver())
        return;
    // The yaw part is only stored here, for the physics step to turn the body; the pitch goes
    // straight to Vision.
    viewAngle += viewMovement * ViewRotateRatio();
    // The pitch is negated after clamping: with limits of -30 and 60, a viewAngle.y of 80 tilts
    // Vision to -60.
    if (engine::GameObject* v = Vision.Get())
        v->transform.SetLocalEulerAngles({-engine::Mathf::Clamp(viewAngle.y, viewAngleLimit.Min, viewAngleLimit.Max), 0, 0});
}

// Sends the agent to a point and enters Move if needed. It may be called again while walking: the
// destination changes, but the run animation and step sound do not restart.
void HyperCharacter::MoveToPos(const Vector3& v) {
    if (CurrentState == CharacterState::Stunned) return;
    if (engine::NavAgent* a = agent.Get(); a && a->IsActiveAndEnabled()) {
        a->SetDestination(v);
        a->SetStopped(false);
        if (anim && anim->Animator()) anim->Animator()->SetSpeed(MoveSpeedScale());
        a->speed = EffectiveSpeed();
        // Arms the arrival test in HyperStep; without it the character would reach the point and
        // never call NextMove.
        isPosUpdated = false;
    }
    if (CurrentState != CharacterState::Move) {
        // Named with its class to avoid the virtual call: Human's StartMoving leads through
        // MoveToRandomPos back to this method and would recurse without end.
        Character::StartMoving();
        PlayAnimState(CharacterAnimationState::Run);
        StepSound();
    }
}

// The default after an arrival: stand idle for a while, then walk on. Human replaces it with its
// own decision. Characters that do not move by agent have no arrivals to follow up.
void HyperCharacter::NextMove() {
    if (MoveMode != ::MoveMode::NavMeshAgent) return;
    if (agent) agent->SetStopped(true);
    CurrentState = CharacterState::Idle;
    PlayAnimState(CharacterAnimationState::Idle);
    StartCoroutine(CoNextMove());
}

engine::Routine HyperCharacter::CoNextMove() {
    co_await engine::WaitForSeconds(idleRange.RandomValue());
    // A character stunned during the pause stays put, since MoveToPos refuses the new point.
    MoveToRandomPos();
}

// Picks a point exactly moveRadius away in a random direction; an angle of 90 degrees gives an
// offset of (moveRadius, 0, 0).
void HyperCharacter::MoveToRandomPos() {
    const float theta = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    movePos = transform().Position() + Vector3(std::sin(theta), 0, std::cos(theta)) * moveRadius;
    MoveToPos(movePos);
}

void HyperCharacter::SpeedUp(float speedUp, float duration) {
    // Stops the timer of a boost still running, which would otherwise end the new one early. A
    // second boost replaces the first: with 5 seconds each, one taken at second 3 lasts until
    // second 8.
    if (speedUpRoutine) StopCoroutine(speedUpRoutine);
    speedUpRatio = speedUp;
    if (anim && anim->Animator()) anim->Animator()->SetSpeed(speedUp);
    if (engine::NavAgent* a = agent.Get(); a && a->IsActiveAndEnabled()) a->speed = EffectiveSpeed();
    speedUpRoutine = StartCoroutine(CoSpeedUp(duration));
}

engine::Routine HyperCharacter::CoSpeedUp(float duration) {
    co_await engine::WaitForSeconds(duration);
    // The handle is cleared before the boost ends, so that a later SpeedUp does not try to stop a
    // finished routine.
    speedUpRoutine = {};
    EndSpeedUp();
}

void HyperCharacter::EndSpeedUp() {
    if (CurrentState == CharacterState::Idle) PlayAnimState(CharacterAnimationState::Idle);
    else if (CurrentState == CharacterState::Move) PlayAnimState(CharacterAnimationState::Run);
    // The ratio goes back to 1 before EffectiveSpeed is asked for the new agent speed.
    speedUpRatio = 1;
    if (anim && anim->Animator()) anim->Animator()->SetSpeed(1);
    // A speed of 0 comes from OnRelease. Restoring it here would give a standing player its speed
    // back before the stick is touched.
    if (engine::NavAgent* a = agent.Get(); a && a->speed != 0) a->speed = EffectiveSpeed();
    if (eSpeedUp) eSpeedUp->SetActive(false);
}

// Turns the numbers sent by animations into actions, so that a blow lands at the matching moment
// of the movement. Case 1 kills outright through Strike, while case 3 takes AttackPower from the
// target's health. Unknown numbers are ignored.
void HyperCharacter::OnAnimCallback(int32_t state) {
    switch (state) {
        case 1: Strike(); break;
        case 2: CurrentState = CharacterState::Idle; break;
        case 3:
            if (HyperCharacter* t = target.Get()) t->OnHit(AttackPower, true);
            break;
        case 4:
            if (OnAttackFinishEvent) OnAttackFinishEvent();
            break;
        case 5:
            moveDirection = {0, -1, 0};
            Celebrate();
            break;
        case 25:
            if (OnSlap) OnSlap();
            if (eSlapHit && hand) {
                // The effect becomes a child of the hand and follows it. A ParticleRecycler on it
                // is preferred; otherwise the first particle system found is played.
                engine::GameObject* effect = engine::Instantiate(eSlapHit, hand.Get());
                effect->transform.SetLocalPosition(Vector3(0.0f));
                if (auto* recycler = effect->GetComponent<ParticleRecycler>()) recycler->Play();
                else if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
            }
            break;
        default: break;
    }
}

void HyperCharacter::Strike() {
    HyperCharacter* t = target.Get();
    if (!t) return;
    if (!t->IsDead()) {
        // The toss points from the attacker to the target with a fixed strength of 200: a target
        // at offset (3, 0, 4) is thrown with (120, 0, 160).
        Vector3 toward = engine::Vec3::Normalized(t->transform().Position() - transform().Position());
        t->GetHit(toward * 200.0f, true);
    }
    // Felt only when the player strikes, and also when the target had already died; without a
    // target the method has returned earlier.
    if (Type == CharacterType::Player) DeviceController::SelectionPulse();
}

// A deadly blow whatever the remaining health; only a shield or an earlier death stops it.
void HyperCharacter::GetHit(const Vector3& tossForce, bool showBlood) {
    if (IsDead() || ShieldOn) return;
    if (showBlood && eHit) eHit->Play();
    PlaySfx(sfxHit);
    Die(tossForce);
}

// An ordinary blow that wears down health. From 10, a hit of 4 leaves 6 and plays the flinch; a
// further hit of 6 reaches 0 and kills without any toss force.
void HyperCharacter::OnHit(float damage, bool withSfx) {
    if (IsDead() || ShieldOn) return;
    CurrentHP -= damage;
    // Listeners run after the health is lowered but before death is decided, so they can already
    // read the new value.
    if (OnHitEvent) OnHitEvent();
    if (ePunchHit) ePunchHit->Play();
    if (withSfx) PlaySfx(sfxHit);
    if (CurrentHP <= 0) {
        if (eHit) eHit->Play();
        Die(Vector3(0.0f));
    } else if (anim) {
        anim->PlayAnim(std::string("onhit01"), 1, 0, 0);
    }
}

// The single end for both kinds of blow. The check at the top keeps a second hit in the same
// moment from reporting the death twice.
void HyperCharacter::Die(const Vector3& tossForce) {
    if (IsDead()) return;
    Character::Die(tossForce);
    SetLayerDeep(gameObject(), engine::LayerMask::NameToLayer("DeathGround"));
    // Switches off the solid collider, so that the dead body no longer blocks others.
    SetNontriggerColliderActive(false);
    SetMiniMapIndicatorActive(false);
    CurrentState = CharacterState::Die;
    CurrentVelocity = Vector3(0.0f);
    Toss(tossForce, false);
    PlaySfx(sfxDie);
    if (Type == CharacterType::AI) {
        if (OnDeath.Count() > 0) OnDeath.Invoke(this);
        // The handlers are dropped after the call, so each one hears of this death once.
        OnDeath.RemoveAll();
    } else if (OnDeath.Count() > 0) {
        OnDeath.Invoke(this);
        OnDeath.RemoveAll();
    } else {
        // A player's death with no listener ends the stage as lost. Whoever adds an OnDeath
        // handler to the player takes over that decision.
        StartCoroutine(CoPlayerLost());
    }
}

engine::Routine HyperCharacter::CoPlayerLost() {
    co_await engine::WaitForSeconds(0.5f);
    // The stage is looked up after the wait, because it may have gone in that half second.
    if (StageController* stage = StageController::Instance.Get()) stage->End(false);
}

void HyperCharacter::Toss(const Vector3& force, bool withHitSfx) {
    if (withHitSfx) PlaySfx(sfxHit);
    // The animator has to be off, or it would go on posing the bones against the physics.
    if (anim) anim->DisableAnimator(true);
    CurrentVelocity = Vector3(0.0f);
    PlaySfx(sfxDie);
    StartCoroutine(CoToss(force));
}

// The force is taken by value on purpose: Strike passes a temporary, and a reference to it would
// dangle after the wait.
engine::Routine HyperCharacter::CoToss(Vector3 force) {
    co_await engine::WaitForSeconds(0.1f);
    if (engine::RigidBody* body = RigidRagdoll.Get()) {
        // Clears any speed gathered during the wait, so that the impulse alone decides the throw.
        body->SetVelocity(Vector3(0.0f));
        body->AddForce(force, engine::ForceMode::Impulse);
    }
}

void HyperCharacter::Revive() {
    if (controller) controller->SetEnabled(true);
}

// While ShieldOn is set, GetHit and OnHit return before doing anything. The timer calls
// DisableShield after shieldTime seconds.
void HyperCharacter::ActivateShieldOn(float shieldTime) {
    if (shield) shield->SetActive(true);
    ShieldOn = true;
    Invoke([this] { DisableShield(); }, shieldTime);
}

void HyperCharacter::DisableShield() {
    ShieldOn = false;
    if (shield) shield->SetActive(false);
}

// Replaces the whole list. Null entries are left out, and so is this character itself, recognised
// by its ID, so that it never chases itself.
void HyperCharacter::SetChaseTargets(const std::vector<HyperCharacter*>& list) {
    listFeedTargets.clear();
    for (HyperCharacter* c : list)
        if (c && c->ID != ID) listFeedTargets.emplace_back(c);
}

void HyperCharacter::CarryObject(engine::Transform& obj) {
    if (CurrentState == CharacterState::Idle && anim) anim->TriggerAnim("carry idle", 1);
    else if (CurrentState == CharacterState::Move && anim) anim->PlayAnim(std::string("bombrun01"), 1, 0, 0);
    if (CarryPoint) {
        // The object does not keep its world pose; the zero position and rotation then place it
        // exactly on the carry point. Without such a point only the animation changes.
        obj.SetParent(&CarryPoint->transform, false);
        obj.SetLocalPosition(Vector3(0.0f));
        obj.SetLocalRotation(engine::Quat::Identity);
    }
}

void HyperCharacter::TakeObject(engine::Transform& o) {
    // Without a hand the object stays where it is, under its present parent.
    if (!hand) return;
    o.SetParent(&hand->transform, false);
    o.SetLocalRotation(engine::Quat::Identity);
    o.SetLocalPosition(Vector3(0.0f));
}

void HyperCharacter::ThrowDown() {
    if (anim) anim->PlayAnim(std::string("throwdown01"), 1, 0, 0);
}

void HyperCharacter::Slap() {
    if (anim && anim->Animator()) anim->Animator()->SetTrigger("slap");
}

void HyperCharacter::DropWeapon() {
    engine::GameObject* weapon = currentWeapon.Get();
    if (!weapon) return;
    // Keeps the world pose, so the weapon falls from where it was held and no longer follows the
    // character.
    weapon->transform.SetParent(transform().Parent(), true);
    // A weapon that already has a rigid body keeps it, as a second one is not wanted.
    if (!weapon->GetComponent<engine::RigidBody>()) weapon->AddComponent<engine::RigidBody>();
}

// Switches the skins only. The object stays active, so a hidden human still moves, runs its steps
// and can be touched.
void HyperCharacter::SetVisibility(bool isVisible) {
    for (auto& r : skins)
        if (r) r->SetEnabled(isVisible);
}

void HyperCharacter::SetIndicatorActive(bool isActive) {
    if (indicator) indicator->SetActive(isActive);
}

void HyperCharacter::SetArmsActive(bool isActive) {
    if (arms) arms->SetActive(isActive);
}

void HyperCharacter::SetMapIndicatorColor(const engine::Color& color) {
    if (mapIndicator) mapIndicator->tint = color;
}

void HyperCharacter::SetMiniMapIndicatorColor(const engine::Color& color) {
    if (miniMapIndicator) miniMapIndicator->tint = color;
}

// Switches the marker's whole object, whereas the colour methods above change only its tint.
void HyperCharacter::SetMiniMapIndicatorActive(bool isActive) {
    if (miniMapIndicator) miniMapIndicator->gameObject().SetActive(isActive);
}

void HyperCharacter::ShowOffscreenIndicator(engine::GameObject& canvas) {
    if (!osiTemplate) return;
    engine::GameObject* made = engine::Instantiate(osiTemplate, &canvas);
    engine::OffscreenIndicator* indicatorBehaviour = made->GetComponentInChildren<engine::OffscreenIndicator>();
    if (!indicatorBehaviour) return;
    // Remembered so that HideOffscreenIndicator can find it again; a template without the
    // component leaves this unset.
    osi = indicatorBehaviour;
    indicatorBehaviour->Target = &gameObject();
}

void HyperCharacter::HideOffscreenIndicator() {
    // The indicator is only deactivated, not destroyed, and stays on the canvas.
    if (engine::OffscreenIndicator* o = osi.Get()) o->gameObject().SetActive(false);
}

// Affects the solid collider alone. The trigger behind Box is separate, so contacts can still be
// reported for a caged human.
void HyperCharacter::SetNontriggerColliderActive(bool isActive) {
    if (nontriggerCollider) nontriggerCollider->SetEnabled(isActive);
}

void HyperCharacter::OnBoxHit(engine::GameObject* /*character*/, engine::GameObject* other) {
    if (Type != CharacterType::Player || !other) return;
    // Nothing is collected while attacking, stunned, dead or celebrating. Human calls this version
    // first and then adds its rescue check.
    if (CurrentState != CharacterState::Idle && CurrentState != CharacterState::Move) return;
    // Boosts and coins (tagged so) hand themselves over.
    if (other->CompareTag("Boost") || other->CompareTag("Loot"))
        if (Pickup* pickup = other->GetComponentInParent<Pickup>()) pickup->CollectBy(*this);
}

// Leaving a contact means nothing by default; Human overrides this to start its footprints after a
// trap.
void HyperCharacter::OnBoxExit(engine::GameObject* /*character*/, engine::GameObject* /*other*/) {}
