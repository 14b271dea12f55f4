#pragma once
// The hiding character. An AI human runs to a first hiding spot, then wanders in short steps
// with pauses and abandons a destination the monster comes near. Seen by the seeking monster it
// is caught: scared pose, cage shown around it; a free human touching the cage frees it (a caged
// player is freed only by the level's revive). Leaving a mud trap leaves footprints that the
// monsters can see.
#include <cstdint>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/characters/HyperCharacter.h"
#include "game/core/Action.h"
#include "game/core/OneListener.h"

class Brute;

class Human : public HyperCharacter {
public:
    engine::Ref<engine::GameObject> cage;
    engine::Ref<engine::ParticleSystem> eCageSmoke, eRescue, eStep, eFootprint, eTrapMud;
    float minDistanceToBrute = 4;
    Ranged::rfloat hideRadius{3.0f, 8.0f};
    std::string sfxCaught;
    float distanceToBrute = 0;
    float previousDistanceToBrute = 1e9f;
    OneListener<Human*> OnGetCaught;
    OneListener<> OnGetRescued;
    OneListener<> OnMoveComplete;
    float moveAngle = 0;

    // Footprints the monsters can see: how long a mud trap's prints go on, how far apart they
    // are and how long each lasts (seconds, metres); the pooled print objects.
    float footprintDuration = 5;
    float footprintSpacing = 0.7f;
    float footprintLifetime = 6;
    std::vector<engine::Ref<engine::GameObject>> footprints;

    void SetUp(bool withSkin) override;
    void StartMoving() override;
    void Hide();
    void GetCaught(HyperCharacter* c);
    void GetRescued();
    void Stop() override;
    void NextMove() override;
    void MoveToPos(const engine::Vector3& v) override;
    void MoveToRandomPos() override;
    bool IsCaged() const { return CurrentState == CharacterState::Stunned && cage && cage->ActiveSelf(); }

protected:
    void FixedUpdate() override;
    void OnBoxHit(engine::GameObject* character, engine::GameObject* other) override;
    void OnBoxExit(engine::GameObject* character, engine::GameObject* other) override;

private:
    engine::Routine CoDecide();
    void FlightTest();
    void DropFootprints();
    float footprintLeft = 0;
    engine::Vector3 lastPrint{0, 0, 0};
    int nextPrint = 0;
    std::vector<float> printAge;
};
