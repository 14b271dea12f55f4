#pragma once
// The long-armed monster. Seeking, it catches every hiding human its vision falls on; as the
// killer it strikes a human it sees within attackRange + hitBoxRadius. AI monsters roam random
// points of the level, walk to where they last saw a human or a footprint and to where they last
// heard a hiding human move (the nearer of the two wins). A killer given a pursuit range runs at a
// living human it sees within that range, and on losing sight runs on to where it saw it last.
#include <vector>

#include "engine/anim/Animator.h"
#include "game/characters/HyperCharacter.h"

class HeardAlert;
class Human;

class Brute : public HyperCharacter {
public:
    float hearRange = 20;
    bool seenSomething = false;
    bool heardSomething = false;
    std::vector<engine::Ref<AnimationEventController>> armEventControllers;
    engine::Ref<engine::Animator> armR, armL;
    engine::Vector3 lastHeardPos{-9999, 0, -9999};
    engine::Vector3 lastSeenPos{-9999, 0, -9999};
    float soundDistance = 0;
    // AI killers: metres within which a seen living human is chased (re-aimed every physics step
    // while in sight); 0 never (then a human in sight out of reach is left alone until lost).
    float pursuitRange = 0;
    float pursuitSpeed = 0;  // metres per second of a chase, up to the place last seen; 0: walking speed
    bool Pursuing() const { return pursuing; }
    engine::Ref<engine::Collider> seenObject;
    // The "!" shown over an AI monster when it sets off toward a sound (may be empty).
    engine::Ref<HeardAlert> heardAlert;

    void SetUp(bool withSkin) override;
    void StartMoving() override { MoveToRandomPos(); }
    void Stop() override;
    // A character's step sound (the level relays every one).
    void OnSoundPlay(HyperCharacter* character);
    void Attack(HyperCharacter* who);
    // Gives the vision cone its fill colour and the matching rim (a catch's flash comes back to it).
    void TintVision(const engine::Color& fill);
    void OnArmAnimEvent(int32_t state);
    float LastHearDistance() const { return FlatDistance(lastHeardPos); }
    float LastSeenDistance() const { return FlatDistance(lastSeenPos); }

protected:
    void FixedUpdate() override;
    void OnAnimCallback(int32_t state) override;
    void MoveToRandomPos() override;
    void OnDestroy() override;

private:
    float FlatDistance(const engine::Vector3& p) const;
    void CompareDetections();
    void PlayArms(const char* clip);
    void EndAttack(bool withArms);
    // Runs at the human when a chase is allowed (AI killer, range set, within it); false otherwise.
    bool Pursue(const Human& human, float distance);
    void SetChaseSpeed();
    // The current destination is a chase's (the human, or its last seen place); a roam, a sound,
    // a strike or a halt ends it.
    bool pursuing = false;
    engine::Ref<CharacterLevel> listeningTo;
};
