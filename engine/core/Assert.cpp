/*
 * Sends a failed check to the handler kept in the current context, or logs an error when none is
 * set. Control then returns to the failing code unless the handler throws.
 */
#include "engine/core/Assert.h"

#include "engine/core/Context.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
struct AssertState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Assert;
    AssertHandler handler;
    // A nested context copies the enclosing handler, so replacing it there leaves the outer one
    // alone.
    void StartFrom(ContextState& outer) override { handler = static_cast<AssertState&>(outer).handler; }
};

AssertHandler& Handler() { return Context::Current().Get<AssertState>().handler; }
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    if (Handler()) {
        Handler()(condition, message, file, line);
        return;
    }
    Log::Error("assertion failed: {} ({}) at {}:{}", message, condition, file, line);
}

}  // namespace engine
