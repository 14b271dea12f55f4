#pragma once
// The first-person killer's decisions: the seeker's hunt (chase what it sees, else the nearest
// fresh step sound, else the rooms not visited yet) with a killer's eyes: a human is seen when
// it is alive, not shielded, within sight (the factory's haze) with no wall or prop between,
// and on screen or right beside the killer. It turns its view to a human it chases (the strike
// comes by itself once the human is in reach and in the killer's vision).
#include "game/bots/SeekerBot.h"

class KillerBot : public SeekerBot {
public:
    // A human this close is noticed off screen as well (metres).
    float nearDistance = 3.0f;
    // Within this the killer turns its view to the chased human instead of where it walks.
    float faceDistance = 7.0f;

    // A phone's speaker tells a step sound's direction only when it is near: the killer walks to
    // the near ones alone.
    KillerBot() {
        sightDistance = 16.0f;
        hearDistance = 7.0f;
        soundMemory = 3.0f;
        // It sees down a whole hall: one patrol point per room is enough.
        patrolSpacing = 0.0f;
    }
    bool LookAt(PlayerBot& bot, engine::Vector3& point) override;

protected:
    bool Sees(const engine::Vector3& at, const Human& human) const override;
};
