#pragma once
// The hider's warning of a monster that is close but off the screen: a red badge with an eye on
// the screen's edge toward the monster, its arrow pointing at it (an engine::OffscreenIndicator
// through the game camera). It shows only while the player hides, the monster hunts and is
// within ReachMeters of the player's human, and the camera does not show it; one per monster,
// made from the monster's off-screen indicator template (Template()).
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/ui/OffscreenIndicator.h"

class Brute;

class ThreatIndicator : public engine::Behaviour {
public:
    // Metres between the monster and the player's human within which the warning shows.
    float ReachMeters = 15.0f;
    engine::Ref<engine::OffscreenIndicator> indicator;

    // True when the warning is wanted now (whether the monster is on screen aside).
    bool Wanted() const;
    // The template of one warning (the monster's osiTemplate).
    static engine::Template Template();

protected:
    void LateUpdate() override;
};
