#pragma once
// The hider's decisions: walk to a reachable spot far from the monsters and out of their sight
// (walls and props between), keep still there (a human is heard when it starts to move), run to
// another spot when a monster comes near or sees the spot, and free a caged human when no
// monster is near it.
#include <vector>

#include "engine/core/Math.h"
#include "game/bots/PlayerBot.h"

class Human;
class Brute;
class SingleLevel;

class HiderBot : public BotBrain {
public:
    // A monster this close (metres) is fled at once; seen by it, this close is fled too.
    float panicDistance = 4.5f;
    float dangerDistance = 9.0f;
    // A caged human is freed when no monster is within this of it and the walk is at most rescueWalk.
    float rescueSafeDistance = 9.0f;
    float rescueWalk = 14.0f;
    // Candidate spots drawn per choice.
    int candidates = 28;
    // In first person the hider knows only the monsters a player would: those on the mini-map
    // (its half size, metres) and those in open sight within the factory's haze (metres). From
    // above (hide-and-seek) it knows every monster.
    float mapRadius = 10.0f;
    float sightDistance = 16.0f;

    bool Think(PlayerBot& bot, engine::Vector3& destination) override;
    // In first person, standing at its spot it watches the nearest monster's way (the mini-map
    // shows where the monsters are).
    bool LookAt(PlayerBot& bot, engine::Vector3& point) override;
    void OnStuck(PlayerBot& bot) override;

    // How good a spot is against the monsters (higher is safer); walking further costs a little.
    float Score(const engine::Vector3& spot, float walk) const;
    bool HasSpot() const { return hasSpot; }
    const engine::Vector3& Spot() const { return spot; }
    int SpotsChosen() const { return spotsChosen; }
    int Rescues() const { return rescuesTried; }

private:
    static bool Hunting(const Brute& monster);
    // Fills `monsters` with the monsters the hider knows of from `at`.
    void KnownMonsters(const SingleLevel& level, const engine::Vector3& at, bool firstPerson);
    bool ChooseSpot(const engine::Vector3& from);
    bool InDanger(const engine::Vector3& at) const;
    Human* RescueTarget(const engine::Vector3& at) const;

    std::vector<Brute*> monsters;
    std::vector<Human*> humans;
    engine::NavPath candidatePath;  // ChooseSpot's path searches reuse its corners
    bool hasSpot = false;
    engine::Vector3 spot{0.0f};
    float nextCheck = 0;
    float nextChoice = 0;
    int spotsChosen = 0;
    int rescuesTried = 0;
    bool rescuing = false;
    bool wasMoving = false;
    bool heard = false;
    engine::Vector3 heardAt{0.0f};
};
