/*
 * Turns bot actions into queued pointer events. A tap first proves by raycast that the element
 * would receive it, while a drag goes to raw screen points unchecked and keeps its held state and
 * last position here.
 */
#include "game/bots/BotFinger.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

bool BotFinger::ScreenCentre(const engine::GameObject& element, engine::Vector2& screen) {
    const engine::RectTransform* rect = engine::RectTransform::Find(element);
    // Frame 0 means no layout has run for the element yet, so its bounds cannot be used.
    if (!rect || !rect->GetCanvas() || rect->LaidOutFrame() == 0) return false;
    screen = rect->GetCanvas()->CanvasToScreen(rect->CanvasBounds().Center());
    return true;
}

bool BotFinger::IsTappable(const engine::GameObject& element) {
    engine::UiSystem* ui = engine::UiSystem::Current();
    if (!ui || !element.ActiveInHierarchy()) return false;
    // Layout is brought up to date first, since both the centre and the raycast depend on it.
    ui->UpdateLayout();
    engine::Vector2 centre;
    if (!ScreenCentre(element, centre)) return false;
    engine::GameObject* hit = ui->Raycast(centre);
    // Walks up from the object hit, so a label inside a button counts as the button; a miss skips
    // the loop.
    for (engine::Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (&t->gameObject() == &element) return true;
    return false;
}

bool BotFinger::Tap(const engine::GameObject& element) {
    if (!IsTappable(element)) return false;
    engine::Vector2 centre;
    ScreenCentre(element, centre);
    engine::UiSystem* ui = engine::UiSystem::Current();
    // A tap uses its own pointer so that a held drag is not disturbed.
    ui->QueuePointer(engine::PointerPhase::Down, pointerId + 1, centre);
    // With the default id 1, the tap's press and lift both use pointer 2.
    ui->QueuePointer(engine::PointerPhase::Up, pointerId + 1, centre);
    return true;
}

void BotFinger::Press(const engine::Vector2& at) {
    // Ends the earlier drag first, so its press gets a matching release.
    if (down) Lift();
    if (engine::UiSystem* ui = engine::UiSystem::Current()) ui->QueuePointer(engine::PointerPhase::Down, pointerId, at);
    down = true;
    position = at;
}

void BotFinger::MoveTo(const engine::Vector2& to) {
    if (!down) return;
    if (engine::UiSystem* ui = engine::UiSystem::Current()) ui->QueuePointer(engine::PointerPhase::Move, pointerId, to);
    // Remembered because Lift releases at the last position.
    position = to;
}

void BotFinger::Lift() {
    if (!down) return;
    if (engine::UiSystem* ui = engine::UiSystem::Current()) ui->QueuePointer(engine::PointerPhase::Up, pointerId, position);
    down = false;
}
