#include "engine/core/Context.h"

namespace engine {
namespace {
// The only mutable statics of the engine: the root context and which context is current.
Context* current = nullptr;
}  // namespace

Context& Context::Root() {
    static Context root;
    return root;
}

Context& Context::Current() { return current ? *current : Root(); }

Context::~Context() {
    // Parts end in reverse slot order (the handle table and the store after what uses them).
    for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i) {
        if (!slots[i]) continue;
        if (outer && outer->slots[i]) slots[i]->EndInto(*outer->slots[i]);
        slots[i].reset();
    }
}

Context::Scope::Scope() : context(new Context(&Context::Current())) { current = context.get(); }

Context::Scope::~Scope() {
    current = context->outer == &Root() ? nullptr : context->outer;
    context.reset();
}

}  // namespace engine
