#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Graphic::Awake() {
    rectTransform = &RectTransform::Of(gameObject());
    // An element draws one graphic: a second one hides the first (a label under a clear touch
    // image is never seen), which is a building mistake worth a loud line.
    if (Graphic* previous = rectTransform->graphic; previous && previous != this && !previous->IsDestroyed())
        Log::Error("UI element \"{}\" already has a graphic: only the last one added is drawn and touched",
                   gameObject().name);
    rectTransform->graphic = this;
}

void Graphic::OnDestroy() {
    if (RectTransform* rect = RectTransform::Find(gameObject()); rect && rect->graphic == this) rect->graphic = nullptr;
}

bool Graphic::HitTest(const Vector2& local) const { return rectTransform && rectTransform->LocalRect().Contains(local); }

void Graphic::PaintQuad(UiPaint& paint, const Texture* texture, const engine::Rect& local, const engine::Rect& uv,
                        const Color& tint) const {
    uint32_t rgba = PackColor(tint.WithAlpha(tint.a * paint.Alpha));
    if ((rgba >> 24) == 0) return;
    UiVertex quad[4] = {
        {paint.ToPixels.Apply({local.x, local.y}), {uv.x, uv.y + uv.height}, rgba},
        {paint.ToPixels.Apply({local.x + local.width, local.y}), {uv.x + uv.width, uv.y + uv.height}, rgba},
        {paint.ToPixels.Apply({local.x + local.width, local.y + local.height}), {uv.x + uv.width, uv.y}, rgba},
        {paint.ToPixels.Apply({local.x, local.y + local.height}), {uv.x, uv.y}, rgba},
    };
    paint.List.AddPolygon(texture, quad, 4);
}

}  // namespace engine
