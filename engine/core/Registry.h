#pragma once
// What a higher layer of the program hands a lower one to call: at most one entry per type (a
// table of builders, an interface's implementation), kept in the run's context. The lower layer
// declares the type and reads it with Find; the higher one fills it with Set when it starts.
// A fresh context starts with its enclosing context's entries (the program's wiring holds in a
// test's own context too); what a context sets or clears is gone when it ends. Main thread only.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/Context.h"

namespace engine {

struct RegistryState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Registry;
    // Entries are replaced, never changed in place, so an enclosing context's may be shared.
    std::unordered_map<std::type_index, std::shared_ptr<const void>> entries;
    void StartFrom(ContextState& outer) override { entries = static_cast<RegistryState&>(outer).entries; }
};

namespace Registry {

// Sets (replaces) the entry of type T.
template <typename T>
void Set(T value) {
    Context::Current().Get<RegistryState>().entries[std::type_index(typeid(T))] =
        std::make_shared<const T>(std::move(value));
}
// The entry of type T, or null when none is set. The entry lives as long as the pointer, also
// when it is set again or cleared meanwhile (a builder that registers something).
template <typename T>
std::shared_ptr<const T> Find() {
    auto& entries = Context::Current().Get<RegistryState>().entries;
    auto found = entries.find(std::type_index(typeid(T)));
    return found == entries.end() ? nullptr : std::static_pointer_cast<const T>(found->second);
}
// Removes the entry of type T.
template <typename T>
void Clear() {
    Context::Current().Get<RegistryState>().entries.erase(std::type_index(typeid(T)));
}

}  // namespace Registry
}  // namespace engine
