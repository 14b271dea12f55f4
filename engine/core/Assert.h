#pragma once
// Programmer-mistake checks. The handler is replaceable so that tests can turn a failed
// check into an exception; the default handler logs an error and goes on.
#include <functional>

namespace engine {

using AssertHandler = std::function<void(const char* condition, const char* message, const char* file, int line)>;

// Replaces the handler; returns the previous one. An empty handler restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#define HH_ASSERT(condition, message)                                                   \
    do {                                                                                \
        if (!(condition)) ::engine::AssertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
