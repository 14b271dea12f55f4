#pragma once
// Keeps bodies out of a first-person view. Every late frame (after the camera has moved) a
// body whose shape comes within `margin` metres of the camera is hidden whole: every renderer
// under its root that the camera draws, except those under its kept part (the eyes, which carry
// the first-person arms and the torch). It shows again once the camera is clear of it. So the
// body whose eyes the camera sits in is never seen from inside, a body the camera glides out of
// (a loss seen from outside) shows once the camera has left it, and a body pressed against the
// eyes does not fill the view with one colour.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class MeshRenderer;
}

class BodyClearance : public engine::Behaviour {
public:
    struct Body {
        engine::Ref<engine::GameObject> root;   // what is hidden together
        engine::Ref<engine::GameObject> shape;  // its active renderers' bounds are the body's shape
        engine::Ref<engine::GameObject> keep;   // never hidden (may be empty)
        float margin = -1.0f;                   // its own margin; below 0: the behaviour's
        bool hidden = false;
    };

    // Metres between the camera and a body's shape under which the body is hidden; the camera's
    // near plane (a tenth of a metre) is well inside it.
    float margin = 0.5f;

    // Adds a body (once: the same root again only takes the new margin). A margin below 0 is
    // the behaviour's own.
    void Add(engine::GameObject& root, engine::GameObject* shape, engine::GameObject* keep, float bodyMargin = -1.0f);
    // Whether the body of this root is hidden now (false for a root not added).
    bool IsHidden(const engine::GameObject& root) const;
    size_t Count() const { return bodies.size(); }

    // Whether `point` lies within `margin` of the box (inside counts).
    static bool Near(const engine::Bounds& box, const engine::Vector3& point, float margin);

protected:
    void LateUpdate() override;
    // Shows what it hid: nothing stays hidden once the view is no longer kept clear.
    void OnDisable() override;

private:
    void Show(Body& body, bool shown, uint32_t drawnLayers);
    std::vector<Body> bodies;
    std::vector<engine::MeshRenderer*> scratch;
};
