/*
 * Shows a count as filled marks in the row of the current colour. SwitchToMode resets both rows
 * and sets the maximum that SetCount compares against, so it comes before the counts of a round.
 */
#include "game/arena/UnitsHolderHud.h"

#include "engine/scene/GameObject.h"

namespace Game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

void UnitsHolderHud::SetCount(int32_t value) {
    _count = value;
    // With a maximum of 6, a green count of 5 shows the label.
    Show(_txtOnlyOneLeft, _isGreen && value + 1 == _maxCount);
    const auto& slots = _isGreen ? _greenHolders : _yellowHolders;
    // A count of 3 shows slots 0 to 2; a count above the row's size just fills it.
    for (size_t i = 0; i < slots.size(); ++i) Show(slots[i], static_cast<int32_t>(i) < value);
}

void UnitsHolderHud::SwitchToMode(bool isGreen, int32_t maxCount) {
    // SetCount touches only the current colour's row, so the flag is flipped to clear each in
    // turn.
    _isGreen = true;
    SetCount(0);
    _isGreen = false;
    SetCount(0);
    _isGreen = isGreen;
    _maxCount = maxCount;
    for (size_t i = 0; i < _greenHolders.size(); ++i) {
        engine::GameObject* slot = _greenHolders[i].Get();
        engine::Transform* parent = slot ? slot->transform.Parent() : nullptr;
        if (!parent) continue;
        const bool shown = static_cast<int32_t>(i) < maxCount;
        if (parent->gameObject().ActiveSelf() != shown) parent->gameObject().SetActive(shown);
    }
    Show(_txtOnlyOneLeft, false);
}

}  // namespace Game
