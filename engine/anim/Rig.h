#pragma once
// A model's bones: named transforms under the model root, in a fixed order so that clips can
// address them by index. The bind placement is what each bone had when it was added.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Rig : public Behaviour {
public:
    // Adds a bone (its current local placement becomes its bind placement); returns its index.
    // A null object is refused with a warning and returns -1.
    int AddBone(std::string_view boneName, GameObject* bone);
    // Index of the bone with the name, or -1.
    int FindBone(std::string_view boneName) const;
    int BoneCount() const { return static_cast<int>(bones.size()); }
    const std::string& BoneName(int index) const { return bones[index].name; }
    // The bone's object (null when out of range or destroyed).
    GameObject* BoneObject(int index) const;
    const std::vector<BoneSample>& BindPose() const { return bind; }
    // Re-reads the bind placement from the bones' current local placement.
    void CaptureBindPose();
    // Writes the pose's bones into the transforms (bones the pose did not write keep theirs).
    void Apply(const Pose& pose);
    // Puts every bone back to its bind placement.
    void ApplyBindPose();

private:
    struct BoneEntry {
        std::string name;
        Ref<GameObject> object;
    };
    std::vector<BoneEntry> bones;
    std::vector<BoneSample> bind;
};

}  // namespace engine
