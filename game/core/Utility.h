#pragma once
// Enumeration, geometry and file helpers (angles in degrees). The geometry and file helpers have
// no caller in the game today; they complete the library.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Behaviour.h"
#include "engine/storage/Json.h"
#include "game/core/EnumUtils.h"

class Utility : public engine::Behaviour {
public:
    // Tolerance of the 2D segment test (the game's general epsilon).
    static constexpr float EPSILON = 0.00001f;

    // Number of declared values of T, counted on every call.
    template <RegisteredEnum T>
    static int32_t GetEnumLength() {
        return static_cast<int32_t>(std::size(EnumRegistration<T>::Entries));
    }

    // A uniformly drawn declared value with index in [from, to) of the ordered values (to = -1:
    // up to the end), never one of exceptValues. When the range leaves no allowed value, logs an
    // error and returns the first value of the range (T{} when the range is empty).
    template <RegisteredEnum T>
    static T GetRandomEnum(int from = 0, int to = -1, std::span<const T> exceptValues = {}) {
        const std::vector<T>& values = EnumUtils::GetValues<T>();
        const int count = static_cast<int>(values.size());
        const int upper = to == -1 ? count : std::min(to, count);
        from = std::max(from, 0);
        auto allowed = [&](T value) {
            for (T except : exceptValues)
                if (except == value) return false;
            return true;
        };
        int allowedCount = 0;
        for (int i = from; i < upper; ++i) allowedCount += allowed(values[i]) ? 1 : 0;
        if (allowedCount == 0) {
            engine::Log::Error("GetRandomEnum: no allowed value in [{}, {})", from, upper);
            return from < upper ? values[from] : T{};
        }
        // Uniform over the allowed values: the same odds as drawing again until one is allowed,
        // without the endless loop when none is.
        int pick = engine::Random::Range(0, allowedCount);
        for (int i = from; i < upper; ++i) {
            if (!allowed(values[i])) continue;
            if (pick-- == 0) return values[i];
        }
        return values[from];
    }
    template <RegisteredEnum T>
    static T GetRandomEnum(int from, int to, std::initializer_list<T> exceptValues) {
        return GetRandomEnum<T>(from, to, std::span<const T>(exceptValues.begin(), exceptValues.size()));
    }

    // With d = pos2 - pos1: -atan(d.x / d.y) in degrees, plus 180 when d.y < 0. Coincident
    // points give 0.
    static float GetAngleBetweenPos(const engine::Vector2& pos1, const engine::Vector2& pos2);
    // Heading of a 2D velocity: 0 along +y, 180 along -y; v.y = 0 gives 0 for v.x > 0, else 180.
    static float GetAngleOfVelocity(const engine::Vector2& v);
    // Difference of the two vectors' headings (GetAngleBetweenPos from the origin), in [0, 180].
    static float GetAngleBetweenVectors(const engine::Vector2& v1, const engine::Vector2& v2);
    // Unit vector from origin towards des; zero when they coincide.
    static engine::Vector2 GetForceVector(const engine::Vector2& origin, const engine::Vector2& des);
    // Unit vector of the x and y parts of des - origin (world positions); zero when either is null.
    static engine::Vector2 GetForceVector(const engine::Transform* origin, const engine::Transform* des);

    // Intersection of two 3D lines (point and direction). False, with intersection zero, when they
    // are not coplanar or are parallel.
    static bool LineLineIntersection(engine::Vector3& intersection, const engine::Vector3& linePoint1,
                                     const engine::Vector3& lineVec1, const engine::Vector3& linePoint2,
                                     const engine::Vector3& lineVec2);
    // 3D segments a1-a2 and b1-b2: true when their lines meet at a point on both segments;
    // intersection holds the lines' meeting point (zero when they do not meet).
    static bool AreLinesIntersecting(engine::Vector3& intersection, const engine::Vector3& a1,
                                     const engine::Vector3& a2, const engine::Vector3& b1, const engine::Vector3& b2);
    // 2D segments: true when they cross strictly inside both (an end point never counts); with
    // shouldIncludeEndPoints the bounds are EPSILON-inclusive.
    static bool AreLinesIntersecting(const engine::Vector2& l1_p1, const engine::Vector2& l1_p2,
                                     const engine::Vector2& l2_p1, const engine::Vector2& l2_p2,
                                     bool shouldIncludeEndPoints);

    // Launch force (mass times initial velocity) that carries a body from start to target at
    // launchAngle degrees above the horizontal, heading straight at the target, under gravity
    // (m/s², positive). Zero (and a warning) when the target cannot be reached at that angle.
    static engine::Vector3 GetLaunchForce(const engine::Vector3& start, const engine::Vector3& target,
                                          float launchAngle, float mass, float gravity = 9.81f);

    // Files directly in directory d whose extension (with its dot) contains fileExtension,
    // case-sensitive. A missing directory logs a warning and gives 0.
    static int32_t DirCount(const std::filesystem::path& d, std::string_view fileExtension);

    // The object as bytes (its JSON record text); a null object gives no bytes.
    template <typename T>
    static std::vector<uint8_t> ObjectToByteArray(const T* obj) {
        if (!obj) return {};
        const std::string text = engine::Json::Write(*obj);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // The object back from bytes; no bytes give no object, unreadable bytes log a warning and
    // give no object.
    template <typename T>
    static std::optional<T> ByteArrayToObject(std::span<const uint8_t> arrBytes) {
        if (arrBytes.empty()) return std::nullopt;
        T object{};
        std::string_view text(reinterpret_cast<const char*>(arrBytes.data()), arrBytes.size());
        if (engine::Json::ReadResult result = engine::Json::Read(text, object); !result) {
            engine::Log::Warning("ByteArrayToObject: {}", result.Message());
            return std::nullopt;
        }
        return object;
    }

    // Writes the bytes to DataDir/Name, replacing a file there. Name must stay inside the data
    // folder (no absolute path, no ".."): otherwise, or when the write fails, logs an error and
    // returns false.
    bool SaveFileToLocal(std::span<const uint8_t> Data, std::string_view Name);
};
