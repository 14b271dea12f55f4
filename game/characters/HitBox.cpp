/*
 * Passes trigger contacts on as own object first, other object second, and stays quiet without a
 * handler.
 */
#include "game/characters/HitBox.h"

#include "engine/physics/Collider.h"

void HitBox::OnTriggerEnter(engine::Collider& other) {
    if (OnHit.Count() > 0) OnHit.Invoke(&gameObject(), &other.gameObject());
}

void HitBox::OnTriggerExit(engine::Collider& other) {
    if (OnExit.Count() > 0) OnExit.Invoke(&gameObject(), &other.gameObject());
}
