#pragma once
// A button: a tap fires onPress; while pressed the picture darkens, sinks 5 units and shrinks
// a little (0.1 s each, on real time), and a press plays its sound.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "game/ui/UIBaseInteractive.h"

class UIButton : public UIBaseInteractive {
public:
    // The picture; defaults to the object's own image.
    engine::Ref<engine::Image> avatar;
    // Shown while pressed; defaults to the normal sprite. Set hasPressedSprite with it.
    engine::Sprite spritePressed;
    bool hasPressedSprite = false;
    bool soundOn = true;
    // The press sound's clip name; empty: the common button sound.
    std::string sfxPress;
    engine::Sprite spriteNormal;
    // The picture's resting local height.
    float pressedY = 0.0f;
    engine::Vector3 startScale{1.0f};
    engine::Color StartColor = engine::Color::White();
    // Id of the running colour tween (-1: none).
    int tweenColorID = -1;

    // StartColor with red, green and blue halved.
    engine::Color pressedColor() const;

    void OnFingerDown();
    void OnFingerUp();

protected:
    void Start() override;
};

// The clip name of the common button sound.
inline constexpr const char* SfxButton = "button";
// A fresh id for a widget's colour tween.
int NextWidgetTweenId();
