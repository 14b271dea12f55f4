#include "game/arena/RadarView.h"

#include "engine/time/Time.h"

namespace Game {

namespace {
// _isEven shapes work on odd frames, the others on even ones (as the characters' shapes do).
bool OnOwnFrame(bool isEven) { return ((engine::Time::FrameCount() & 1u) == 1u) == isEven; }
}  // namespace

bool RadarView::FrameStep() {
    if (!IsBuilt()) Build();
    return OnOwnFrame(_isEven) && UpdateShape();
}

bool CircleRadarView::FrameStep() {
    if (!IsBuilt()) Build();
    return OnOwnFrame(_isEven) && UpdateShape();
}

}  // namespace Game
