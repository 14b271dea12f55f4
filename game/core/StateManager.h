#pragma once
// A state machine over State objects: switching disposes the current state, makes the new one
// current, logs "Change state <type>", initialises it and tells the CHANGE_STATE listeners.
//   manager.SwitchToState<HuntState>();   // one cached instance per type, owned by the manager
//   manager.SwitchToState(&someState);     // a state the caller owns (must outlive its turn)
// The manager's own injector (a marked field) injects each state before it becomes current.
#include <cxxabi.h>

#include <fmt/format.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Log.h"
#include "game/core/Inject.h"
#include "game/core/Injector.h"
#include "game/core/Log.h"
#include "game/core/OneListener.h"
#include "game/core/State.h"

namespace Game::Core {

// The readable (demangled) full name of a run-time type. Each type is demangled once per run and
// kept, so that logging a state change (as a unit's controller does in the middle of a round)
// allocates nothing after the first change to that type.
inline std::string_view TypeName(const std::type_info& type) {
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(guard);
    auto [it, inserted] = names.try_emplace(std::type_index(type));
    if (inserted) {
        const char* mangled = type.name();
        int status = 0;
        char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        it->second = status == 0 && readable ? readable : mangled;
        std::free(readable);
    }
    return it->second;
}
template <typename T>
std::string_view TypeName(const T& object) {
    return TypeName(typeid(object));
}

template <typename T>
class StateManager : public Injection::Injectable {
    static_assert(std::is_base_of_v<State, T>, "a state manager runs State types");

public:
    StateManager() = default;
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    // Listeners told of each new current state.
    EventAccess<T*> CHANGE_STATE() { return EventAccess<T*>(_onChangeState); }

    // The current state; null before the first switch and after Dispose.
    T* Current() const { return _state; }
    // Disposes the current state (even when it is the same one), then makes state current,
    // logs, initialises it and tells the listeners. Null is refused with an error entry.
    void SetCurrent(T* state) {
        if (!state) {
            engine::Log::Error("StateManager: the current state cannot be set to nothing");
            return;
        }
        if (_state) _state->Dispose();
        _state = state;
        fmt::basic_memory_buffer<char, 200> line;  // on the stack for any sensible name
        fmt::format_to(std::back_inserter(line), "Change state {}", TypeName(*state));
        Game::Log::Info(std::string_view(line.data(), line.size()));
        state->Initialize();
        _onChangeState.Invoke(state);
    }

    // Injects the state, then makes it current.
    void SwitchToState(T* state) {
        if (!state) {
            engine::Log::Error("StateManager: cannot switch to nothing");
            return;
        }
        InjectState(*state);
        SetCurrent(state);
    }
    // Switches to the manager's instance of S (created with its default constructor on the first
    // switch, then reused and injected again each time). Returns it.
    template <typename S>
        requires std::is_base_of_v<T, S> && std::is_default_constructible_v<S>
    S* SwitchToState() {
        if (_statesMap.empty()) _statesMap.reserve(10);
        auto [it, inserted] = _statesMap.try_emplace(std::type_index(typeid(S)));
        if (inserted) it->second = std::make_unique<S>();
        S* state = static_cast<S*>(it->second.get());
        SwitchToState(state);
        return state;
    }

    // Disposes the current state and leaves none; listeners are not told, the cache stays.
    void Dispose() {
        if (_state) _state->Dispose();
        _state = nullptr;
    }

protected:
    void DescribeInjection(Injection::FieldList& fields) override { fields.Add(&StateManager::_injector); }

private:
    void InjectState(T& state) {
        if (_injector) {
            _injector->Inject(&state);
        } else if (!warnedNoInjector) {
            // Without an injector the state still switches; its marked fields stay as they are.
            warnedNoInjector = true;
            engine::Log::Warning("StateManager: no injector was given; states are switched without injection");
        }
    }

    OneListener<T*> _onChangeState;
    Injection::Inject<Injection::Injector> _injector;
    std::unordered_map<std::type_index, std::unique_ptr<T>> _statesMap;
    T* _state = nullptr;
    bool warnedNoInjector = false;
};

using GameStateManager = StateManager<GameState>;

}  // namespace Game::Core
