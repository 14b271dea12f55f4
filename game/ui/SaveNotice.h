#pragma once
// A small line at the top of the screen, "Progress cannot be saved", shown for as long as the
// saved store cannot reach its file (a folder in its place, a file locked by another program, a
// full or read-only disk), so that the player knows before playing on. It looks each frame,
// since every flush retries the file.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

class SaveNotice : public engine::Behaviour {
public:
    static constexpr const char* Text = "Progress cannot be saved";
    engine::Ref<engine::GameObject> banner;  // shown while saving fails

    // Builds the notice at the top of the canvas root (hidden until saving fails).
    static SaveNotice& Build(engine::RectTransform& root);

protected:
    void Update() override;
};
