#pragma once
// A run-wide counter that the scripted doubles stamp their records with, so that a test can
// merge the records of several doubles into one timeline.
#include <cstdint>

namespace engine::ScriptedSequence {

// The next stamp of the current context (1 first).
uint64_t Next();

}  // namespace engine::ScriptedSequence
