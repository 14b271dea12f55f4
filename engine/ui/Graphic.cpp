#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::Awake() {
    rectTransform = &RectTransform::Of(gameObject());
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
