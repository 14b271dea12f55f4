#pragma once
// What a higher layer of the program keeps for one run and changes as it goes (a table read from
// a file, a cache, a counter, a scratch buffer): at most one object per type, kept in the run's
// context. Each context makes its own on first use, default-constructed (a test's context starts
// from nothing, whatever an earlier test or the program's own context holds), and destroys them
// when it ends, the last made first. What the program wires in once for every run belongs in the
// Registry instead (engine/core/Registry.h). Main thread only.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

struct RunStates : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::RunStates;
    struct Part {
        virtual ~Part() = default;
    };
    template <typename T>
    struct Held : Part {
        T value{};
    };
    std::unordered_map<std::type_index, Part*> byType;
    std::vector<std::unique_ptr<Part>> made;  // in the order they were made
    ~RunStates() override {
        while (!made.empty()) made.pop_back();
    }
};

namespace RunState {

// The run's object of type T, made on first use in the current context.
template <typename T>
T& Get() {
    RunStates& states = Context::Current().Get<RunStates>();
    auto found = states.byType.find(std::type_index(typeid(T)));
    if (found != states.byType.end()) return static_cast<RunStates::Held<T>*>(found->second)->value;
    auto held = std::make_unique<RunStates::Held<T>>();
    T& value = held->value;
    states.byType.emplace(std::type_index(typeid(T)), held.get());
    states.made.push_back(std::move(held));
    return value;
}
// The run's object of type T when the current context has made one, else null.
template <typename T>
T* Find() {
    RunStates* states = Context::Current().Find<RunStates>();
    if (!states) return nullptr;
    auto found = states->byType.find(std::type_index(typeid(T)));
    return found == states->byType.end() ? nullptr : &static_cast<RunStates::Held<T>*>(found->second)->value;
}

}  // namespace RunState
}  // namespace engine
