/*
 * Keeps local position, rotation and scale as the source of truth and derives the world matrix and
 * rotation from them on demand. Local setters store a value and call MarkDirty, which flags the
 * subtree; the next read through LocalToWorldMatrix brings the parents up to date first and caches
 * the result. World setters convert into the parent's space and go through the local ones. The
 * change epoch and the optional change log are shared by the transforms of the current context.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
struct TransformState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Transforms;
    uint64_t changeEpoch = 0;
    TransformChangeLog* changeLog = nullptr;
};
TransformState& State() { return Context::Current().Get<TransformState>(); }
}  // namespace

uint64_t Transform::ChangeEpoch() { return State().changeEpoch; }
TransformChangeLog* Transform::ChangeLog() { return State().changeLog; }
TransformChangeLog* Transform::SetChangeLog(TransformChangeLog* log) {
    TransformChangeLog* previous = State().changeLog;
    State().changeLog = log;
    return previous;
}

// A clean transform has no dirty ancestor, because a read cleans the parents first; that is what
// lets a dirty one stop early. The epoch rises even then, while the log gets a transform once
// until it is read again. When the log is full, overflowed tells that its list is incomplete.
void Transform::MarkDirty() {
    TransformState& state = State();
    ++state.changeEpoch;
    if (dirty) return;  // children of a dirty transform are dirty already
    dirty = true;
    if (TransformChangeLog* changeLog = state.changeLog) {
        if (changeLog->changed.size() < changeLog->capacity)
            changeLog->changed.push_back(this);
        else
            changeLog->overflowed = true;
    }
    for (Transform* child : children) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale = scale;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (dirty) {
        // Applied right to left: scale, then rotation, then translation.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                        glm::scale(Matrix4(1.0f), localScale);
        if (parent) {
            world = parent->LocalToWorldMatrix() * local;
            // Composed from rotations alone, so the parent's scale cannot distort it.
            worldRotation = glm::normalize(parent->Rotation() * localRotation);
        } else {
            world = local;
            worldRotation = localRotation;
        }
        dirty = false;
    }
    return world;
}

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }

// Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
// 0).
void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    // Called for its side effect of refreshing worldRotation.
    LocalToWorldMatrix();
    return worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // With the parent turned 90 degrees and 120 asked about the same axis, the local rotation is
    // 30.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = localScale;
    // A component-wise product up the chain; rotations between levels are ignored.
    for (Transform* p = parent; p; p = p->parent) scale *= p->localScale;
    return scale;
}

void Transform::SetForward(const Vector3& forward) {
    // Too short to give a direction, so the rotation stays as it is.
    if (glm::length(forward) < 1e-6f) return;
    SetRotation(Quat::LookRotation(forward, Vec3::Up));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 direction = target - Position();
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(Quat::LookRotation(direction, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(worldPoint, 1.0f));
}

Vector3 Transform::TransformVector(const Vector3& local) const {
    // With w at 0 the translation drops out; TransformPoint uses 1 and keeps it.
    return Vector3(LocalToWorldMatrix() * Vector4(local, 0.0f));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::RemoveChild(Transform* child) { std::erase(children, child); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // IsChildOf counts the transform itself, so self-parenting is refused too. A cycle would make
    // Root loop forever.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("{} cannot become a child of its own descendant {}", owner->name, newParent->owner->name);
        return;
    }
    // World values must be read before relinking, while the old parent still applies.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    if (parent) parent->RemoveChild(this);
    parent = newParent;
    if (parent) parent->children.push_back(this);
    dirty = false;  // force propagation below
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3; a parent scale near 0 has no
        // usable quotient, so 6 is kept.
        auto safeDivide = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        SetLocalScale({safeDivide(scale.x, parentScale.x), safeDivide(scale.y, parentScale.y),
                       safeDivide(scale.z, parentScale.z)});
    }
    owner->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

// The index counts positions with this transform taken out: moving A to 5 in A, B, C clamps to 2
// and gives B, C, A. Nothing is marked dirty, as sibling order does not affect placement.
void Transform::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& siblings = parent->children;
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children)
        if (!child->owner->IsDestroyed() && child->owner->name == childName) return child;
    return nullptr;
}

// Depth-first: a child's whole subtree is searched before its next sibling, and a destroyed child
// hides its descendants.
Transform* Transform::FindDeep(std::string_view childName) const {
    for (Transform* child : children) {
        if (child->owner->IsDestroyed()) continue;
        if (child->owner->name == childName) return child;
        if (Transform* found = child->FindDeep(childName)) return found;
    }
    return nullptr;
}

}  // namespace engine
