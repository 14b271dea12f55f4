/*
 * Wraps alpha, colour and fill changes as tweens that read and write through a weak-style handle
 * checked on each access. The caller gets the tween back and can configure it further, as
 * FadeGroup does to switch a group's touch handling once its fade completes.
 */
#include "game/ui/UiTweens.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace UiTweens {

engine::Tween Fade(engine::CanvasGroup& group, float to, float duration) {
    // The lambdas outlive this call, so they hold a handle rather than the reference; once the
    // group is gone the getter yields 0 and the setter does nothing.
    engine::Ref<engine::CanvasGroup> ref = &group;
    return engine::Tween::To([ref] { return ref ? ref->Alpha : 0.0f; },
                             [ref](float v) {
                                 if (ref) ref->Alpha = v;
                             },
                             to, duration)
        .SetTarget(&group);
}

engine::Tween ColorTo(engine::Graphic& graphic, const engine::Color& to, float duration) {
    engine::Ref<engine::Graphic> ref = &graphic;
    return engine::Tween::To([ref] { return ref ? ref->GetColor() : engine::Color::White(); },
                             [ref](const engine::Color& c) {
                                 if (ref) ref->SetColor(c);
                             },
                             to, duration)
        .SetTarget(&graphic);
}

engine::Tween FillTo(engine::Image& image, float to, float duration) {
    engine::Ref<engine::Image> ref = &image;
    return engine::Tween::To([ref] { return ref ? ref->FillAmount : 0.0f; },
                             [ref](float v) {
                                 if (ref) ref->FillAmount = v;
                             },
                             to, duration)
        .SetTarget(&image);
}

void SetReceives(const engine::Ref<engine::CanvasGroup>& group, bool receives) {
    if (engine::CanvasGroup* g = group.Get()) {
        g->BlocksRaycasts = receives;
        g->Interactable = receives;
    }
}

void FadeGroup(const engine::Ref<engine::CanvasGroup>& group, float to, float duration, bool unscaled) {
    engine::CanvasGroup* g = group.Get();
    if (!g) return;
    engine::Ref<engine::CanvasGroup> ref = group;
    // Touch handling changes at the end of the fade, not at its start: a group fading in takes no
    // touches yet if it was hidden, and one fading out keeps its setting until then.
    bool show = to > 0.0f;
    Fade(*g, to, duration).SetUnscaled(unscaled).OnComplete([ref, show] { SetReceives(ref, show); });
}

}  // namespace UiTweens
