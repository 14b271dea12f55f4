#pragma once
// Position, rotation and scale of a scene object, relative to its parent. The world matrix
// is cached and recomputed lazily after a change anywhere up the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// Collects the transforms whose world placement goes out of date (each time one turns from
// up to date to stale), for a system that mirrors transforms and wants to look only at those.
// When more than `capacity` pile up it stops collecting and sets `overflowed`.
struct TransformChangeLog {
    std::vector<const Transform*> changed;
    size_t capacity = 4096;
    bool overflowed = false;
};

class Transform {
public:
    explicit Transform(GameObject& object) : owner(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    // Local placement (relative to the parent).
    const Vector3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    // Local Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return Quat::ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& scale);

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    // World Euler angles in degrees.
    Vector3 EulerAngles() const { return Quat::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Vec3::Forward; }
    Vector3 Right() const { return Rotation() * Vec3::Right; }
    Vector3 Up() const { return Rotation() * Vec3::Up; }
    // Turns +Z toward forward (ignored for a zero vector).
    void SetForward(const Vector3& forward);

    // Moves by a world-space offset.
    void Translate(const Vector3& offset) { SetPosition(Position() + offset); }
    // Rotates by Euler degrees around the object's own axes.
    void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation * Quat::Euler(degrees)); }
    // Turns +Z toward a world point.
    void LookAt(const Vector3& target, const Vector3& up = Vec3::Up);
    void LookAt(const Transform& target, const Vector3& up = Vec3::Up) { LookAt(target.Position(), up); }

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    // Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& direction) const { return glm::inverse(Rotation()) * direction; }
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& local) const;

    // The parent transform, or null for a root.
    Transform* Parent() const { return parent; }
    Transform& Root();
    // Reparents (null for a root). worldPositionStays keeps the world pose; otherwise the
    // local placement is kept. Refuses (and logs) a parent inside this object's own subtree.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // The child at index (null when out of range).
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Direct child with the name (null if none).
    Transform* Find(std::string_view childName) const;
    // Depth-first search of the whole subtree (not this object) by name.
    Transform* FindDeep(std::string_view childName) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Counts every placement change of any transform (position, rotation, scale, parent), so
    // that systems mirroring transforms (physics) can skip their sync when nothing moved.
    // Both are kept by the current context.
    static uint64_t ChangeEpoch();
    // The log that receives stale transforms (null: none); returns the one it replaces.
    static TransformChangeLog* SetChangeLog(TransformChangeLog* log);
    static TransformChangeLog* ChangeLog();

private:
    void MarkDirty();
    void RemoveChild(Transform* child);

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1.0f};
    mutable Matrix4 world{1.0f};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable bool dirty = true;

    friend class GameObject;
    friend class Engine;
};

}  // namespace engine
