#pragma once
// A coin on the arena floor: spins 1 degree about each axis every frame; Collect() stops it,
// shakes its scale and then shrinks it away. What the coin is worth to the score is the caller's.
#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace Game {

class CoinView : public engine::Behaviour {
public:
    float _shakeScaleDuration = 1.0f;
    float _hideScaleDuration = 0.25f;
    int32_t Value = 1;

    void Collect();
    bool IsCollected() const { return collected; }

protected:
    void Update() override;

private:
    bool collected = false;
};

}  // namespace Game
