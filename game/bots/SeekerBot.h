#pragma once
// The seeker's decisions: go for the nearest free human that is shown on screen, else for the
// nearest fresh sound of a hiding human (the level relays every step sound), else walk through
// the rooms not visited yet (all of them again once every room was seen). The monster's own
// vision catches whoever its cone falls on.
#include <vector>

#include "engine/core/Math.h"
#include "game/bots/PlayerBot.h"

class Human;
class HyperCharacter;
class SingleLevel;

class SeekerBot : public BotBrain {
public:
    // How far the seeker notices a shown human (about the follow camera's view), metres.
    float sightDistance = 11.0f;
    // How far and for how long a sound is worth walking to (metres, seconds of game time).
    float hearDistance = 20.0f;
    float soundMemory = 6.0f;
    // The rooms are looked over through points at most this far apart (metres); a point counts
    // as visited within visitDistance of it.
    float patrolSpacing = 8.0f;
    float visitDistance = 2.5f;

    ~SeekerBot() override;
    bool Think(PlayerBot& bot, engine::Vector3& destination) override;
    void OnStuck(PlayerBot& bot) override;

    // The level relays a character's step sound (subscribed at the first Think).
    void OnSoundPlay(HyperCharacter* character);
    int SoundsHeard() const { return soundsHeard; }
    int RoomsVisited() const { return roomsVisited; }

protected:
    // Whether the bot sees this human from `at` (the seeker: shown on screen, not caged or
    // shielded).
    virtual bool Sees(const engine::Vector3& at, const Human& human) const;
    // The human chased now (null when none is seen).
    const Human* Chased() const { return chased.Get(); }

private:
    struct Sound {
        engine::Vector3 position;
        float time;
    };
    void Listen(SingleLevel& level);
    bool ChaseShown(const engine::Vector3& at, engine::Vector3& destination);
    bool FollowSound(const engine::Vector3& at, engine::Vector3& destination);
    bool Patrol(const engine::Vector3& at, engine::Vector3& destination);

    engine::Ref<Human> chased;
    engine::Ref<SingleLevel> listening;
    engine::Ref<HyperCharacter> self;
    std::vector<Human*> humans;
    std::vector<Sound> sounds;
    std::vector<engine::Vector3> rooms;
    std::vector<bool> visited;
    int room = -1;
    bool searching = false;  // walking to a sound's place
    engine::Vector3 searchAt{0.0f};
    int soundsHeard = 0;
    int roomsVisited = 0;
};
