#pragma once
// A power-up the player's character collects on contact (trigger `col`, tagged "Boost"): a
// speed boost (Skateboard) or a shield, with the strength and duration of its type.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "game/characters/Pickup.h"

enum class BoostType : int32_t { None = -1, Skateboard = 0, Shield = 1 };

class BoostItem : public engine::Behaviour, public Pickup {
public:
    BoostType Type = BoostType::Skateboard;  // must be Skateboard or Shield
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::RigidBody> rigid;
    engine::Ref<engine::Behaviour> agent;
    std::vector<engine::Ref<engine::GameObject>> items;  // one model per boost type
    engine::Ref<engine::GameObject> glowEffect;
    engine::Ref<engine::ParticleSystem> eBoost;
    std::string sfxBoost;  // may be empty
    engine::Ref<engine::GameObject> item;
    std::vector<float> BoostValues;     // per type (Skateboard: the speed factor)
    std::vector<float> BoostDurations;  // per type, seconds
    float BoostValue = 0;
    float BoostDuration = 0;

    // Shows the model of its type and takes its strength and duration. A type without a model,
    // value or duration is reported and keeps the defaults for what is missing.
    void SetUp();
    // Collects it (the character applies BoostValue for BoostDuration).
    void OnCollect();
    // OnCollect, then the character's shield for BoostDuration, or its speed-up (BoostValue for
    // BoostDuration, with its speed effect shown).
    void CollectBy(HyperCharacter& character) override;
    // Pops into view over 0.3 s, then becomes collectable.
    void Appear();
};

bool ParseBoostType(const std::string& text, BoostType& out);
