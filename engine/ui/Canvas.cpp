/*
 * Registers the canvas with the current UiSystem while it is enabled, and asks that system for the
 * scale and screen size.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->RemoveCanvas(*this);
}

float Canvas::Scale() const {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->ScaleOf(*this) : 1.0f;
}

float Canvas::ScaleFactor() const { return Scale(); }

Vector2 Canvas::Size() const {
    UiSystem* ui = UiSystem::Current();
    // Without a UiSystem the scale is 1, so the size is 1080 by 1920 units.
    Vector2 screen = ui ? ui->ScreenSize() : Vector2(1080.0f, 1920.0f);
    return screen / Scale();
}

}  // namespace engine
