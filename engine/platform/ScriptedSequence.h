#pragma once
// A process-wide counter that the scripted doubles stamp their records with, so that a test
// can merge the records of several doubles into one timeline.
#include <atomic>
#include <cstdint>

namespace engine::ScriptedSequence {

inline uint64_t Next() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace engine::ScriptedSequence
