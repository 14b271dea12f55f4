#pragma once
// A pick-up worth coins. The player's character collects it on contact (its hit box enters the
// trigger `col`, tagged "Loot"): the collider goes off, the model spins, jumps and hides, the
// burst plays and the callback adds Value to the level's bonus.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/Pickup.h"
#include "game/core/Action.h"
#include "game/levels/SingleLevel.h"

enum class LootType : int32_t { Coin = 0, Cash = 1, CoinChest = 2, Key = 3, LootBox = 4 };

class Loot : public engine::Behaviour, public Pickup {
public:
    LootType Type = LootType::Coin;
    int32_t Value = 0;  // coins added to the level's bonus
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::GameObject> body;  // the visible model, target of every tween
    engine::Ref<engine::MeshRenderer> mesh;
    engine::Ref<engine::ParticleSystem> eSpark;
    engine::Ref<engine::ParticleSystem> eCollect;
    std::string sfxCollected;  // may be empty
    engine::Ref<engine::Animator> meshAnimator;
    engine::Vector3 originalScale{1, 1, 1};

    // Makes it collectable (enables the collider).
    void SetUp();
    // Collects it once; callback (may be empty) receives this pick-up.
    void OnCollected(const Action<Loot*>& callback);
    // Collected by the player's character: OnCollected, adding Value to the stage's bonus.
    void CollectBy(HyperCharacter& character) override;
    // Spins the target 720 degrees about its up axis in 0.6 s after delay, while its scale pops
    // to 1.2 x and settles at 1 / 1.5 of the original scale.
    void SpinScale(engine::GameObject* target, float delay);
    // Moves the target 4 m back along world Z (0.15 s, ease-out quad), then 2 m forward (0.2 s).
    void Jump(engine::GameObject* target, float delay);
    // Hides the target at once (shadows off); delay is not used.
    void Fade(engine::GameObject* target, float delay);
    // Pops the model into view and makes it collectable 0.25 s after.
    void Appear(float delay);
    // Returns a collected pick-up to a saved placement, collectable again.
    void SelfReset(const StageTransform& original);

protected:
    void Awake() override;
};

// "Coin", "Cash", ... to the type; false for another text.
bool ParseLootType(const std::string& text, LootType& out);
