#pragma once
// Tweens of interface values (canvas-group alpha, graphic colour, image fill), each linked to
// the widget's object so that it ends quietly when the object goes.
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
}  // namespace engine

namespace UiTweens {

engine::Tween Fade(engine::CanvasGroup& group, float to, float duration);
engine::Tween ColorTo(engine::Graphic& graphic, const engine::Color& to, float duration);
engine::Tween FillTo(engine::Image& image, float to, float duration);

// Lets a group take touches (and its buttons taps), or not; an empty handle does nothing.
void SetReceives(const engine::Ref<engine::CanvasGroup>& group, bool receives);
// Fades a group to `to`; when the fade ends it takes touches if shown, or stops if hidden.
void FadeGroup(const engine::Ref<engine::CanvasGroup>& group, float to, float duration, bool unscaled);

}  // namespace UiTweens
