/*
 * Turns a boost type into one visible model with a strength and duration, then passes these to the
 * character that collects it. SetUp has to run before CollectBy, which reads the values it stored.
 * The collider is the switch between the two stages: Appear enables it after the pop-in, and
 * OnCollect disables it.
 */
#include "game/levels/BoostItem.h"

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GlobalController.h"

void BoostItem::SetUp() {
    const int type = static_cast<int>(Type);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->SetActive(static_cast<int>(i) == type);
    // The type must index all three lists. With type 1, two models, two values and one duration,
    // the model and value are still taken, while BoostDuration stays as it was.
    if (type < 0 || type >= static_cast<int>(items.size()) || type >= static_cast<int>(BoostValues.size()) ||
        type >= static_cast<int>(BoostDurations.size())) {
        engine::Log::Error("boost {}: its type {} has no model, value or duration", gameObject().name, type);
        if (type >= 0 && type < static_cast<int>(items.size())) item = items[static_cast<size_t>(type)];
        if (type >= 0 && type < static_cast<int>(BoostValues.size())) BoostValue = BoostValues[static_cast<size_t>(type)];
        if (type >= 0 && type < static_cast<int>(BoostDurations.size()))
            BoostDuration = BoostDurations[static_cast<size_t>(type)];
        return;
    }
    item = items[static_cast<size_t>(type)];
    BoostValue = BoostValues[static_cast<size_t>(type)];
    BoostDuration = BoostDurations[static_cast<size_t>(type)];
}

void BoostItem::OnCollect() {
    if (col) col->SetEnabled(false);
    transform().SetLocalScale(engine::Vec3::One);
    if (glowEffect) glowEffect->SetActive(false);
    if (eBoost) eBoost->Play();
    if (item) item->SetActive(false);
    if (!sfxBoost.empty())
        if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxBoost, 1, false, 1);
}

void BoostItem::CollectBy(HyperCharacter& character) {
    OnCollect();
    if (Type == BoostType::Shield) {
        character.ActivateShieldOn(BoostDuration);
    } else if (Type == BoostType::Skateboard) {
        if (character.eSpeedUp) character.eSpeedUp->SetActive(true);
        character.SpeedUp(BoostValue, BoostDuration);
    }
}

void BoostItem::Appear() {
    transform().SetLocalScale(engine::Vec3::Zero);
    // The tween outlives this call, so its callback tests a Ref in case the item is destroyed
    // within the 0.3 s.
    engine::Ref<BoostItem> self(this);
    engine::Tweens::Scale(transform(), engine::Vec3::One, 0.3f).OnComplete([self] {
        if (self && self->col) self->col->SetEnabled(true);
    });
}

// Matching is exact and case-sensitive; on any other text, "None" included, out is left untouched.
bool ParseBoostType(const std::string& text, BoostType& out) {
    if (text == "Skateboard") out = BoostType::Skateboard;
    else if (text == "Shield") out = BoostType::Shield;
    else return false;
    return true;
}
