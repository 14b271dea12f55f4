/*
 * Starts tweens on a transform by filling a pooled slot of the current engine's manager. The
 * public functions choose a property, an axis mask and a motion, and Make, directly or through
 * MakeShake and MakePunch, writes them into a new slot. Nothing moves here: the start value is
 * read and the first write made when the manager steps or completes the tween, so fields set after
 * Make still take effect. With no engine running the result is an empty handle whose setters do
 * nothing.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::Tweens {
namespace {
Tween Make(Transform& transform, TweenProperty property, const Vector3& end, float duration,
           uint8_t mask = kTweenAxisAll, TweenMotion motion = TweenMotion::Lerp) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) return {};
    TweenKey key = manager->Allocate();
    // The key was allocated just above, so it resolves and needs no null check.
    TweenSlot& slot = *manager->Resolve(key);
    slot.property = property;
    slot.motion = motion;
    slot.transform = &transform;
    // The target serves searches by Kill and IsTweening; the link to the game object is what ends
    // the tween when that object goes.
    slot.target = &transform;
    slot.link = Ref<Object>(&transform.gameObject());
    slot.linked = true;
    slot.axisMask = mask;
    slot.end = Vector4(end, 0);
    // A negative or NaN duration becomes 0, which Step finishes on the tween's first step.
    slot.duration = duration > 0.0f ? duration : 0.0f;
    return Tween(manager, key);
}

// The zero end value goes unused: WriteAt adds ShakeOffset to the start value and skips the ease,
// so SetEase and SetRelative do not change a shake.
Tween MakeShake(Transform& transform, TweenProperty property, float duration, const Vector3& strength,
                int vibrato, float randomness, bool fadeOut) {
    Tween tween = Make(transform, property, Vec3::Zero, duration, kTweenAxisAll, TweenMotion::Shake);
    if (TweenSlot* slot = tween.Slot()) {
        slot->strength = strength;
        slot->vibrato = std::max(1, vibrato);
        // A swing turns by up to plus or minus this angle, so 180 already covers the full circle.
        slot->randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
        slot->fadeOut = fadeOut;
        // One draw per shake: ShakeOffset derives the whole path from this seed, so the path does
        // not depend on the frame rate.
        slot->seed = static_cast<uint32_t>(Random::Generator()());
    }
    return tween;
}

Tween MakePunch(Transform& transform, TweenProperty property, const Vector3& punch, float duration,
                int vibrato, float elasticity) {
    Tween tween = Make(transform, property, Vec3::Zero, duration, kTweenAxisAll, TweenMotion::Punch);
    if (TweenSlot* slot = tween.Slot()) {
        slot->strength = punch;
        // Zero is allowed here: PunchOffset then makes a single swing out and back.
        slot->vibrato = std::max(0, vibrato);
        slot->elasticity = Mathf::Clamp01(elasticity);
    }
    return tween;
}
}  // namespace

Tween Move(Transform& transform, const Vector3& to, float duration) {
    return Make(transform, TweenProperty::Position, to, duration);
}
Tween MoveX(Transform& transform, float x, float duration) {
    // The zeros for y and z are placeholders: the mask makes Masked keep the transform's current y
    // and z at each write, so another tween can drive them at the same time.
    return Make(transform, TweenProperty::Position, {x, 0, 0}, duration, kTweenAxisX);
}
Tween MoveY(Transform& transform, float y, float duration) {
    return Make(transform, TweenProperty::Position, {0, y, 0}, duration, kTweenAxisY);
}
Tween MoveZ(Transform& transform, float z, float duration) {
    return Make(transform, TweenProperty::Position, {0, 0, z}, duration, kTweenAxisZ);
}
Tween LocalMove(Transform& transform, const Vector3& to, float duration) {
    return Make(transform, TweenProperty::LocalPosition, to, duration);
}
Tween LocalMoveX(Transform& transform, float x, float duration) {
    return Make(transform, TweenProperty::LocalPosition, {x, 0, 0}, duration, kTweenAxisX);
}
Tween LocalMoveY(Transform& transform, float y, float duration) {
    return Make(transform, TweenProperty::LocalPosition, {0, y, 0}, duration, kTweenAxisY);
}
Tween LocalMoveZ(Transform& transform, float z, float duration) {
    return Make(transform, TweenProperty::LocalPosition, {0, 0, z}, duration, kTweenAxisZ);
}

Tween Rotate(Transform& transform, const Vector3& degrees, float duration, RotateMode mode) {
    Tween tween = Make(transform, TweenProperty::Rotation, degrees, duration);
    // The mode can be set after Make because Begin reads it later, when the tween starts.
    if (TweenSlot* slot = tween.Slot()) slot->rotateMode = mode;
    return tween;
}
Tween LocalRotate(Transform& transform, const Vector3& degrees, float duration, RotateMode mode) {
    Tween tween = Make(transform, TweenProperty::LocalRotation, degrees, duration);
    if (TweenSlot* slot = tween.Slot()) slot->rotateMode = mode;
    return tween;
}

Tween Scale(Transform& transform, const Vector3& to, float duration) {
    return Make(transform, TweenProperty::LocalScale, to, duration);
}
Tween Scale(Transform& transform, float to, float duration) {
    return Make(transform, TweenProperty::LocalScale, Vector3(to), duration);
}

Tween ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                 bool fadeOut) {
    return MakeShake(transform, TweenProperty::LocalScale, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& transform, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return MakeShake(transform, TweenProperty::LocalScale, duration, Vector3(strength), vibrato, randomness,
                     fadeOut);
}
Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato,
                    float randomness, bool fadeOut) {
    // Works on the local position, so a parent that moves meanwhile carries the swings along.
    return MakeShake(transform, TweenProperty::LocalPosition, duration, strength, vibrato, randomness,
                     fadeOut);
}

Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakePunch(transform, TweenProperty::LocalScale, punch, duration, vibrato, elasticity);
}
Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato,
                    float elasticity) {
    return MakePunch(transform, TweenProperty::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Transform& transform, const Vector3& punchDegrees, float duration, int vibrato,
                    float elasticity) {
    // For a rotation the offset is applied as a turn on top of the rotation at the start, about
    // the object's own axes, and not added to Euler angles.
    return MakePunch(transform, TweenProperty::LocalRotation, punchDegrees, duration, vibrato, elasticity);
}

int Kill(Transform& transform, bool complete) {
    return Tween::KillTarget(&transform, complete);
}
bool IsTweening(const Transform& transform) {
    return Tween::IsTweening(&transform);
}

}  // namespace engine::Tweens
