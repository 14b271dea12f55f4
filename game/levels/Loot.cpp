/*
 * Runs a pick-up from set-up through collection to reset. CollectBy hands OnCollected the AddBonus
 * callback, and OnCollected switches the collider off first, then starts the model's tweens, sound
 * and particles, and runs the callback last. Appear and SelfReset lead back to the collectable
 * state by enabling the collider again. The tweens move body, while SelfReset places the pick-up's
 * own transform.
 */
#include "game/levels/Loot.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GlobalController.h"
#include "game/flow/StageController.h"

void Loot::Awake() {
    if (!mesh && body) mesh = body->GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* renderer = mesh.Get()) {
        meshAnimator = renderer->gameObject().GetComponent<engine::Animator>();
        // SpinScale works from this saved scale, so it must be read before a tween changes it.
        originalScale = renderer->transform().LocalScale();
    }
}

void Loot::SetUp() {
    if (col) col->SetEnabled(true);
}

namespace {
void AddBonus(Loot* loot) {
    if (StageController* stage = StageController::Instance.Get(); stage && loot) stage->BonusEarning += loot->Value;
}
}  // namespace

void Loot::CollectBy(HyperCharacter& /*character*/) { OnCollected(Action<Loot*>(&AddBonus)); }

void Loot::OnCollected(const Action<Loot*>& callback) {
    if (col) col->SetEnabled(false);
    // A loot box keeps its model in place and visible; its sound, particles and callback still run
    // as for the other types.
    if (Type != LootType::LootBox && body) {
        SpinScale(body.Get(), 0);
        Jump(body.Get(), 0);
        Fade(body.Get(), 0);
    }
    if (!sfxCollected.empty())
        if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxCollected, 1, false, 1);
    if (eCollect) eCollect->Play();
    if (eSpark) eSpark->Stop();
    if (callback) callback(this);
}

void Loot::Fade(engine::GameObject* target, float /*delay*/) {
    if (mesh) mesh->castShadows = false;
    if (target) target->SetActive(false);
}

void Loot::SpinScale(engine::GameObject* target, float delay) {
    if (!target) return;
    if (meshAnimator) meshAnimator->SetEnabled(false);
    engine::Tweens::Rotate(target->transform, {0, 720, 0}, 0.6f, engine::RotateMode::LocalAxisAdd).SetDelay(delay);
    engine::Ref<engine::GameObject> ref(target);
    // Worked out now and captured by value. With an original scale of 1.5 the model swells to 1.8,
    // then settles at 1.0.
    engine::Vector3 settled = originalScale / 1.5f;
    engine::Tweens::Scale(target->transform, originalScale * 1.2f, 0.15f).OnComplete([ref, settled] {
        if (ref) engine::Tweens::Scale(ref->transform, settled, 0.2f);
    });
}

void Loot::Jump(engine::GameObject* target, float delay) {
    if (!target) return;
    engine::Ref<engine::GameObject> ref(target);
    float z = target->transform.Position().z;
    engine::Tweens::MoveZ(target->transform, z - 4, 0.15f)
        .SetEase(engine::Ease::OutQuad)
        .SetDelay(delay)
        .OnComplete([ref] {
            // The second move starts from where the first one ended: from z = 10 the target goes
            // to 6, then to 8, a net shift of 2.
            if (ref)
                engine::Tweens::MoveZ(ref->transform, ref->transform.Position().z + 2, 0.2f).SetEase(engine::Ease::InQuad);
        });
}

void Loot::Appear(float delay) {
    if (!body) return;
    Jump(body.Get(), delay);
    body->transform.SetLocalScale(engine::Vec3::Zero);
    engine::Ref<Loot> self(this);
    engine::Tweens::Scale(body->transform, engine::Vec3::One, 0.4f)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self] {
            if (!self) return;
            // The handle is passed as an argument because a coroutine keeps its parameters in its
            // own frame, while a lambda's captures would die with the temporary lambda at the
            // first wait. It is tested again after the wait, since the pick-up may be gone by
            // then. With a delay of 1 s the collider comes on at about 1.65 s.
            self->StartCoroutine([](engine::Ref<Loot> loot) -> engine::Routine {
                co_await engine::WaitForSeconds(0.25f);
                if (loot && loot->col) loot->col->SetEnabled(true);
            }(self));
        });
}

void Loot::SelfReset(const StageTransform& original) {
    if (body) {
        // Running tweens go first, otherwise they would keep changing the model after the reset.
        engine::Tweens::Kill(body->transform);
        if (mesh) mesh->castShadows = true;
        body->SetActive(true);
    }
    if (col) col->SetEnabled(true);
    transform().SetPosition(original.Position);
    transform().SetLocalEulerAngles(original.Rotation);
    transform().SetLocalScale(original.Scale);
}

bool ParseLootType(const std::string& text, LootType& out) {
    // The order must match the values of LootType, because the index is cast to the type: "Key" is
    // found at 3, which is LootType::Key. The match is exact, case included, and out is left
    // untouched when nothing matches.
    static const char* const names[] = {"Coin", "Cash", "CoinChest", "Key", "LootBox"};
    for (int i = 0; i < 5; ++i)
        if (text == names[i]) {
            out = static_cast<LootType>(i);
            return true;
        }
    return false;
}
