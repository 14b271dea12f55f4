#pragma once
// A character's model: the root object under a character that carries the biped rig, its
// animator (graph assets/anim/human.json or monster.json), the headsets (one object per
// headset ID on the head, hidden until chosen) and the skin. Animation events of the model's
// clips go to the AnimationEventReceivers on this same object.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedRig.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/rigs/RigSkins.h"

class CharacterModel : public engine::Behaviour {
public:
    // Builds a model as a child of parent (null: a root), at the parent's origin, facing +Z.
    static CharacterModel* CreateHuman(engine::GameObject* parent, int skinId = 0, int headsetId = -1);
    static CharacterModel* CreateMonster(engine::GameObject* parent, int skinId = 0, int headsetId = -1);

    RigKind Kind() const { return kind; }
    engine::Animator* GetAnimator() const { return animator.Get(); }
    engine::BipedRig* GetRig() const { return rig.Get(); }
    // Headset objects indexed by headset ID (an empty handle where no headset has that ID).
    const std::vector<engine::Ref<engine::GameObject>>& Headsets() const { return headsets; }
    // The place on top of the head that headsets hang from.
    engine::GameObject* HeadTop() const;

    // Recolours the body and rebuilds its pattern; an ID without a skin logs a warning and
    // keeps the current skin.
    void SetSkin(int id);
    // Shows the headset with the ID and hides the others; a negative or unknown ID hides all.
    void SetHeadset(int id);
    int SkinId() const { return skinId; }
    int HeadsetId() const { return headsetId; }

private:
    static CharacterModel* Create(engine::GameObject* parent, RigKind kind, int skinId, int headsetId);
    void BuildDetails();
    void BuildHeadsets();

    RigKind kind = RigKind::Human;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::BipedRig> rig;
    std::vector<engine::Ref<engine::GameObject>> headsets;
    std::vector<engine::Ref<engine::GameObject>> patternParts;
    std::vector<engine::Ref<engine::GameObject>> hairParts;
    int skinId = -1;
    int headsetId = -1;
};
