#pragma once
// The game's two console entry points (the engine console underneath).
#include <exception>
#include <string_view>

namespace Game::Log {

// An info entry.
void Info(std::string_view message);
// An error entry with the exception's text.
void Exception(const std::exception& exception);

}  // namespace Game::Log
