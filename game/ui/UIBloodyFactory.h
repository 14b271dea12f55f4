#pragma once
// The killer mode's interface: every level interface's pieces, the role offer's five handlers
// (hide, play as the monster after a rewarded ad, revive, skip, hide faster after an ad), the
// view pad that turns the first-person view, and the round mini-map in the top-left corner.
//
// Touch split in first person: the left half of the screen below 60 % of its height is the
// floating joystick's area (walk); every other touch (the right half, and the top of the left
// half) lands on the view pad (look around). A thumb on each side plays both at once.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/ui/TouchPad.h"
#include "game/ui/UISingleLevel.h"

class UIBloodyFactory : public UISingleLevel {
public:
    // The drag pad that turns the player's view (the level listens to its OnMouseDrag).
    engine::Ref<TouchPad> viewPad;
    // The mini-map: the picture of the mini-map camera in a round frame (may be empty).
    engine::Ref<engine::RawImage> miniMap;
    engine::Ref<engine::GameObject> miniMapFrame;

    void OnButtonHide();
    void OnButtonPlayAsBrute();
    void OnButtonRevive();
    void OnButtonSkipRevive();
    void OnButtonSpeedUp(float speed);

    // The mini-map's frame and the white rim round its picture (reference units).
    static constexpr float kMiniMapSide = 330.0f;
    static constexpr float kMiniMapRim = 12.0f;
    // How many screen pixels across the mini-map's picture shows at the screen's present size
    // (at least 1), so that its camera draws no more pixels than are seen.
    int MiniMapPixels() const override;
    // Shows the mini-map's picture (the mini-map camera's render target) in its round frame.
    void ShowMiniMap(const std::shared_ptr<engine::Texture>& picture) override;
    OneListener<engine::Vector2>* ViewDrags() override;
    // The killer confetti in front of the game camera (when there is a camera rig).
    void PrepareConfetti() override;
    // The clock, the touch controls and the mini-map together.
    void SetActive(bool isActive) override;

protected:
    // The view pad takes touches together with the joystick's area.
    void SetTouchPadReceives(bool receives) override;
};

namespace LevelScreens {

// Builds the killer mode's interface of a level on its own canvas (under `parent`, may be
// null): the title card, the role offer (hide, play as the monster with an ad badge, hide
// faster for an ad), the countdown, the clock, one dot per human, the tutorial overlay, the
// joystick area and the view pad, the mini-map frame and a hidden revive offer.
UIBloodyFactory* BuildBloodyFactory(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent = nullptr);

}  // namespace LevelScreens
