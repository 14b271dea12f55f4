#pragma once
// Ordered multicast lists of callbacks. Each callback is held at most once (by Action equality:
// same function, same target), and the list stays consistent while callbacks add or remove
// callbacks during Invoke:
// - Remove empties a slot in place, so indexes stay valid during a pass; empty slots are
//   compacted after the next outermost pass that runs, or by the next Add outside a pass.
// - Re-adding a held callback moves it to the end (unless it is the only live one).
// - Callbacks appended during a pass are first called by the next pass; a callback removed
//   before the pass reaches it is not called.
// Main thread only. Invoke allocates nothing and copies no list.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "game/core/Action.h"

template <typename C>
class BaseOneListener {
public:
    // Registers the callback (an empty one is ignored); a held one moves to the end.
    void Add(const C& action) {
        if (!action) return;
        // Outside a pass, slots emptied by Remove are dropped first, so that a list whose
        // callbacks come and go keeps its memory instead of growing.
        if (_passes == 0 && static_cast<std::size_t>(_count) != _list.size())
            std::erase_if(_list, [](const C& held) { return !held; });
        auto found = std::find(_list.begin(), _list.end(), action);
        if (found == _list.end()) {
            _list.push_back(action);
            ++_count;
            return;
        }
        if (_count == 1) return;
        *found = C();
        _list.push_back(action);
    }

    // Empties the slot of an equal callback, if any (an empty callback is ignored).
    void Remove(const C& action) {
        if (!action) return;
        auto found = std::find(_list.begin(), _list.end(), action);
        if (found == _list.end()) return;
        *found = C();
        --_count;
    }

    // Drops every slot; the memory is kept for later adds.
    void RemoveAll() {
        _list.clear();
        _count = 0;
    }

    bool Contains(const C& action) const {
        return action && std::find(_list.begin(), _list.end(), action) != _list.end();
    }

    // Live callbacks (not slots).
    int32_t Count() const { return _count; }

    // The slots in invocation order, with not yet compacted empty ones as empty callbacks.
    // Valid until the list changes.
    std::span<const C> GetEnumerator() const { return {_list.data(), _list.size()}; }
    auto begin() const { return _list.begin(); }
    auto end() const { return _list.end(); }

protected:
    BaseOneListener() = default;

    // One pass over the slots present at its start; `call` receives each live callback.
    template <typename Call>
    void RunPass(Call&& call) {
        if (_count == 0) return;
        struct Pass {
            int32_t& depth;
            explicit Pass(int32_t& d) : depth(d) { ++depth; }
            ~Pass() { --depth; }
        };
        {
            const Pass pass(_passes);
            const std::size_t slots = _list.size();
            for (std::size_t i = 0; i < slots && i < _list.size(); ++i) {
                if (!_list[i]) continue;
                // A local copy (a few words, no allocation): the callback may add to the list,
                // which can move the slots, or remove itself, while it runs.
                const C action = _list[i];
                call(action);
            }
        }
        if (_passes == 0 && static_cast<std::size_t>(_count) != _list.size())
            std::erase_if(_list, [](const C& action) { return !action; });
    }

    std::vector<C> _list;
    int32_t _count = 0;
    int32_t _passes = 0;  // passes running (a callback may invoke the list again)
};

// OneListener<> takes argument-less callbacks, OneListener<T> one argument, up to four.
template <typename... Args>
class OneListener : public BaseOneListener<Action<Args...>> {
    static_assert(sizeof...(Args) <= 4, "listener callbacks take at most four arguments");

public:
    using Callback = Action<Args...>;

    // Calls the live callbacks in order. A callback's exception ends the pass and propagates
    // (the list is then compacted by a later pass).
    void Invoke(ActionArg<Args>... args) {
        this->RunPass([&](const Callback& action) { action(args...); });
    }
};

// The add / remove side of a listener list whose owner alone invokes it (an event).
template <typename... Args>
class EventAccess {
public:
    explicit EventAccess(OneListener<Args...>& target) : list(&target) {}
    void Add(const Action<Args...>& action) const { list->Add(action); }
    void Remove(const Action<Args...>& action) const { list->Remove(action); }

private:
    OneListener<Args...>* list;
};
