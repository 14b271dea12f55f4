#pragma once
// The level progress bar: a fill and a row of stars.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

class UILevelProgress : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fill;
    std::vector<engine::Ref<engine::GameObject>> starsPass;

    // Fills to `amount` (0..1) over `duration` seconds (at once when 0) and shows the first
    // `starPass` stars (at most the number of stars).
    void SetProgress(float amount, int starPass, float duration);
};
