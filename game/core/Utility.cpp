/*
 * Gathers stateless helpers for planar angles and directions, line crossings, ballistic launches
 * and two file tasks. Angles are in degrees. Parallel lines, an unreachable launch target or an
 * unreadable folder are reported through the return value (false, a zero vector, a zero count)
 * rather than by an exception, and the launch and file helpers also log such failures.
 */
#include "game/core/Utility.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/core/Paths.h"
#include "engine/scene/Transform.h"

using engine::Vector2;
using engine::Vector3;

float Utility::GetAngleBetweenPos(const Vector2& pos1, const Vector2& pos2) {
    const Vector2 d = pos2 - pos1;
    if (d.x == 0.0f && d.y == 0.0f) return 0.0f;  // 0/0 would give NaN
    // The angle runs counterclockwise from +y. atan covers only half a turn, so a downward d needs
    // the extra 180: (1, 1) gives -45, while (1, -1) gives 45 + 180 = 225.
    const float a = -std::atan(d.x / d.y) * engine::Mathf::Rad2Deg;
    return d.y >= 0.0f ? a : a + 180.0f;
}

float Utility::GetAngleOfVelocity(const Vector2& v) {
    if (v.y > 0.0f) return -std::atan(v.x / v.y) * engine::Mathf::Rad2Deg;
    if (v.y < 0.0f) return -std::atan(v.x / v.y) * engine::Mathf::Rad2Deg + 180.0f;
    return v.x > 0.0f ? 0.0f : 180.0f;
}

float Utility::GetAngleBetweenVectors(const Vector2& v1, const Vector2& v2) {
    const Vector2 origin(0.0f, 0.0f);
    // The two angles can lie more than half a turn apart, so the difference is folded back: (1, 1)
    // and (1, -1) give -45 and 225, a difference of 270, which becomes 90.
    const float d = std::fabs(GetAngleBetweenPos(origin, v1) - GetAngleBetweenPos(origin, v2));
    return d > 180.0f ? 360.0f - d : d;
}

Vector2 Utility::GetForceVector(const Vector2& origin, const Vector2& des) {
    const Vector2 d = des - origin;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : Vector2(0.0f, 0.0f);
}

Vector2 Utility::GetForceVector(const engine::Transform* origin, const engine::Transform* des) {
    if (!origin || !des) return Vector2(0.0f, 0.0f);
    const Vector3 d = des->Position() - origin->Position();
    // Drops z before normalising, so a difference in depth does not shorten the planar direction.
    return GetForceVector(Vector2(0.0f, 0.0f), Vector2(d.x, d.y));
}

bool Utility::LineLineIntersection(Vector3& intersection, const Vector3& linePoint1, const Vector3& lineVec1,
                                   const Vector3& linePoint2, const Vector3& lineVec2) {
    const Vector3 d = linePoint2 - linePoint1;
    const Vector3 n = glm::cross(lineVec1, lineVec2);
    const Vector3 m = glm::cross(d, lineVec2);
    const float planarFactor = glm::dot(d, n);
    const float nLength2 = glm::dot(n, n);
    // The lines meet only if they share a plane (d has no part along n) and are not parallel (n is
    // not near zero). With linePoint1 at the origin, lineVec1 (1, 0, 0), linePoint2 (2, -1, 0) and
    // lineVec2 (0, 1, 0), s is 2 and the crossing is (2, 0, 0).
    if (std::fabs(planarFactor) < 0.0001f && nLength2 > 0.0001f) {
        const float s = glm::dot(m, n) / nLength2;
        intersection = linePoint1 + lineVec1 * s;
        return true;
    }
    intersection = Vector3(0.0f);
    return false;
}

bool Utility::AreLinesIntersecting(Vector3& intersection, const Vector3& a1, const Vector3& a2, const Vector3& b1,
                                   const Vector3& b2) {
    if (!LineLineIntersection(intersection, a1, a2 - a1, b1, b2 - b1)) return false;
    auto length2 = [](const Vector3& v) { return glm::dot(v, v); };
    const float l1 = length2(a2 - a1);
    const float l2 = length2(b2 - b1);
    // A point on the line lies within the segment when it is no farther from either end than the
    // segment's length. When this test fails, intersection still holds the crossing of the
    // infinite lines.
    return length2(intersection - a1) <= l1 && length2(intersection - a2) <= l1 && length2(intersection - b1) <= l2 &&
           length2(intersection - b2) <= l2;
}

bool Utility::AreLinesIntersecting(const Vector2& l1_p1, const Vector2& l1_p2, const Vector2& l2_p1,
                                   const Vector2& l2_p2, bool shouldIncludeEndPoints) {
    const float den = (l1_p2.x - l1_p1.x) * (l2_p2.y - l2_p1.y) - (l1_p2.y - l1_p1.y) * (l2_p2.x - l2_p1.x);
    // Zero means parallel, so overlapping segments on one line also give false.
    if (den == 0.0f) return false;
    // u and v are the crossing's fractions along the first and second segment. For (0, 0)-(4, 0)
    // and (1, -1)-(1, 1), den is 8, u is 0.25 and v is 0.5.
    const float u = ((l1_p1.y - l2_p1.y) * (l2_p2.x - l2_p1.x) - (l1_p1.x - l2_p1.x) * (l2_p2.y - l2_p1.y)) / den;
    const float v = ((l1_p2.x - l1_p1.x) * (l1_p1.y - l2_p1.y) - (l1_p2.y - l1_p1.y) * (l1_p1.x - l2_p1.x)) / den;
    if (shouldIncludeEndPoints)
        return u >= EPSILON && u <= 1.0f - EPSILON && v >= EPSILON && v <= 1.0f - EPSILON;
    return u > EPSILON && u < 1.0f - EPSILON && v > EPSILON && v < 1.0f - EPSILON;
}

Vector3 Utility::GetLaunchForce(const Vector3& start, const Vector3& target, float launchAngle, float mass,
                                float gravity) {
    const Vector3 flat(target.x - start.x, 0.0f, target.z - start.z);
    const float distance = glm::length(flat);
    const float height = target.y - start.y;
    const float angle = launchAngle * engine::Mathf::Deg2Rad;
    const float cosine = std::cos(angle);
    // Range equation: distance·tan(angle) - g·distance² / (2 v² cos²) = height.
    const float denominator = 2.0f * cosine * cosine * (distance * std::tan(angle) - height);
    // The denominator is not positive when the target lies on or above the straight line of
    // launch, which gravity keeps the path below. Distance 10, height 0, 45 degrees and gravity 10
    // give a denominator of 10 and a speed of 10.
    if (distance <= 0.0f || gravity <= 0.0f || denominator <= 0.0f) {
        engine::Log::Warning("GetLaunchForce: the target cannot be reached at {} degrees", launchAngle);
        return Vector3(0.0f);
    }
    const float speed = std::sqrt(gravity * distance * distance / denominator);
    const Vector3 heading = flat / distance;
    const Vector3 velocity = heading * (speed * cosine) + engine::Vec3::Up * (speed * std::sin(angle));
    return velocity * mass;
}

int32_t Utility::DirCount(const std::filesystem::path& d, std::string_view fileExtension) {
    std::error_code error;
    std::filesystem::directory_iterator it(d, error);
    if (error) {
        engine::Log::Warning("DirCount: cannot read {}: {}", d.string(), error.message());
        return 0;
    }
    int32_t count = 0;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(error)) continue;
        // A substring match: ".htm" also counts ".html" files, and an empty fileExtension counts
        // every regular file. Subfolders are not entered.
        if (entry.path().extension().string().find(fileExtension) != std::string::npos) ++count;
    }
    return count;
}

bool Utility::SaveFileToLocal(std::span<const uint8_t> Data, std::string_view Name) {
    const std::filesystem::path relative(Name);
    bool inside = !Name.empty() && relative.is_relative() && !relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") inside = false;
    if (!inside) {
        engine::Log::Error("SaveFileToLocal: refused the name \"{}\" (it must stay inside the data folder)", Name);
        return false;
    }
    const std::filesystem::path path = engine::Paths::DataDir() / relative;
    // Replaces an existing file. The stream creates no folders, so a name with a subfolder needs
    // that folder to exist already.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    if (!out) {
        engine::Log::Error("SaveFileToLocal: cannot write {}", path.string());
        return false;
    }
    return true;
}
