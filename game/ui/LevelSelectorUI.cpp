/*
 * Sends the level list back to its top one frame after each enable, and dresses a cell from the
 * current LevelIndex only when SetUp runs, so later progress needs another SetUp.
 */
#include "game/ui/LevelSelectorUI.h"

#include "game/data/DataController.h"

void LevelSelectorUI::OnEnable() { StartCoroutine(CoScrollToTop()); }

engine::Routine LevelSelectorUI::CoScrollToTop() {
    co_await engine::NextFrame();
    if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
}

void LevelItem::SetUp(int32_t id) {
    Level = id;
    DataController* data = DataController::Instance.Get();
    // With LevelIndex 5, cells up to 5 count as reached and cell 6 shows its mark and number;
    // without a DataController no cell is reached.
    bool reached = data && data->Data.LevelIndex >= id;
    if (engine::GameObject* play = btnPlay.Get()) play->SetActive(reached);
    if (engine::Image* picture = avatar.Get()) picture->gameObject().SetActive(reached);
    if (engine::GameObject* mark = unknownMark.Get()) mark->SetActive(!reached);
    if (engine::Text* label = txtLevel.Get()) {
        label->gameObject().SetActive(!reached);
        label->SetText(std::to_string(id));
    }
}
