#pragma once
// The small vision circle around the monster's body: _segments + 1 vertices (the centre, then
// the rim starting straight ahead); every rim ray detects victims.
#include <cstdint>

#include "game/characters/VisionShape.h"

class CircleFOV : public VisionShape {
public:
    float _radius = 3;
    int32_t _segments = 10;  // at least 3

protected:
    void MakeShape() override;
    void CutUv(int k, const engine::Vector3& cut, engine::Vector2& uv) const override;
    engine::Vector2 OriginUv() const override { return {0.5f, 0.5f}; }
    bool AnyNear(uint32_t mask) const override;
    int FirstDetectingVertex() const override { return 1; }
    int LastDetectingVertex() const override { return _segments; }
};
