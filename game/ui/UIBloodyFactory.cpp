/*
 * Forwards the killer mode's button taps to the level in theGame and adds a mini-map and a second
 * drag pad to what UISingleLevel does. SetActive and SetTouchPadReceives run the base version
 * first and then treat the mini-map frame and the view pad to match, so these extra pieces follow
 * the clock and the joystick area.
 */
#include "game/ui/UIBloodyFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "game/camera/CameraController.h"
#include "game/characters/CharacterTypes.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/PlayScene.h"

void UIBloodyFactory::OnButtonHide() {
    if (SingleLevel* level = theGame.Get()) level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
}

void UIBloodyFactory::OnButtonPlayAsBrute() {
    if (SingleLevel* level = theGame.Get()) level->WatchAdsChooseRole(static_cast<int32_t>(CharacterRole::Killer));
}

void UIBloodyFactory::OnButtonRevive() {
    if (SingleLevel* level = theGame.Get()) level->WatchAdsRevive();
}

void UIBloodyFactory::OnButtonSkipRevive() {
    if (SingleLevel* level = theGame.Get()) level->SkipRevive();
}

void UIBloodyFactory::OnButtonSpeedUp(float speed) {
    if (SingleLevel* level = theGame.Get()) level->WatchAdsSpeedUp(speed);
}

int UIBloodyFactory::MiniMapPixels() const {
    const engine::RenderSystem& render = engine::RenderSystem::Current();
    const engine::Vector2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    // Stays 1 when no scaler is alive, so a reference unit then counts as one pixel.
    float scale = 1.0f;
    for (const auto& scaler : canvasScalers)
        if (const engine::CanvasScaler* s = scaler.Get()) {
            scale = s->ScaleFor(screen);
            break;
        }
    // The rim comes off both sides: 330 - 2 * 12 = 306 units, so a scale of 1.5 gives 459 pixels,
    // and 1.01 gives 309.06, rounded up to 310.
    return std::max(1, static_cast<int>(std::ceil((kMiniMapSide - 2.0f * kMiniMapRim) * scale)));
}

void UIBloodyFactory::ShowMiniMap(const std::shared_ptr<engine::Texture>& picture) {
    if (engine::RawImage* image = miniMap.Get()) image->Texture = picture;
    // A null picture hides the frame, so no empty ring stays on screen.
    if (engine::GameObject* frame = miniMapFrame.Get()) frame->SetActive(picture != nullptr);
}

OneListener<engine::Vector2>* UIBloodyFactory::ViewDrags() {
    TouchPad* pad = viewPad.Get();
    // The result points into the pad itself, so it must not be kept longer than the pad lives.
    return pad ? &pad->OnMouseDrag : nullptr;
}

void UIBloodyFactory::PrepareConfetti() {
    // An existing confetti is kept. Without a camera rig eConfetti stays unset, and a later call
    // can try again.
    if (eConfetti) return;
    if (CameraController* rig = CameraController::Instance()) eConfetti = PlayScene::BuildConfetti(*rig, "KillerConfetti");
}

void UIBloodyFactory::SetActive(bool isActive) {
    UISingleLevel::SetActive(isActive);
    // The frame comes back only if ShowMiniMap has already given the image a picture.
    if (engine::GameObject* frame = miniMapFrame.Get()) frame->SetActive(isActive && miniMap && miniMap->Texture);
}

void UIBloodyFactory::SetTouchPadReceives(bool receives) {
    UISingleLevel::SetTouchPadReceives(receives);
    if (TouchPad* pad = viewPad.Get())
        if (auto* image = pad->GetComponent<engine::Image>()) image->RaycastTarget = receives;
}
