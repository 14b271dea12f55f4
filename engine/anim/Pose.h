#pragma once
// Local placement of every bone of a rig: what a clip writes and what layers blend. Bones are
// addressed by index (the rig's order); writes to an index out of range are ignored.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct BoneSample {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
};

class Pose {
public:
    // Sizes the pose for a rig and copies its bind placement (no allocation once sized).
    void Reset(const std::vector<BoneSample>& bind);
    int BoneCount() const { return static_cast<int>(bones.size()); }
    bool Written(int bone) const { return bone >= 0 && bone < BoneCount() && written[bone] != 0; }
    const BoneSample& Bone(int bone) const { return bones[bone]; }
    const BoneSample& Bind(int bone) const { return (*bind)[bone]; }

    // Rotation = bind rotation, then Euler degrees (Z, X, Y) around the bone's own axes.
    void Rotate(int bone, const Vector3& degrees);
    void Rotate(int bone, float x, float y, float z) { Rotate(bone, Vector3(x, y, z)); }
    // Rotation = bind rotation times q.
    void RotateBy(int bone, const Quaternion& q);
    void SetRotation(int bone, const Quaternion& rotation);
    // Position = bind position + offset (parent space).
    void Move(int bone, const Vector3& offset);
    void Move(int bone, float x, float y, float z) { Move(bone, Vector3(x, y, z)); }
    void SetPosition(int bone, const Vector3& position);
    // Scale = bind scale times factors (per axis).
    void Scale(int bone, const Vector3& factors);

    // this = a blended toward b by t in [0, 1] (positions and scales linear, rotations spherical).
    // Only bones written in either are blended; the result is marked written where either was.
    void Blend(const Pose& a, const Pose& b, float t);
    // Overrides this pose's bones that `over` wrote, by weight in [0, 1].
    void Overlay(const Pose& over, float weight);
    void CopyFrom(const Pose& other);
    // Marks every bone written (a base layer defines the whole body, bind placement included).
    void MarkAllWritten();

private:
    bool Valid(int bone) const { return bone >= 0 && bone < BoneCount(); }
    std::vector<BoneSample> bones;
    std::vector<uint8_t> written;
    const std::vector<BoneSample>* bind = nullptr;
};

}  // namespace engine
