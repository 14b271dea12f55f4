#pragma once
// A thing the player's character collects on contact: the level's boosts and coins implement
// it. The character finds it on the trigger it touched (or a parent of it) and hands itself over.
class HyperCharacter;

class Pickup {
public:
    virtual ~Pickup() = default;
    // Collected by `character`, the player's (a boost applies its effect to it, coins go to the
    // level's bonus).
    virtual void CollectBy(HyperCharacter& character) = 0;
};
