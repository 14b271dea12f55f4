/*
 * Implements the vector, rotation and smoothing helpers as functions without stored state; the
 * spring's velocity lives with the caller. Degenerate input (zero vectors, parallel axes, rounding
 * beyond the domain of acos) is caught by small thresholds and clamps before it can turn into NaN.
 * The rotation helpers build on each other: Euler on AngleAxis, RotateTowards on Angle.
 */
#include "engine/core/Math.h"

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Vec3 {
Vector3 Normalized(const Vector3& v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float distance = glm::length(delta);
    // Returning the target itself makes arrival exact and avoids dividing by a near-zero distance.
    if (distance <= maxDistance || distance < 1e-9f) return target;
    return current + delta / distance * maxDistance;
}
float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos gives NaN.
    float dot = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // From +Z to +X around +Y gives +90, the reverse -90. A cross product with no part along the
    // axis counts as positive.
    float sign = Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
    return angle * sign;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sqr = glm::dot(normal, normal);
    if (sqr < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any nonzero length.
    return v - normal * glm::dot(v, normal) / sqr;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float length = glm::length(v);
    return length > maxLength && length > 0.0f ? v * (maxLength / length) : v;
}
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude) {
    float currentLength = glm::length(current), targetLength = glm::length(target);
    // A near-zero vector has no direction to turn, so this case moves in a straight line.
    if (currentLength < 1e-6f || targetLength < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    Vector3 a = current / currentLength, b = target / targetLength;
    float angle = std::acos(Mathf::Clamp(glm::dot(a, b), -1.0f, 1.0f));
    Vector3 direction = b;
    if (angle > maxRadians) {
        Vector3 axis = glm::cross(a, b);
        // Opposite vectors have no unique turning axis, so any perpendicular one serves: Up
        // crossed with a, or Right when a is itself nearly vertical.
        if (glm::length(axis) < 1e-6f) axis = std::fabs(a.y) < 0.99f ? glm::cross(a, Vec3::Up) : glm::cross(a, Vec3::Right);
        direction = glm::angleAxis(maxRadians, glm::normalize(axis)) * a;
    }
    // Length changes apart from direction: (0,0,2) toward (4,0,0) with a quarter of pi and 1 gives
    // length 3 at 45 degrees, about (2.12, 0, 2.12).
    float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitude);
    return direction * length;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    // Each axis is its own spring, so maxSpeed limits the axes separately.
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    // Normalized yields length 1 or 0, so 0.5 merely tells the two apart.
    if (glm::length(n) < 0.5f) return Identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}
Quaternion Euler(const Vector3& degrees) {
    // The rightmost factor acts first, hence Z, X, Y. ToEuler relies on this order.
    return AngleAxis(degrees.y, Vec3::Up) * AngleAxis(degrees.x, Vec3::Right) * AngleAxis(degrees.z, Vec3::Forward);
}
Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its elements.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sinX = -m[2][1];
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, Y and Z turn about the same axis and only their combination
        // can be recovered. Y takes all of it: Euler (90, 50, 20) reads back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = radians * Mathf::Rad2Deg;
        d = Mathf::Repeat(d, 360.0f);
        // Rounding can leave a tiny negative angle at or just under 360; it is reported as 0.
        return d >= 359.9999f ? 0.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (glm::length(f) < 0.5f) return Identity;
    Vector3 r = glm::cross(up, f);
    // Up is zero or parallel to forward, so another reference axis that cannot be parallel to f is
    // used.
    if (glm::length(r) < 1e-5f) {
        r = glm::cross(std::fabs(f.y) > 0.9f ? Vec3::Forward : Vec3::Up, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float dot = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    dot = std::min(dot, 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards finish on
    // its target.
    return dot > 0.999999f ? 0.0f : 2.0f * std::acos(dot) * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // The fraction of the arc allowed: 90 degrees apart with maxDegrees 30 gives t = 1/3.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
}  // namespace Quat

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of e^-x, which stays between 0 and 1 for any non-negative time step.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed: maxSpeed 4 with smoothTime 0.5
    // allows 2 units.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.5: exp is about 0.368, temp is -10,
    // output about 2.63 and velocity about 7.37.
    float output = target + (change + temp) * exp;
    // True when the step passed the real target; it then lands on the target with zero velocity
    // instead of oscillating.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}
}  // namespace Mathf

}  // namespace engine
