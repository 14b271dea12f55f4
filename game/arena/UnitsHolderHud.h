#pragma once
// The unit slots under the clock: a row of slot parents, each holding a green and a yellow
// mark. SwitchToMode picks the colour and shows maxCount parents; Count fills that many marks of
// the current colour. "Only one left" shows, in green mode, when Count + 1 == maxCount.
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace Game {

class UnitsHolderHud : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> _greenHolders;
    std::vector<engine::Ref<engine::GameObject>> _yellowHolders;
    engine::Ref<engine::GameObject> _txtOnlyOneLeft;

    int32_t Count() const { return _count; }
    void SetCount(int32_t value);
    // Empties both colours, then keeps the colour and the maximum and shows the parents of the
    // first maxCount green slots (hiding the others).
    void SwitchToMode(bool isGreen, int32_t maxCount);
    bool IsGreen() const { return _isGreen; }
    int32_t MaxCount() const { return _maxCount; }

private:
    int32_t _count = 0;
    int32_t _maxCount = 0;
    bool _isGreen = true;
};

}  // namespace Game
