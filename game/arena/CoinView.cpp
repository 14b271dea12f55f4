/*
 * One flag makes collection one-way: once it is set, the spin stops and further calls change
 * nothing.
 */
#include "game/arena/CoinView.h"

#include "engine/tween/TransformTweens.h"

namespace Game {

void CoinView::Update() {
    if (collected) return;
    transform().Rotate({1.0f, 1.0f, 1.0f});
}

void CoinView::Collect() {
    if (collected) return;
    collected = true;
    engine::Transform& t = transform();
    engine::Tweens::Kill(t);
    engine::Tweens::ShakeScale(t, _shakeScaleDuration, 1.0f, 10, 90.0f, true);
    // The delay equals the shake's length, so the shrink starts as the shake ends.
    engine::Tweens::Scale(t, 0.0f, _hideScaleDuration).SetDelay(_shakeScaleDuration).SetEase(engine::Ease::InBack);
}

}  // namespace Game
