#pragma once
// The pictures of the shop's cells: a small portrait of the character wearing each item,
// rendered into a texture of its own by a camera in a little studio far below the levels. A
// skin's portrait shows the whole character in that skin, bare-headed; a headset's shows the
// head and shoulders of the character in the player's skin wearing it. Each portrait is drawn
// once, on one frame (one portrait a frame, while any is waiting) and kept: the studio survives
// scene loads, and draws a portrait again only when what it shows changes (a headset's wearer
// changes skin). With nothing waiting the studio's camera and model are off and cost nothing.
// Headless runs build the same frames with the null renderer, which draws nothing but reports
// the camera as drawn, so the cells behave as in the window.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/data/ShopItemData.h"

class ShopPortraits : public engine::Behaviour {
public:
    // Side of a portrait's texture in pixels (a cell's picture is 210 units at the 1080 reference).
    static constexpr int PictureSize = 256;
    // Where the studio stands in the world: beside the mannequin's stand, out of every view.
    static constexpr float StudioX = 40.0f;
    static constexpr float StudioDepth = -500.0f;

    struct Portrait {
        // Never null once requested; keeps the last picture drawn into it.
        std::shared_ptr<engine::Texture> picture;
        // True once a picture of the item is in the texture (it may show an earlier wearer
        // while a new picture waits).
        bool drawn = false;
        // How many times it has been drawn.
        int draws = 0;
    };

    // The studio of the running game: the one that exists, else a new one (which survives
    // scene loads). Never null while an engine runs.
    static ShopPortraits* Studio();

    // The portrait of an item, queued for drawing when it has never been drawn or shows another
    // look than asked for; `wornSkin` is the skin under a headset (ignored for skins). Null for
    // an item the rigs have no skin or headset for (its cell keeps its swatch).
    const Portrait* Request(ItemType type, int32_t id, int32_t wornSkin);
    // Portraits waiting to be drawn.
    int Pending() const;
    // The model the studio dresses (for tests: what it wears on the frame a portrait is drawn).
    CharacterModel* Model() const { return model.Get(); }
    engine::Camera* StudioCamera() const { return camera.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Entry {
        ItemType type = ItemType::Skin;
        int32_t id = 0;
        int32_t wantedSkin = 0;  // the skin it should show (the item itself for a skin)
        int32_t drawnSkin = -1;  // the skin it shows (-1: nothing drawn yet)
        bool queued = false;
        Portrait portrait;
    };
    Entry* Find(ItemType type, int32_t id);
    void Dress(const Entry& entry);
    void Frame(ItemType type);
    void Idle();

    std::vector<std::unique_ptr<Entry>> entries;
    engine::Ref<CharacterModel> model;
    engine::Ref<engine::Camera> camera;
    Entry* drawing = nullptr;  // the entry whose picture the camera draws this frame
};
