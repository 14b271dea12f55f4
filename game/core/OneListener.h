#pragma once
// Ordered multicast lists of callbacks. Each callback is held at most once (by Action equality:
// same function, same target), and the list stays consistent while callbacks add or remove
// callbacks during Invoke:
// - Remove empties a slot in place, so indexes stay valid during a pass; empty slots are
//   compacted after the next pass that runs.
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
        auto found = std::find(list.begin(), list.end(), action);
        if (found == list.end()) {
            list.push_back(action);
            ++count;
            return;
        }
        if (count == 1) return;
        *found = C();
        list.push_back(action);
    }

    // Empties the slot of an equal callback, if any (an empty callback is ignored).
    void Remove(const C& action) {
        if (!action) return;
        auto found = std::find(list.begin(), list.end(), action);
        if (found == list.end()) return;
        *found = C();
        --count;
    }

    // Drops every slot; the memory is kept for later adds.
    void RemoveAll() {
        list.clear();
        count = 0;
    }

    bool Contains(const C& action) const {
        return action && std::find(list.begin(), list.end(), action) != list.end();
    }

    // Live callbacks (not slots).
    int32_t Count() const { return count; }

    // The slots in invocation order, with not yet compacted empty ones as empty callbacks.
    // Valid until the list changes.
    std::span<const C> GetEnumerator() const { return {list.data(), list.size()}; }
    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }

protected:
    BaseOneListener() = default;

    // One pass over the slots present at its start; `call` receives each live callback.
    template <typename Call>
    void RunPass(Call&& call) {
        if (count == 0) return;
        const std::size_t slots = list.size();
        for (std::size_t i = 0; i < slots && i < list.size(); ++i) {
            if (!list[i]) continue;
            // A local copy (a few words, no allocation): the callback may add to the list, which
            // can move the slots, or remove itself, while it runs.
            const C action = list[i];
            call(action);
        }
        if (static_cast<std::size_t>(count) != list.size())
            std::erase_if(list, [](const C& action) { return !action; });
    }

    std::vector<C> list;
    int32_t count = 0;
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
