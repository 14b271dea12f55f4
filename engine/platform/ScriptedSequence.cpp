/*
 * Keeps the counter as state of the current Context and increments it atomically, so threads
 * sharing a context get distinct stamps.
 */
#include "engine/platform/ScriptedSequence.h"

#include <atomic>

#include "engine/core/Context.h"

namespace engine::ScriptedSequence {
namespace {
struct SequenceState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::ScriptedSequence;
    std::atomic<uint64_t> counter{0};
};
}  // namespace

uint64_t Next() { return ++Context::Current().Get<SequenceState>().counter; }

}  // namespace engine::ScriptedSequence
