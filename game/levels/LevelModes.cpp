#include "game/levels/LevelModes.h"

#include <map>

namespace LevelModes {
namespace {
std::map<GameMode, Factory>& Factories() {
    static std::map<GameMode, Factory> factories;
    return factories;
}
constexpr const char* kNames[] = {"HideNSeek", "BloodyFactory", "ToysInfection"};
}  // namespace

void Register(GameMode mode, Factory factory) {
    if (factory) Factories()[mode] = std::move(factory);
    else Factories().erase(mode);
}

SingleLevel* AddTo(GameMode mode, engine::GameObject& root) {
    auto found = Factories().find(mode);
    SingleLevel* level = found != Factories().end() ? found->second(root) : nullptr;
    if (!level) level = root.AddComponent<SingleLevel>();
    level->Mode = mode;
    return level;
}

bool Parse(std::string_view text, GameMode& mode) {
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
