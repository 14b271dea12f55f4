#pragma once
// The arena's presentation, gathered on one scene object: the four panels, the camera follower,
// the pools of cages and effects, and the player's outline materials.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace Game {

class MenuHud;
class GameHud;
class UnitsHolderHud;
class EndGameHud;
class CameraFollower;
class ComponentPoolFactory;

class GameView : public engine::Behaviour {
public:
    engine::Ref<Game::MenuHud> MenuHud;
    engine::Ref<Game::GameHud> GameHud;
    engine::Ref<Game::UnitsHolderHud> UnitsHolderHud;
    engine::Ref<Game::EndGameHud> EndGameHud;
    engine::Ref<Game::CameraFollower> CameraFollower;
    engine::Ref<ComponentPoolFactory> CagesPool;
    std::vector<std::shared_ptr<engine::Material>> OutlineMaterials;
    engine::Ref<ComponentPoolFactory> SparksEffectPool;
    engine::Ref<ComponentPoolFactory> StepsEffectPool;
};

}  // namespace Game
