#pragma once
// A vertical list of level cells that scrolls back to the top each time it is shown, and the
// cell: played levels show their picture and play button, the others a question mark.
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

class LevelSelectorUI : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> grid;
    engine::Ref<engine::ScrollRect> scrollRect;

protected:
    void OnEnable() override;

private:
    engine::Routine CoScrollToTop();
};

class LevelItem : public engine::Behaviour {
public:
    engine::Ref<engine::Image> avatar;
    int32_t Level = 0;
    engine::Ref<engine::GameObject> btnPlay;
    engine::Ref<engine::GameObject> unknownMark;
    engine::Ref<engine::Text> txtLevel;

    void SetUp(int32_t id);
    // Cells start nothing yet.
    void OnPlay() {}
};
