#pragma once
// A colour theme for a ground plane: picks one (sprite, colour) pair at random and gives the
// plane's own material the colour and the background renderer the sprite (its texture).
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

struct BackgroundColorSpritePair {
    std::shared_ptr<engine::Texture> Sprite;  // may be null: the background then shows its colour only
    engine::Color PlaneColor = engine::Color::White();
};

class PlaneBackground : public engine::Behaviour {
public:
    // The last one created (empty when it is gone).
    static inline engine::Ref<PlaneBackground> Instance;

    std::vector<BackgroundColorSpritePair> colorSpritePairs;
    engine::Ref<engine::MeshRenderer> planeMesh;   // may be empty
    engine::Ref<engine::MeshRenderer> background;  // may be empty; may be the plane itself
    // More pieces of the plane: they take the plane's material (its copy) too.
    std::vector<engine::Ref<engine::MeshRenderer>> planePieces;
    // ChangeColor before the first frame.
    bool autoStart = false;

    // Picks one pair uniformly (no random draw when there is only one): the plane's material gets
    // its colour, the background's material its sprite. No pairs: nothing changes. The plane's
    // material is made its own first, so that other renderers that shared it keep their look.
    void ChangeColor();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The copies of the renderers' materials that ChangeColor changes.
    std::shared_ptr<engine::Material> ownPlaneMaterial, ownBackgroundMaterial;
};
