/*
 * Stores one sample and one written flag per bone, and computes relative edits from the bind
 * placement rather than from the current value, so repeating an edit replaces it instead of adding
 * up. The flag covers the whole bone: changing only its rotation also puts its position and scale
 * in force when the pose is overlaid or applied. Reset comes first, since edits to an unsized pose
 * are ignored.
 */
#include "engine/anim/Pose.h"

#include <algorithm>

namespace engine {

void Pose::Reset(const std::vector<BoneSample>& bindPose) {
    // Only the address is kept, so the caller's vector must outlive this pose's use of it.
    bind = &bindPose;
    bones.assign(bindPose.begin(), bindPose.end());
    written.assign(bindPose.size(), 0);
}

void Pose::Rotate(int bone, const Vector3& degrees) {
    if (!Valid(bone)) return;
    bones[bone].rotation = (*bind)[bone].rotation * Quat::Euler(degrees);
    written[bone] = 1;
}

void Pose::RotateBy(int bone, const Quaternion& q) {
    if (!Valid(bone)) return;
    bones[bone].rotation = (*bind)[bone].rotation * q;
    written[bone] = 1;
}

void Pose::SetRotation(int bone, const Quaternion& rotation) {
    if (!Valid(bone)) return;
    bones[bone].rotation = rotation;
    written[bone] = 1;
}

void Pose::Move(int bone, const Vector3& offset) {
    if (!Valid(bone)) return;
    bones[bone].position = (*bind)[bone].position + offset;
    written[bone] = 1;
}

void Pose::SetPosition(int bone, const Vector3& position) {
    if (!Valid(bone)) return;
    bones[bone].position = position;
    written[bone] = 1;
}

void Pose::Scale(int bone, const Vector3& factors) {
    if (!Valid(bone)) return;
    bones[bone].scale = (*bind)[bone].scale * factors;
    written[bone] = 1;
}

void Pose::Blend(const Pose& a, const Pose& b, float t) {
    t = Mathf::Clamp01(t);
    int count = std::min(a.BoneCount(), b.BoneCount());
    if (BoneCount() != count) {
        bones.resize(count);
        written.resize(count);
    }
    bind = b.bind ? b.bind : a.bind;
    // Each field is read before it is overwritten, so this pose may itself be a or b.
    for (int i = 0; i < count; ++i) {
        // A bone that one side left unwritten since Reset contributes its bind placement to the
        // mix.
        const BoneSample& from = a.bones[i];
        const BoneSample& to = b.bones[i];
        bones[i].position = glm::mix(from.position, to.position, t);
        bones[i].scale = glm::mix(from.scale, to.scale, t);
        bones[i].rotation = glm::slerp(from.rotation, to.rotation, t);
        written[i] = (a.written[i] || b.written[i]) ? 1 : 0;
    }
}

void Pose::Overlay(const Pose& over, float weight) {
    weight = Mathf::Clamp01(weight);
    if (weight <= 0.0f) return;
    int count = std::min(BoneCount(), over.BoneCount());
    for (int i = 0; i < count; ++i) {
        // Skipping unwritten bones lets the pose underneath show through, whatever the weight.
        if (!over.written[i]) continue;
        const BoneSample& top = over.bones[i];
        bones[i].position = glm::mix(bones[i].position, top.position, weight);
        bones[i].scale = glm::mix(bones[i].scale, top.scale, weight);
        bones[i].rotation = glm::slerp(bones[i].rotation, top.rotation, weight);
        written[i] = 1;
    }
}

void Pose::CopyFrom(const Pose& other) {
    bones.assign(other.bones.begin(), other.bones.end());
    written.assign(other.written.begin(), other.written.end());
    bind = other.bind;
}

void Pose::MarkAllWritten() { std::fill(written.begin(), written.end(), uint8_t{1}); }

}  // namespace engine
