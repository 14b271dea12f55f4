#pragma once
// The level as its characters see it: the humans and monsters in it (in authoring order), the
// player, the walkable bounds the monsters roam in, and the sounds the monsters hear. A
// character reaches it through HyperCharacter::Level(). game/levels' SingleLevel is one.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/OneListener.h"
#include "game/flow/StageLevel.h"

class HyperCharacter;
class Human;
class Brute;

class CharacterLevel : public StageLevel {
public:
    // Walkable area: x = smallest X, y = smallest Z, z = largest X, w = largest Z (set by SetUp).
    engine::Vector4 Bounds{0, 0, 0, 0};
    OneListener<HyperCharacter*> OnSoundPlay;
    std::vector<engine::Ref<Human>> ListHumans;
    std::vector<engine::Ref<Brute>> ListBruteMaulers;
    engine::Ref<HyperCharacter> Player;
    // The volume of the player's own character's sounds (its steps), the same wherever it is.
    static constexpr float kOwnSoundVolume = 0.45f;

    // Plays the clip through the sound controller, then raises OnSoundPlay with the character.
    void PlaySound(const std::string& sfx, HyperCharacter* character);
    // True in a mode whose humans a player who does not hide never sees (hide-and-seek).
    virtual bool HidesHumansFromSeeker() const { return false; }
    // "hider", "seeker", "killer" or "no role", by the player's role.
    const char* PlayerRoleName() const override;
    int HumanCount() const { return static_cast<int>(ListHumans.size()); }
};
