#pragma once
// Moves its object with the pointer over the floor: each update it finds the pointer's point on
// the horizontal plane through a given point (the game camera's ray through the pointer's screen
// position) and, with easing, moves the object by moveEase of the pointer's movement since the
// last update. With IsAuto it does so every frame through its own position.
#include "engine/core/Math.h"
#include "engine/core/Plane.h"
#include "engine/core/Ray.h"
#include "engine/scene/Behaviour.h"

class MoveOnMouse : public engine::Behaviour {
public:
    engine::Plane plane;         // the floor plane of the last update
    engine::Ray ray;             // the last pointer ray
    engine::Vector3 movePos{0.0f};  // the pointer's point on the plane (kept when the ray misses)
    engine::Vector3 nextPos{0.0f};
    float distance = 0.0f;       // along the ray to the plane
    float moveEase = 0.5f;       // share of each movement taken, clamped to 0..1 when used
    bool IsAuto = false;
    engine::Vector3 lastPos{0.0f};
    engine::Vector3 delta{0.0f};

    // The pointer's point on the horizontal plane through inPoint; with withEase the object moves
    // by delta × moveEase. Without a game camera the ray and movePos keep their values.
    void UpdateMovePos(const engine::Vector3& inPoint, bool withEase);

protected:
    void Start() override;
    void Update() override;
};
