#pragma once
// The rate-us popup: five stars; more than three asks the store for its review prompt, three or
// fewer thanks the player. Any answer is remembered ("RateUs" = 1) and the popup never shows
// again on this device.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class UIRateUs : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> canvas;
    // The panel that pops in.
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Text> txtSay;
    // One object per star; the star's glyph (a text under it, else an image on it) is tinted
    // lit or dim.
    std::vector<engine::Ref<engine::GameObject>> stars;
    // The button that closes the popup without a rating (optional).
    engine::Ref<engine::GameObject> btnNotNow;
    engine::Color litColor = engine::Color::Hex(0xFFC83D);
    engine::Color dimColor = engine::Color::Hex(0xC9CED6);
    std::function<void()> OnClose;
    std::function<void()> OnRatePositive;

    // Does nothing once the game has been rated.
    void Show();
    // A star button (1 to 5).
    void OnStarChosen(int rate);
    void Close(bool positive);

    static constexpr const char* ThanksText = "Thank you for your rating!";
};
