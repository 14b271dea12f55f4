/*
 * Builds a hidden banner and each frame matches its visibility to whether the store can save.
 */
#include "game/ui/SaveNotice.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiKit.h"

SaveNotice& SaveNotice::Build(engine::RectTransform& root) {
    engine::RectTransform& holder = UiKit::Full(root, "SaveNotice");
    // The component sits on the holder, which stays active; on the pill it would stop updating
    // once hidden and could never show it again.
    auto* notice = holder.gameObject().AddComponent<SaveNotice>();
    // Under the coin counter, above the level's title.
    engine::RectTransform& pill = UiKit::At(holder, "Banner", {0.5f, 1}, {0, -215}, {640, 68});
    // The radius of 34 is half the height of 68, which gives fully round ends.
    UiKit::AddImage(pill, UiKit::Palette::CoralDark, engine::ImageShape::RoundedRect, 34).RaycastTarget = false;
    UiKit::AddText(UiKit::Full(pill, "Label"), Text, 38, "Text", engine::Color::White());
    pill.gameObject().SetActive(false);
    notice->banner = &pill.gameObject();
    return *notice;
}

void SaveNotice::Update() {
    engine::GameObject* shown = banner.Get();
    if (!shown) return;
    const bool failing = !engine::KeyValueStore::Current().CanSave();
    // Switches the object only when the state changes, not every frame.
    if (shown->ActiveSelf() != failing) shown->SetActive(failing);
}
