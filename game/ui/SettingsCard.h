#pragma once
// The three comfort switches (sound, music, vibration) on a card: the home screen's settings
// card, opened by its gear button and closed by its cross, a tap beside it or Escape/Back; the
// pause card carries the same switches. Each switch applies and saves its setting at once
// (PlayerSettings) and shows the saved value whenever its card opens.
#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

class UIToggleSpriteSwap;

class SettingsCard : public engine::Behaviour {
public:
    engine::Ref<UIToggleSpriteSwap> tgSound;
    engine::Ref<UIToggleSpriteSwap> tgMusic;
    engine::Ref<UIToggleSpriteSwap> tgHaptics;
    // The card's own group (empty when the switches sit on another card, the pause card).
    engine::Ref<engine::CanvasGroup> group;

    // Puts every switch in step with the settings.
    void Refresh();
    // Fades the card in (unscaled time) and lets it take touches; Hide does the reverse.
    void Show();
    void Hide();
    // True from Show until Hide.
    bool IsShown() const { return shown; }

protected:
    void Start() override { Refresh(); }

private:
    bool shown = false;
};

namespace SettingsRows {

// Builds the three switch rows on `card`, the first centred `top` below its top edge, one every
// `step` canvas units, and wires them to the settings through `owner`.
void Build(engine::RectTransform& card, SettingsCard& owner, float top, float step);

}  // namespace SettingsRows
