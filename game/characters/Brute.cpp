/*
 * Turns what a monster sees and hears into a strike, a chase or a walk. Sight is polled in
 * FixedUpdate while sounds arrive through OnSoundPlay; both leave a place and a flag, and
 * CompareDetections drops the flag of the farther one. Attack sets a state that suspends
 * FixedUpdate until a clip event with code 2 reaches EndAttack. A place at -9999 means nothing is
 * remembered, since it loses a comparison with a real place on the level.
 */
#include "game/characters/Brute.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/HeardAlert.h"
#include "game/characters/Human.h"
#include "game/characters/CharacterLevel.h"
#include "game/services/DeviceController.h"

using engine::Vector3;

void Brute::SetUp(bool withSkin) {
    HyperCharacter::SetUp(withSkin);
    if (CharacterLevel* level = Level()) {
        // Held once: a monster set up twice must not hear each step twice.
        level->OnSoundPlay.Add(Action<HyperCharacter*>(this, &Brute::OnSoundPlay));
        // Kept so that OnDestroy unsubscribes from the level subscribed to here, without asking
        // Level() again.
        listeningTo = level;
    }
    for (auto& arm : armEventControllers)
        if (arm) arm->EventCallback = Action<int32_t>(this, &Brute::OnArmAnimEvent);
}

void Brute::OnDestroy() {
    if (CharacterLevel* level = listeningTo.Get()) level->OnSoundPlay.Remove(Action<HyperCharacter*>(this, &Brute::OnSoundPlay));
}

float Brute::FlatDistance(const Vector3& p) const {
    const Vector3 here = transform().Position();
    // The point is given the monster's own height, so only the floor distance counts: from (0, 2,
    // 0) to (3, 0, 4) it is 5. The forgotten place is about 14141 from the origin.
    return engine::Vec3::Distance(here, {p.x, here.y, p.z});
}

void Brute::PlayArms(const char* clip) {
    if (!armR || !armL) return;
    armR->Play(clip, 0, 0);
    armL->Play(clip, 0, 0);
}

void Brute::MoveToRandomPos() {
    pursuing = false;
    PlayArms("killer_arm_move");
    if (CharacterLevel* level = Level()) {
        // Bounds packs the X range in x and z and the Z range in y and w: (-10, -5, 10, 5) gives X
        // in -10..10 and Z in -5..5. Without a level the previous movePos is used again.
        movePos.x = engine::Random::Range(level->Bounds.x, level->Bounds.z);
        movePos.z = engine::Random::Range(level->Bounds.y, level->Bounds.w);
    }
    MoveToPos(movePos);
}

void Brute::FixedUpdate() {
    // A strike freezes the whole step, movement included; EndAttack lifts this by setting Idle.
    if (CurrentState == CharacterState::Attack) return;
    HyperStep();
    if (Role == CharacterRole::None) return;
    engine::Collider* seen = fov ? fov->GetSeenVictim() : nullptr;
    if (!seen && circleFOV) seen = circleFOV->GetSeenVictim();
    seenObject = seen;
    if (seen) {
        engine::GameObject& object = seen->gameObject();
        if (object.CompareTag("FootPrint")) {
            lastSeenPos = object.transform.Position();
            seenSomething = true;
            CompareDetections();
        } else if (object.CompareTag("Human")) {
            lastSeenPos = object.transform.Position();
            seenSomething = true;
            Human* human = object.GetComponentInParent<Human>();
            if (Role == CharacterRole::Killer) {
                // A halted monster (the level's end has stopped it) strikes nobody any more.
                if (!StageIsOver() && CurrentState != CharacterState::Stunned && human && !human->ShieldOn) {
                    if (!human->IsDead()) {
                        // With attackRange 2 and hitBoxRadius 0.5, a human 2.5 away is struck and
                        // one 2.6 away goes to Pursue.
                        const float reach = attackRange + hitBoxRadius;
                        const float distance =
                            engine::Vec3::Distance(human->transform().Position(), transform().Position());
                        if (distance <= reach) {
                            Attack(human);
                            seenSomething = false;
                        } else {
                            // A chase (when this killer has one) is this step's way; the place
                            // last seen stays remembered for when the human is lost from sight.
                            Pursue(*human, distance);
                        }
                        // Leaving here keeps a pending sound from redirecting the monster in this
                        // step.
                        return;
                    }
                    seenSomething = false;
                    return;
                }
                // A shielded human is no goal to walk to, so the sighting is dropped.
                if (human && human->ShieldOn) seenSomething = false;
            } else if (Role == CharacterRole::Seek) {
                if (human && human->CurrentState != CharacterState::Stunned && !human->ShieldOn) {
                    human->GetCaught(this);
                    if (fov) fov->Flash(engine::Color::Hex(0xFF4A4A), 0.35f);
                }
            }
        }
    }
    if (IsDead() || Type == CharacterType::Player) return;
    // Read before the sound block clears pursuing, so the sight block can still tell that a chase
    // was on.
    const bool chasing = pursuing;
    if (heardSomething) {
        heardSomething = false;
        if (HeardAlert* alert = heardAlert.Get()) alert->Show();
        isPosUpdated = true;
        MoveToPos(lastHeardPos);
        // Forgetting the place lets the next sound within hearRange count as nearer than the
        // remembered one.
        lastHeardPos = {-9999, 0, -9999};
        pursuing = false;
    }
    if (seenSomething) {
        seenSomething = false;
        isPosUpdated = true;
        MoveToPos(lastSeenPos);
        lastSeenPos = {-9999, 0, -9999};
        // A human lost from sight in a chase: the run goes on to where it was seen last.
        pursuing = chasing;
        if (pursuing) SetChaseSpeed();
    }
}

// Called again each step the human stays in sight out of reach. If the human is 0.3 from the
// agent's destination during a chase, the path is kept; at 0.5 a new one is made. FixedUpdate
// ignores the result.
bool Brute::Pursue(const Human& human, float distance) {
    if (pursuitRange <= 0 || distance > pursuitRange || Type != CharacterType::AI) return false;
    engine::NavAgent* a = agent.Get();
    if (!a || !a->IsActiveAndEnabled()) return false;
    const Vector3 at = human.transform().Position();
    // A new path only when the human has left the current aim (a path each step costs).
    if (!pursuing || CurrentState != CharacterState::Move || engine::Vec3::Distance(a->Destination(), at) > 0.4f) {
        isPosUpdated = true;
        MoveToPos(at);
    }
    pursuing = true;
    // Set on each call, new path or not, so a changed MoveSpeedScale takes effect in mid-chase.
    SetChaseSpeed();
    return true;
}

void Brute::SetChaseSpeed() {
    engine::NavAgent* a = agent.Get();
    // A pursuitSpeed of 6 at scale 0.5 gives 3; a pursuitSpeed of 0 leaves the agent's speed as it
    // is. speedUpRatio plays no part.
    if (a && a->IsActiveAndEnabled() && pursuitSpeed > 0) a->speed = pursuitSpeed * MoveSpeedScale();
}

void Brute::CompareDetections() {
    isPosUpdated = true;
    // Heard at 5 and seen at 8 keeps the sound; a tie keeps it too. With no sound remembered the
    // hearing distance is huge, so the sighting wins.
    if (LastHearDistance() > LastSeenDistance())
        heardSomething = false;
    else
        seenSomething = false;
}

void Brute::OnSoundPlay(HyperCharacter* character) {
    // The level may pass null, and it also relays steps of characters that do not hide, this
    // monster's own among them.
    if (!character || character->Role != CharacterRole::Hide) return;
    soundDistance = engine::Vec3::Distance(character->transform().Position(), transform().Position());
    if (soundDistance > hearRange) return;
    if (LastHearDistance() > soundDistance) {
        lastHeardPos = character->transform().Position();
        heardSomething = true;
        CompareDetections();
    }
}

void Brute::Attack(HyperCharacter* who) {
    target = who;
    pursuing = false;
    // The agent stays enabled with its speed at zero, so it stands still for the strike.
    if (agent && agent->IsActiveAndEnabled()) {
        isPosUpdated = true;
        agent->speed = 0;
    }
    CurrentVelocity = Vector3(0.0f);
    CurrentState = CharacterState::Attack;
    // The two ways report back differently: the body clip's events come through OnAnimCallback,
    // those of the arm clips through OnArmAnimEvent.
    if (Type == CharacterType::AI) {
        PlayAnimState(CharacterAnimationState::Attack);
        return;
    }
    if (!who || !armR || !armL) return;
    engine::Animator* arm = armR.Get();
    engine::Camera* camera = nullptr;
    if (CameraController* cam = CameraController::Instance()) camera = cam->GetComponentInChildren<engine::Camera>();
    if (!camera) camera = engine::Camera::Main();
    // Viewport x runs from 0 at the left edge to 1 at the right: a victim at 0.3 gets the left
    // arm, one at 0.7 the right. Without a camera the right arm strikes.
    if (camera && camera->WorldToViewportPoint(who->transform().Position()).x < 0.5f) arm = armL.Get();
    arm->Play("killer_arm_attack", 0, 0);
}

void Brute::TintVision(const engine::Color& fill) {
    FOV* cone = fov.Get();
    if (!cone) return;
    if (engine::MeshRenderer* drawn = cone->_meshRenderer.Get(); drawn && drawn->material) drawn->material->color = fill;
    if (engine::MeshRenderer* rim = cone->_outlineRenderer.Get(); rim && rim->material)
        rim->material->color = CharacterTemplates::ConeRimColor(fill);
}

// After a body clip the arms are put back to idle as well; after an arm clip they are left to play
// on.
void Brute::EndAttack(bool withArms) {
    CurrentState = CharacterState::Idle;
    if (withArms) PlayArms("killer_arm_idle");
    NextMove();
}

void Brute::OnAnimCallback(int32_t state) {
    if (state == 1) Strike();
    else if (state == 2) EndAttack(true);
}

void Brute::OnArmAnimEvent(int32_t state) {
    if (state == 1) Strike();
    else if (state == 2) EndAttack(false);
}

void Brute::Stop() {
    pursuing = false;
    isPosUpdated = true;
    CurrentVelocity = Vector3(0.0f);
    if (agent && agent->IsActiveAndEnabled()) agent->SetStopped(true);
    // FixedUpdate still runs in this state, but its killer branch refuses to strike a human while
    // Stunned.
    CurrentState = CharacterState::Stunned;
    PlayAnimState(CharacterAnimationState::Idle);
    PlayArms("killer_arm_idle");
}
