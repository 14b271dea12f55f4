/*
 * Turns a door leaf about its hinge end as people cross it. Awake records the closed yaw, and
 * every later pose is computed from that. A physics step then takes one of three paths: a detected
 * pusher sets the opening, a recent pusher still near keeps it, or the leaf swings back. The paths
 * share _speed and _angle, so a push resets the phase for the swing that follows.
 */
#include "game/levels/Door.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/core/Constants.h"
#include "game/flow/GlobalController.h"

void Door::Awake() {
    _startAngle = transform().EulerAngles().y;
    layerMask = engine::LayerMask::GetMask({"Default", "Victim"});
}

bool Door::Pushes(const engine::RaycastHit& hit) const { return hit.gameObject()->CompareTag(Constants::Tag::Human); }

void Door::SetYaw(float degrees) { transform().SetRotation(engine::Quat::Euler(0, degrees, 0)); }

void Door::FixedUpdate() {
    if (!_box) return;
    const engine::Vector3 center = _box->Center();
    const engine::Vector3 size = _box->Size();
    const engine::Vector3 a = transform().TransformPoint({center.x - size.x * 0.5f, center.y, center.z});
    const engine::Vector3 b = transform().TransformPoint({center.x + size.x * 0.5f, center.y, center.z});

    engine::RaycastHit hit;
    bool found = engine::Physics::Linecast(a, b, hit, layerMask, engine::QueryTriggers::Ignore);
    if (!found) found = engine::Physics::Linecast(b, a, hit, layerMask, engine::QueryTriggers::Ignore);
    if (found && hit.gameObject() && Pushes(hit)) {
        // A door at rest creaks as it is pushed open; one already swinging does not again.
        if (std::fabs(_speed) < kRestDegrees && !sfxOpen.empty())
            if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingleAt(sfxOpen, transform().Position(), 0.8f);
        _lastDetectedCollisionTarget = hit.gameObject();
        const engine::Vector3 p = hit.transform()->Position();
        float angle = std::atan2(p.z - a.z, p.x - a.x) * engine::Mathf::Rad2Deg;
        float side = (p.x - a.x) * (b.z - a.z) - (p.z - a.z) * (b.x - a.x) >= 0 ? 1.0f : -1.0f;
        // Aims the leaf _angleOffset degrees off the line from hinge end to pusher. With a closed
        // yaw of 0 and a pusher at -20 degrees, side is 1, the wanted yaw is 20 - 15 = 5, _speed
        // becomes -5 and the yaw 0 + 5.
        _speed = engine::Mathf::Clamp(engine::Mathf::DeltaAngle(-angle - side * _angleOffset, _startAngle), -90.0f, 90.0f);
        SetYaw(_startAngle - _speed);
        _angle = 0;
        if (COLLISION) COLLISION(hit.collider);
        return;
    }
    if (engine::GameObject* last = _lastDetectedCollisionTarget.Get()) {
        // Taking the walker's own height makes this a floor-plane distance: a leaf 1 wide is held
        // within 1.8.
        engine::Vector3 position = last->transform.Position();
        if (engine::Vec3::Distance(position, {a.x, position.y, a.z}) <= size.x + kColliderRadius) return;  // held
    }
    _angle += _lerpFactor * engine::Time::FixedDeltaTime();
    // The cosine starts near 1, so the swing leaves from the pushed opening. At 0.9 a step, an
    // amplitude of 90 falls below 5 after 28 steps.
    SetYaw(_startAngle - std::cos(_angle) * _speed);
    _speed *= _speedFading;
}
