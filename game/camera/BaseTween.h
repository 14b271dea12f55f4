#pragma once
// The base of the scene's small tween scripts: a target point, a speed and the id of the tween
// it runs. Play and Stop do nothing here; a script that moves something overrides them.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class BaseTween : public engine::Behaviour {
public:
    engine::Vector3 target{0.0f};
    float speed = 0.0f;
    int32_t tweenId = 0;

    virtual void Play(bool loop) { (void)loop; }
    virtual void Stop() {}
};
