/*
 * Forwards the game's messages to the engine's log, putting "exception: " before the text of a
 * caught exception.
 */
#include "game/core/Log.h"

#include "engine/core/Log.h"

namespace Game::Log {

void Info(std::string_view message) { engine::Log::Write(engine::LogLevel::Info, message); }

void Exception(const std::exception& exception) {
    engine::Log::Write(engine::LogLevel::Error, std::string("exception: ") + exception.what());
}

}  // namespace Game::Log
