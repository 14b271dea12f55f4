/*
 * Turns a press on the home screen into the start of a level, once IsReady finds a loaded level
 * and a stage that is not over.
 */
#include "game/ui/TouchController.h"

#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/SingleLevel.h"

bool TouchController::IsReady() const {
    LevelController* levels = LevelController::Instance();
    StageController* stage = StageController::Instance.Get();
    return levels && levels->Level && stage && !stage->IsOver;
}

void TouchController::OnPointerDown(engine::PointerEventData&) {
    if (!IsReady()) return;
    // Not null here, as IsReady has just checked it.
    StageController* stage = StageController::Instance.Get();
    if (stage->CurrentStage == StageScreen::Home) stage->StartLevel();
}
