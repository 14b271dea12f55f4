#pragma once
// An infinite plane in world space: a unit normal and the signed distance of the origin along it.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;  // dot(normal, point) + distance = 0 on the plane
    Plane() = default;
    // The plane through point with this normal (normalised; a zero normal gives up).
    Plane(const Vector3& inNormal, const Vector3& point) {
        const float length = glm::length(inNormal);
        normal = length > 0.0f ? inNormal / length : Vector3(0.0f, 1.0f, 0.0f);
        distance = -glm::dot(normal, point);
    }
    // The distance along the ray to where it meets the plane; false when it runs parallel or
    // meets it behind its origin (enter then 0).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = glm::dot(ray.direction, normal);
        const float start = -glm::dot(ray.origin, normal) - distance;
        enter = 0.0f;
        if (std::fabs(along) < 1e-8f) return false;
        const float t = start / along;
        if (!(t >= 0.0f) || !std::isfinite(t)) return false;
        enter = t;
        return true;
    }
};

}  // namespace engine
