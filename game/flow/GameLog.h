#pragma once
// Game::Log: the game's two console functions, over the engine's log.
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace Game::Log {

// Writes any streamable value (or text) as an information entry.
template <typename T>
void Info(const T& message) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        engine::Log::Write(engine::LogLevel::Info, std::string_view(message));
    } else {
        std::ostringstream text;
        text << message;
        engine::Log::Write(engine::LogLevel::Info, text.str());
    }
}

// Writes an exception as an error entry ("exception: " and its message).
inline void Exception(const std::exception& exception) {
    engine::Log::Write(engine::LogLevel::Error, std::string("exception: ") + exception.what());
}

}  // namespace Game::Log
