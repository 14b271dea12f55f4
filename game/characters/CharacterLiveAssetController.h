#pragma once
// Shows one headset object (by headset ID) and puts the chosen skin on the character's model.
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/characters/rigs/CharacterModel.h"

class CharacterLiveAssetController : public engine::Behaviour {
public:
    // One object per headset ID (entries may be empty).
    std::vector<engine::Ref<engine::GameObject>> headsets;
    // The model that wears the skins (skins are recolourings of the model; may be empty).
    engine::Ref<CharacterModel> skinModel;
    std::vector<int32_t> skinsWithHeadset;
    int32_t lastActiveHeadsetID = -1;

    // Shows the headset of the ID and hides every other one (a negative or unknown ID hides all).
    void ChangeHeadset(int32_t id);
    void ChangeSkin(int32_t id);
};
