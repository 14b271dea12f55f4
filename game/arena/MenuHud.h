#pragma once
// The arena's menu (its name, and the two buttons that choose the player's role) and the end
// panel (the result, the coins, and the restart button).
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"
#include "game/ui/UIButton.h"

namespace Game {

class MenuHud : public engine::Behaviour {
public:
    engine::Ref<UIButton> BtnSeek;
    engine::Ref<UIButton> BtnHide;
    engine::Ref<engine::Text> TxtLevelName;
};

class EndGameHud : public engine::Behaviour {
public:
    engine::Ref<UIButton> BtnRestart;
    engine::Ref<engine::Text> TxtRestartLabel;
    // The result's title ("YOU WIN!" / "CAUGHT!" ...) and the line under it.
    engine::Ref<engine::Text> TxtResult;
    engine::Ref<engine::Text> TxtDetails;

    void SetRestartLabel(const std::string& text);
};

}  // namespace Game
