#include "game/levels/SingleLevel.h"

#include <limits>

#include "engine/scene/GameObject.h"
#include "game/flow/GlobalController.h"
#include "game/levels/BoostItem.h"
#include "game/levels/Loot.h"
#include "game/levels/LevelNavigation.h"

void SingleLevel::SetUp() {
    Bounds = LevelNavigation::WalkableBounds(*this);
    for (const auto& boost : ListBoostItems)
        if (boost) boost->SetUp();
    for (const auto& loot : ListLootItems)
        if (loot) loot->SetUp();
}

void SingleLevel::PlaySound(const std::string& sfx, HyperCharacter* character) {
    if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfx, 1, false, 1);
    if (OnSoundPlay.Count() > 0) OnSoundPlay.Invoke(character);
}

void SingleLevel::Refresh() {
    refresh = false;
    if (!Walls) {
        std::vector<engine::GameObject*> stack{&gameObject()};
        while (!stack.empty() && !Walls) {
            engine::GameObject* object = stack.back();
            stack.pop_back();
            if (!object->ActiveInHierarchy()) continue;
            if (object->name == "Walls") Walls = object;
            const auto& children = object->transform.Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    ListWalls.clear();
    if (Walls)
        for (engine::Transform* child : Walls->transform.Children()) ListWalls.emplace_back(&child->gameObject());
}
