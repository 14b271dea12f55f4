#pragma once
// The trigger box of a character that tells it about contacts: OnHit(own object, other object)
// when a collider enters the trigger, OnExit likewise when one leaves. Each handler is held
// once, however often a set-up adds it.
#include "engine/scene/Behaviour.h"
#include "game/core/OneListener.h"

class HitBox : public engine::Behaviour {
public:
    OneListener<engine::GameObject*, engine::GameObject*> OnHit;
    OneListener<engine::GameObject*, engine::GameObject*> OnExit;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
