/*
 * Shows the headset whose list index equals the ID, remembering that ID even if unknown, and
 * passes skins to the model.
 */
#include "game/characters/CharacterLiveAssetController.h"

void CharacterLiveAssetController::ChangeHeadset(int32_t id) {
    lastActiveHeadsetID = id;
    for (size_t i = 0; i < headsets.size(); ++i)
        if (engine::GameObject* h = headsets[i].Get()) h->SetActive(static_cast<int32_t>(i) == id);
}

void CharacterLiveAssetController::ChangeSkin(int32_t id) {
    if (CharacterModel* model = skinModel.Get()) model->SetSkin(id);
}
