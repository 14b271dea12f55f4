#pragma once
// The game modes a level file can name: each mode registers the behaviour class that goes on
// the root of its levels, in the run's registry (engine/core/Registry.h). A mode nobody
// registered gets the plain SingleLevel (which sets the level up but plays no rules).
#include <functional>
#include <string>
#include <string_view>

#include "game/levels/SingleLevel.h"

namespace LevelModes {
using Factory = std::function<SingleLevel*(engine::GameObject& root)>;
// Registers (or with an empty factory removes) the root behaviour of a mode.
void Register(GameMode mode, Factory factory);
// Adds the mode's behaviour to root (the plain SingleLevel when none is registered).
SingleLevel* AddTo(GameMode mode, engine::GameObject& root);
bool Parse(std::string_view text, GameMode& mode);
const char* ToString(GameMode mode);
}  // namespace LevelModes
