/*
 * Puts the restart caption on the end panel; without a label the call does nothing.
 */
#include "game/arena/MenuHud.h"

namespace Game {

void EndGameHud::SetRestartLabel(const std::string& text) {
    if (engine::Text* label = TxtRestartLabel.Get()) label->SetText(text);
}

}  // namespace Game
