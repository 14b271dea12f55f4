#pragma once
// A generic popup: a dimming backdrop and a content panel that pops in (0.1 s, real time) and
// out. While it shows, the button that opened it is disabled and the banner ad is hidden.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "game/ui/UIButton.h"

class PopUp : public engine::Behaviour {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::CanvasGroup> content;
    engine::Ref<engine::Text> txtContent;
    // The button that opened the popup (may be empty).
    engine::Ref<UIButton> callButton;
    engine::Ref<UIButton> yesButton;
    engine::UiEvent<> onShown;
    std::function<void()> onYesCallback;

    void Show();
    void Hide();
    void SetContent(const std::string& text);
    // Stores the answer callback; OnCallback calls it once and forgets it.
    void SetCallback(std::function<void()> callback);
    void OnCallback();
};
