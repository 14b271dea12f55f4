#pragma once
// The in-round panel: the time to hide (a number that pulses as it counts down), the time left
// ("0:SS" and a bar, coloured in the last ten seconds), the coins of the round, the joystick the
// player unit reads, and the radar icon.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {

struct TimeCounterColors {
    engine::Color regular = engine::Color::White();
    engine::Color green = engine::Color::Hex(0x5BD16B);
    engine::Color pink = engine::Color::Hex(0xFF5C8A);
};

class GameHud : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _txtTimeToHide;
    engine::Ref<engine::Text> _txtTimeToHideLabel;
    TimeCounterColors _colors;
    engine::Ref<engine::Text> _txtTimeLeft;
    // The bar (a filled image); its parent is shown and hidden with the time text.
    engine::Ref<engine::Image> _imgTimeLeft;
    engine::Ref<engine::Text> _txtCoins;
    engine::Ref<engine::FloatingJoystick> Joystick;
    engine::Ref<engine::GameObject> TrRadarIcon;

    // Shows the time left of a period that started at startTime (game seconds) and lasts
    // duration seconds; hides it (and returns false) when duration is 0 or less. The text is
    // "0:SS" with the seconds left rounded up; the colour turns green (isGreenTimeRemain) or pink
    // from ten seconds left. True once the time is up.
    bool SetTimeLeft(float startTime, float duration, bool isGreenTimeRemain);

    float TimeToHide() const { return _time; }
    // Shown while the value rounded up is 0 or more; a new rounded value pulses the number
    // (scale 2 and back, 0.25 s each way); 0 fades the number and its label out over 1 s.
    void SetTimeToHide(float value);
    int32_t Coins() const { return _coins; }
    // Shows the value; above 0 the counter pulses (scale 1.2 and back, 0.25 s each way).
    void SetCoins(int32_t value);
    void SetTimeToHideLabelText(const std::string& text);

private:
    int32_t _roundedTime = std::numeric_limits<int32_t>::min();
    int32_t _coins = 0;
    float _time = -1.0f;
};

}  // namespace Game
