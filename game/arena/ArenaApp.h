#pragma once
// The arena as the program starts it (`hidehunt --arena`): the scene's registration, the bots'
// headless rounds, and the screenshot moments.
#include <functional>
#include <memory>
#include <string>

#include "game/arena/ArenaAutoplay.h"

namespace engine {
class Engine;
}

namespace Game::ArenaApp {

// Registers the "Arena" scene.
void Register(engine::Engine& engine);
// "hide" or "seek" (anything else: false).
bool ParseRole(const std::string& text, ArenaRole& role);
// "menu", "hide", "hunt" or "end" (anything else: false).
bool ParseShot(const std::string& text, ArenaAutoplayOptions::Moment& moment);
// Bots play `rounds` rounds headless from the loaded arena, printing a line per round and the
// summary. 0 when every round ended, 1 otherwise.
int RunAutoplay(engine::Engine& engine, int rounds, ArenaRole role, const ArenaAutoplay::Printer& printer);
// A screenshot run: bots play the first round up to the moment; Ready() once it is on screen.
std::unique_ptr<ArenaAutoplay> StartShot(ArenaAutoplayOptions::Moment moment, ArenaRole role);

}  // namespace Game::ArenaApp
