/*
 * Runs a hiding human: an AI one runs to a spot, pauses, wanders on and changes its destination
 * when the monster nears it. Arrival is noticed in HyperStep, which calls NextMove, and CoDecide
 * then chooses the next step. CurrentState ties the parts together: GetCaught sets Stunned, which
 * blocks movement until GetRescued sets Idle again. Trap contacts only fill a timer, and the
 * physics step turns that timer into footprints.
 */
#include "game/characters/Human.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterLevel.h"

using engine::Vector3;

namespace {
// True only for a seeking player in a level that hides humans. Without a level or a player the
// answer is false, so humans stay visible.
bool IsHideNSeekWithSeekingPlayer(CharacterLevel* level) {
    if (!level || !level->HidesHumansFromSeeker()) return false;
    HyperCharacter* player = level->Player.Get();
    return player && player->Role != CharacterRole::Hide;
}
}  // namespace

void Human::SetUp(bool withSkin) {
    HyperCharacter::SetUp(withSkin);
    // The prints hang where they are dropped (under this human's parent), and each one's collider
    // enters the physics world once now: dropping a print in play then reuses the world's record
    // of it rather than making one in the frame.
    std::vector<engine::GameObject*> warmed;
    // Prints already active are left alone. The rest are all switched on first and switched off in
    // a second pass.
    for (const auto& ref : footprints) {
        engine::GameObject* print = ref.Get();
        if (!print || print->ActiveSelf()) continue;
        print->transform.SetParent(transform().Parent(), true);
        print->SetActive(true);
        warmed.push_back(print);
    }
    for (engine::GameObject* print : warmed) print->SetActive(false);
    // In world space the emitted prints stay on the ground instead of moving along with the human.
    if (engine::ParticleSystem* prints = eFootprint.Get()) {
        prints->settings.simulationSpace = engine::ParticleSpace::World;
    }
}

// Hide is registered before the run starts, so that the first arrival calls it. CoDecide removes
// it afterwards, and a rescue registers it again through this method.
void Human::StartMoving() {
    OnMoveComplete.Add(Action<>(this, &Human::Hide));
    MoveToRandomPos();
}

// Each axis has its own radius, so the spot is not on a circle. With an angle of 45 degrees, r1 =
// 3 and r2 = 8 the offset is about (2.1, 0, 5.7), some 6 metres away.
void Human::MoveToRandomPos() {
    moveAngle = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    const float r1 = hideRadius.RandomValue();
    const float r2 = hideRadius.RandomValue();
    movePos = transform().Position() + Vector3(std::sin(moveAngle) * r1, 0, std::cos(moveAngle) * r2);
    MoveToPos(movePos);
}

void Human::Hide() {
    if (IsHideNSeekWithSeekingPlayer(Level())) SetVisibility(false);
}

void Human::MoveToPos(const Vector3& v) {
    // Checked before the base call, because that call sets Move and the effect would then never
    // count as a fresh start.
    if (CurrentState != CharacterState::Move && eStep) eStep->Play();
    HyperCharacter::MoveToPos(v);
}

void Human::NextMove() { StartCoroutine(CoDecide()); }

// Decides what follows an arrival: tell the listeners, rest for a random time, then walk
// moveRadius metres in a random direction.
engine::Routine Human::CoDecide() {
    if (CurrentState == CharacterState::Stunned || StageIsOver()) co_return;
    if (OnMoveComplete.Count() > 0) OnMoveComplete.Invoke();
    // Hide belongs to the first arrival only; the later wandering steps must not repeat it.
    OnMoveComplete.Remove(Action<>(this, &Human::Hide));
    if (agent) agent->SetStopped(true);
    CurrentState = CharacterState::Idle;
    PlayAnimState(CharacterAnimationState::Idle);
    co_await engine::WaitForSeconds(idleRange.RandomValue());
    // The state is tested again because the human may have been caught, or the round won, during
    // the pause.
    if (Role != CharacterRole::Hide || CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned ||
        CurrentState == CharacterState::Die)
        co_return;
    moveAngle = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    movePos = transform().Position() + Vector3(std::sin(moveAngle), 0, std::cos(moveAngle)) * moveRadius;
    MoveToPos(movePos);
}

void Human::FixedUpdate() {
    HyperStep();
    FlightTest();
    if (engine::ParticleSystem* prints = eFootprint.Get()) {
        const float yaw = transform().LocalEulerAngles().y;
        // Turns new prints with the human: a yaw of 30 degrees gives a start rotation of 60.
        prints->settings.startRotation = engine::RangeFloat(90.0f - yaw);
    }
    DropFootprints();
}

// Gives up a destination that the first monster in the list is approaching. The distance is
// measured from movePos, where the human is going, not from where it stands.
void Human::FlightTest() {
    if (Role != CharacterRole::Hide || CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned ||
        CurrentState == CharacterState::Die)
        return;
    const float now = engine::Time::GameTime();
    // The interval is drawn anew in each step, and its start moves only when the human turns away.
    // Once it has passed, the test below therefore runs on every step until the next change of
    // course.
    if (!(now > lastAIRefreshTime + aiRefreshInterval.RandomValue())) return;
    CharacterLevel* level = Level();
    if (!level || level->ListBruteMaulers.empty() || !level->ListBruteMaulers.front()) return;
    Brute* brute = level->ListBruteMaulers.front().Get();
    distanceToBrute = engine::Vec3::Distance(movePos, brute->transform().Position());
    // Both conditions are needed: with a limit of 4, a monster at 3.5 after 3.8 is closing in and
    // triggers a new course, while 3.5 after 3.2 means it is leaving.
    if (Type == CharacterType::AI && distanceToBrute < minDistanceToBrute && distanceToBrute < previousDistanceToBrute) {
        moveAngle = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
        movePos = transform().Position() + Vector3(std::sin(moveAngle), 0, std::cos(moveAngle)) * moveRadius;
        MoveToPos(movePos);
        lastAIRefreshTime = now;
    }
    previousDistanceToBrute = distanceToBrute;
}

void Human::DropFootprints() {
    if (footprints.empty()) return;
    // printAge runs parallel to footprints, so a change in the pool's size starts all ages at
    // zero.
    if (printAge.size() != footprints.size()) printAge.assign(footprints.size(), 0.0f);
    const float dt = engine::Time::FixedDeltaTime();
    // Ageing comes before the timer check below, so prints still expire after the human has
    // stopped leaving new ones.
    for (size_t i = 0; i < footprints.size(); ++i) {
        engine::GameObject* print = footprints[i].Get();
        if (!print || !print->ActiveSelf()) continue;
        printAge[i] += dt;
        if (printAge[i] >= footprintLifetime) print->SetActive(false);
    }
    if (footprintLeft <= 0) return;
    footprintLeft -= dt;
    const Vector3 here = transform().Position();
    if (engine::Vec3::Distance(here, lastPrint) < footprintSpacing) return;
    lastPrint = here;
    engine::GameObject* print = footprints[nextPrint].Get();
    printAge[nextPrint] = 0;
    // The pool is used as a ring, so when it is full the oldest print is moved. The index advances
    // before the null test, or one lost print would block the ring for good.
    nextPrint = (nextPrint + 1) % static_cast<int>(footprints.size());
    if (!print) return;
    // Prints stay where they were left, not under the walking human.
    print->transform.SetParent(transform().Parent(), true);
    print->transform.SetPosition({here.x, 0.02f, here.z});
    print->transform.SetRotation(engine::Quat::Euler(0, transform().EulerAngles().y, 0));
    print->SetActive(true);
}

// The listeners are told first and still see the state from before the catch. Stunned then makes
// HyperStep skip its movement part and MoveToPos refuse new destinations.
void Human::GetCaught(HyperCharacter* c) {
    if (OnGetCaught.Count() > 0) OnGetCaught.Invoke(this);
    CurrentState = CharacterState::Stunned;
    PlayAnimState(CharacterAnimationState::Scare);
    if (c && c->Type == CharacterType::Player) PlaySfx(sfxCaught);
    CurrentVelocity = Vector3(0.0f);
    if (agent && agent->IsActiveAndEnabled()) agent->SetStopped(true);
    if (cage) cage->SetActive(true);
    // Undoes Hide, so that the caught human can be seen in its cage.
    SetVisibility(true);
    if (eCageSmoke) eCageSmoke->Play();
    SetNontriggerColliderActive(false);
}

void Human::GetRescued() {
    if (eRescue) eRescue->Play();
    if (CharAnimController* model = anim.Get()) {
        // The freed human hops once: the model goes up and comes back down (a hop in progress
        // finishes first, so that it lands where it started).
        engine::Transform& body = model->transform();
        engine::Tweens::Kill(body, true);
        engine::Tweens::LocalMoveY(body, body.LocalPosition().y + 0.45f, 0.16f)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(2, engine::LoopType::Yoyo);
    }
    if (cage) cage->SetActive(false);
    if (OnGetRescued.Count() > 0) OnGetRescued.Invoke();
    // Must come before StartMoving, since MoveToPos returns at once while the state is Stunned. A
    // player is left idle until the next input.
    CurrentState = CharacterState::Idle;
    SetNontriggerColliderActive(true);
    if (Type == CharacterType::AI) StartMoving();
}

// Uses the same state as a catch but shows no cage.
void Human::Stop() {
    CurrentVelocity = Vector3(0.0f);
    CurrentState = CharacterState::Stunned;
}

void Human::OnBoxHit(engine::GameObject* character, engine::GameObject* other) {
    HyperCharacter::OnBoxHit(character, other);
    if (!other || (CurrentState != CharacterState::Idle && CurrentState != CharacterState::Move)) return;
    if (!other->CompareTag("Human")) return;
    Human* caged = other->GetComponentInParent<Human>();
    // The touching human must itself be free, which the state test above ensures. Its own parts
    // are ruled out, and a caged player is skipped.
    if (caged && caged != this && caged->CurrentState == CharacterState::Stunned && caged->Type == CharacterType::AI)
        caged->GetRescued();
}

void Human::OnBoxExit(engine::GameObject* character, engine::GameObject* other) {
    HyperCharacter::OnBoxExit(character, other);
    if (!other || (CurrentState != CharacterState::Idle && CurrentState != CharacterState::Move)) return;
    if (!other->CompareTag("Trap")) return;
    if (eFootprint) eFootprint->Play();
    if (eTrapMud) eTrapMud->Play();
    PlaySfx(sfxTrapMud);
    // The timer is refilled, not added to: leaving a second trap after 3 seconds gives 5 seconds
    // again, not 7.
    footprintLeft = footprintDuration;
    // A far-off last print makes the spacing test pass at once, so the first print falls in the
    // next physics step.
    lastPrint = Vector3(-9999, 0, -9999);
}
