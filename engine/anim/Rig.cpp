/*
 * Keeps two parallel lists, bone objects and bind placements, whose shared index is also the one a
 * pose uses. Adding a bone extends both; afterwards poses are copied into the transforms, and the
 * bind list can be refreshed or written back. Destroyed bones keep their index and are skipped.
 */
#include "engine/anim/Rig.h"

#include "engine/core/Log.h"

namespace engine {

int Rig::AddBone(std::string_view boneName, GameObject* bone) {
    if (!bone) {
        Log::Warning("{}: rig bone '{}' has no object", gameObject().name, boneName);
        // Nothing is added, so the next bone takes the index this one would have had.
        return -1;
    }
    bones.push_back({std::string(boneName), Ref<GameObject>(bone)});
    const Transform& t = bone->transform;
    bind.push_back({t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    return BoneCount() - 1;
}

int Rig::FindBone(std::string_view boneName) const {
    // With duplicate names the lowest index wins.
    for (int i = 0; i < BoneCount(); ++i)
        if (bones[i].name == boneName) return i;
    return -1;
}

GameObject* Rig::BoneObject(int index) const {
    if (index < 0 || index >= BoneCount()) return nullptr;
    return bones[index].object.Get();
}

void Rig::CaptureBindPose() {
    for (int i = 0; i < BoneCount(); ++i) {
        if (GameObject* bone = bones[i].object.Get()) {
            const Transform& t = bone->transform;
            // Overwrites in place, so a Pose that was reset with BindPose() measures later edits
            // from the new placement.
            bind[i] = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        }
    }
}

void Rig::Apply(const Pose& pose) {
    int count = std::min(BoneCount(), pose.BoneCount());
    for (int i = 0; i < count; ++i) {
        if (!pose.Written(i)) continue;
        GameObject* bone = bones[i].object.Get();
        if (!bone) continue;
        const BoneSample& sample = pose.Bone(i);
        bone->transform.SetLocalPosition(sample.position);
        bone->transform.SetLocalRotation(sample.rotation);
        bone->transform.SetLocalScale(sample.scale);
    }
}

void Rig::ApplyBindPose() {
    for (int i = 0; i < BoneCount(); ++i) {
        GameObject* bone = bones[i].object.Get();
        if (!bone) continue;
        bone->transform.SetLocalPosition(bind[i].position);
        bone->transform.SetLocalRotation(bind[i].rotation);
        bone->transform.SetLocalScale(bind[i].scale);
    }
}

}  // namespace engine
