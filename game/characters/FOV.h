#pragma once
// The monster's vision cone on the floor: local +z is where it looks, the origin its eye. Ten
// vertices (origin, then nine along the far edge from -_size.x to +_size.x at depth _size.y);
// only the rays to vertices 3 to 7 (the middle half of the cone) detect victims.
#include "game/characters/VisionShape.h"

class FOV : public VisionShape {
public:
    engine::Vector2 _size{2.5f, 4.5f};  // x: half-width of the far edge, y: depth
    static constexpr int kVertexCount = 10;

protected:
    void MakeShape() override;
    void CutUv(int k, const engine::Vector3& cut, engine::Vector2& uv) const override;
    engine::Vector2 OriginUv() const override { return {0.5f, 0.0f}; }
    bool AnyNear(uint32_t mask) const override;
    int FirstDetectingVertex() const override { return 3; }
    int LastDetectingVertex() const override { return 7; }
};
