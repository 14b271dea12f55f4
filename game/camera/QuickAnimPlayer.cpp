#include "game/camera/QuickAnimPlayer.h"

#include "engine/scene/GameObject.h"

void QuickAnimPlayer::Start() {
    if (!anim) anim = gameObject().GetComponent<engine::Animator>();
    engine::Animator* animator = anim.Get();
    if (!animator) return;
    if (!animName.empty()) animator->Play(animName, 0, 0.0f);
    if (!triggerName.empty()) animator->SetTrigger(triggerName);
    animator->KeepStateOnDisable = true;
}
