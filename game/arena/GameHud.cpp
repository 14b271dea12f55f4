/*
 * Writes the round's values into text and image elements, skipping those that are not set. The
 * time left is worked out from game time at each call, so it has to be called repeatedly to count
 * down. The time to hide and the coins animate instead: running tweens are stopped and the scale
 * reset before a new pulse, so that pulses do not build on one another.
 */
#include "game/arena/GameHud.h"

#include <cmath>
#include <cstdio>

#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/ui/UiTweens.h"

namespace Game {

namespace {

// Scale to `peak` and back, `half` seconds each way.
void Pulse(engine::Transform& transform, float peak, float half) {
    // Both tweens are created at once, and the delay holds the second back: with peak 2 and half
    // 0.25 the scale is 2 at 0.25 s and 1 again at 0.5 s.
    engine::Tween up = engine::Tweens::Scale(transform, peak, half).SetEase(engine::Ease::OutQuad);
    engine::Tweens::Scale(transform, 1.0f, half).SetDelay(half).SetEase(engine::Ease::InQuad);
    (void)up;
}

void SetAlpha(engine::Text* text, float alpha) {
    if (text) text->SetAlpha(alpha);
}

}  // namespace

bool GameHud::SetTimeLeft(float startTime, float duration, bool isGreenTimeRemain) {
    engine::Text* text = _txtTimeLeft.Get();
    engine::Image* bar = _imgTimeLeft.Get();
    engine::Transform* barParent = bar ? bar->transform().Parent() : nullptr;
    const bool shown = duration > 0;
    if (text && text->gameObject().ActiveSelf() != shown) text->gameObject().SetActive(shown);
    if (barParent && barParent->gameObject().ActiveSelf() != shown) barParent->gameObject().SetActive(shown);
    // Leaving here also keeps a zero duration out of the division below.
    if (!shown) return false;

    const float remain = std::max(startTime + duration - engine::Time::GameTime(), 0.0f);
    // Start 100, duration 30 and game time 121.5 leave 8.5 s: the label reads "0:09" in the late
    // colour, and the bar stands at about 0.28. Rounding up keeps "0:00" for the moment the time
    // is up.
    const int seconds = static_cast<int>(std::ceil(remain));
    const engine::Color color = seconds <= 10 ? (isGreenTimeRemain ? _colors.green : _colors.pink) : _colors.regular;
    if (text) {
        char label[16];
        std::snprintf(label, sizeof label, "0:%02d", seconds);
        if (text->GetText() != label) text->SetText(label);
        text->SetColor(color);
    }
    if (bar) {
        bar->FillAmount = remain / duration;
        bar->SetColor(color);
    }
    return remain <= 0;
}

void GameHud::SetTimeToHide(float value) {
    _time = value;
    // 2.3 gives 3, and -0.5 still gives 0, so the number is hidden only from -1 down.
    const int rounded = static_cast<int>(std::ceil(value));
    engine::Text* text = _txtTimeToHide.Get();
    engine::Text* label = _txtTimeToHideLabel.Get();
    const bool shown = rounded >= 0;
    if (text) text->gameObject().SetActive(shown);
    if (label) label->gameObject().SetActive(shown);
    // 2.9 and 2.1 both round to 3, so only the first of them starts a pulse.
    if (rounded == _roundedTime) return;
    _roundedTime = rounded;
    if (!text || !shown) return;
    engine::Transform& t = text->transform();
    engine::Tweens::Kill(t);
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (tweens) {
        tweens->KillTarget(static_cast<const engine::Object*>(text), false);
        if (label) tweens->KillTarget(static_cast<const engine::Object*>(label), false);
    }
    // A pulse cut short would leave the scale somewhere between 1 and 2.
    t.SetLocalScale(engine::Vector3(1.0f));
    text->SetText(std::to_string(rounded));
    Pulse(t, 2.0f, 0.25f);
    if (rounded != 0) {
        // An earlier fade at 0 may have left both texts transparent.
        SetAlpha(text, 1.0f);
        SetAlpha(label, 1.0f);
    } else {
        engine::Color clear = text->GetColor();
        clear.a = 0.0f;
        UiTweens::ColorTo(*text, clear, 1.0f);
        if (label) {
            clear = label->GetColor();
            clear.a = 0.0f;
            UiTweens::ColorTo(*label, clear, 1.0f);
        }
    }
}

void GameHud::SetCoins(int32_t value) {
    _coins = value;
    engine::Text* text = _txtCoins.Get();
    if (!text) return;
    engine::Transform* parent = text->transform().Parent();
    // Scaling the parent makes whatever sits beside the number pulse with it.
    engine::Transform& pulsed = parent ? *parent : text->transform();
    engine::Tweens::Kill(pulsed);
    pulsed.SetLocalScale(engine::Vector3(1.0f));
    text->transform().SetLocalScale(engine::Vector3(1.0f));
    text->SetText(std::to_string(value));
    if (value > 0) Pulse(pulsed, 1.2f, 0.25f);
}

void GameHud::SetTimeToHideLabelText(const std::string& text) {
    if (engine::Text* label = _txtTimeToHideLabel.Get()) label->SetText(text);
}

}  // namespace Game
