#pragma once
// The arena's vision shapes: the cone (RadarView) and the circle (CircleRadarView) of the
// characters' vision shape, with the same data, cutting and detection, except that their shape
// update is not a physics-step hook: the arena's owner calls FrameStep on every frame after all
// other per-frame work (the units' steps), and the half of the shapes whose parity matches the
// frame update then.
#include "game/characters/CircleFOV.h"
#include "game/characters/FOV.h"

namespace Game {

class RadarView : public FOV {
public:
    // The shape update of this frame (on frames of the shape's own parity); false when it did
    // not run or left by the quick exit.
    bool FrameStep();

protected:
    void FixedUpdate() override {}
};

class CircleRadarView : public CircleFOV {
public:
    bool FrameStep();

protected:
    void FixedUpdate() override {}
};

}  // namespace Game
