#pragma once
// A screen canvas: the root of an interface tree drawn over the scene cameras. Its size in
// canvas units is the screen size divided by its scale factor (from a CanvasScaler on the same
// object, else 1). Canvases draw in ascending SortOrder; a higher one is on top for touches too.
// A canvas belongs on a root object: its rectangle always covers the whole screen.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class CanvasScaler;

class Canvas final : public Behaviour {
public:
    int SortOrder = 0;
    // The camera the canvas is shown through (may be empty: drawn straight over the screen).
    Ref<engine::Camera> Camera;

    // Screen pixels per canvas unit (1 without a scaler); 0 before the first layout.
    float ScaleFactor() const;
    // Canvas size in canvas units for the current screen.
    Vector2 Size() const;
    // Screen pixels (origin bottom left, y up) to canvas units and back.
    Vector2 ScreenToCanvas(const Vector2& screen) const { return screen / Scale(); }
    Vector2 CanvasToScreen(const Vector2& canvasPoint) const { return canvasPoint * Scale(); }
    RectTransform& GetRectTransform() const { return RectTransform::Of(gameObject()); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Scale() const;
};

}  // namespace engine
