#pragma once
// Ready-made tweens of a scene object's transform. Each one targets the transform (kill them
// with Tweens::Kill(transform)) and is linked to its object, so it ends quietly when the object
// is destroyed; it keeps running while the object is inactive. Durations are seconds of game
// time unless the tween is set unscaled; positions in world or local units, angles in degrees.
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace Tweens {

// World position, all axes or one.
Tween Move(Transform& transform, const Vector3& to, float duration);
Tween MoveX(Transform& transform, float x, float duration);
Tween MoveY(Transform& transform, float y, float duration);
Tween MoveZ(Transform& transform, float z, float duration);
// Local position, all axes or one.
Tween LocalMove(Transform& transform, const Vector3& to, float duration);
Tween LocalMoveX(Transform& transform, float x, float duration);
Tween LocalMoveY(Transform& transform, float y, float duration);
Tween LocalMoveZ(Transform& transform, float z, float duration);
// World or local Euler angles. Fast takes the shortest way per angle; FastBeyond360 goes to
// the values as given (0 to 720 turns twice); LocalAxisAdd turns by the given angles about
// the object's own axes.
Tween Rotate(Transform& transform, const Vector3& degrees, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& transform, const Vector3& degrees, float duration,
                  RotateMode mode = RotateMode::Fast);
// Local scale, all axes or uniform.
Tween Scale(Transform& transform, const Vector3& to, float duration);
Tween Scale(Transform& transform, float to, float duration);
// Shakes the local scale around its value at the start and returns to it: `strength` is the
// largest change per axis, `vibrato` the number of swings, `randomness` (0..180 degrees) how
// far each swing turns off the last one's direction, `fadeOut` shrinks the swings to the end.
// The swings come from the engine's random source, so a seeded run repeats them.
Tween ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
// The same for the local position.
Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
// Punches the local scale by `punch` and springs back to it: `vibrato` swings, `elasticity`
// (0..1) how far the swings go past the start value.
Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchRotation(Transform& transform, const Vector3& punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

// Kills every tween on the transform (see Tween::Kill for `complete`); returns how many.
int Kill(Transform& transform, bool complete = false);
bool IsTweening(const Transform& transform);

}  // namespace Tweens
}  // namespace engine
