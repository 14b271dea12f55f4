/*
 * Picks the behaviour for a level's root from a factory table in the run's registry, and converts
 * modes to and from their level-file names.
 */
#include "game/levels/LevelModes.h"

#include <map>
#include <memory>

#include "engine/core/Registry.h"

namespace LevelModes {
namespace {
// The registered root behaviours, one table in the run's registry (replaced whole on a change).
struct Factories {
    std::map<GameMode, Factory> byMode;
};
constexpr const char* kNames[] = {"HideNSeek", "BloodyFactory", "ToysInfection"};
}  // namespace

void Register(GameMode mode, Factory factory) {
    std::shared_ptr<const Factories> current = engine::Registry::Find<Factories>();
    // Edits a copy: the stored table is const, and readers still holding it see no change.
    Factories next = current ? *current : Factories{};
    if (factory) next.byMode[mode] = std::move(factory);
    else next.byMode.erase(mode);
    engine::Registry::Set(std::move(next));
}

SingleLevel* AddTo(GameMode mode, engine::GameObject& root) {
    std::shared_ptr<const Factories> factories = engine::Registry::Find<Factories>();
    SingleLevel* level = nullptr;
    if (factories)
        if (auto found = factories->byMode.find(mode); found != factories->byMode.end()) level = found->second(root);
    // Reached with no table, an unregistered mode or a factory that returned null.
    if (!level) level = root.AddComponent<SingleLevel>();
    level->Mode = mode;
    return level;
}
bool Parse(std::string_view text, GameMode& mode) {
    // An index in kNames is the enum's value, so their orders must match; on failure mode keeps
    // the caller's value.
    for (int i = 0; i < 3; ++i)
        if (text == kNames[i]) {
            mode = static_cast<GameMode>(i);
            return true;
        }
    return false;
}

const char* ToString(GameMode mode) {
    auto index = static_cast<int>(mode);
    return index >= 0 && index < 3 ? kNames[index] : "?";
}

}  // namespace LevelModes
