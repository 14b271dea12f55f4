#pragma once
// Helpers for interface tests: a canvas on a chosen screen, and taps and drags that step frames.
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace ui_test {

struct UiWorld {
    testing_support::TestWorld world;
    engine::UiSystem& ui = world.engine.System<engine::UiSystem>();
    engine::Canvas* canvas = nullptr;

    explicit UiWorld(engine::Vector2 screen = {1080, 1920}, float match = 0.0f, int sortOrder = 0) {
        ui.SetScreenSize(screen);
        canvas = AddCanvas(match, sortOrder);
    }
    engine::Canvas* AddCanvas(float match, int sortOrder) {
        engine::RectTransform& root = engine::CreateUiObject("Canvas", nullptr);
        auto* scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
        scaler->MatchWidthOrHeight = match;
        auto* c = root.gameObject().AddComponent<engine::Canvas>();
        c->SortOrder = sortOrder;
        return c;
    }
    engine::RectTransform& Root() { return canvas->GetRectTransform(); }

    // A press, moves in `steps` equal parts (one frame each) and a release; positions in screen pixels (y up).
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 6, int pointer = 0) {
        ui.QueuePointer(engine::PointerPhase::Down, pointer, from);
        world.Frames(1);
        for (int i = 1; i <= steps; ++i) {
            ui.QueuePointer(engine::PointerPhase::Move, pointer, from + (to - from) * (float(i) / steps));
            world.Frames(1);
        }
        ui.QueuePointer(engine::PointerPhase::Up, pointer, to);
        world.Frames(1);
    }
    void Tap(engine::Vector2 at, int pointer = 0) {
        ui.QueuePointer(engine::PointerPhase::Down, pointer, at);
        world.Frames(1);
        ui.QueuePointer(engine::PointerPhase::Up, pointer, at);
        world.Frames(1);
    }
};

}  // namespace ui_test
