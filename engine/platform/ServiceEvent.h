#pragma once
// A list of handlers that an outside service calls. Handlers are never removed: a service
// registers them once for the whole run. Invoke runs on the main thread only.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; empty handlers are ignored.
    void Add(Handler handler) {
        if (handler) handlers.push_back(std::move(handler));
    }
    // Calls every handler in the order they were added. A handler added during the call
    // runs from the next call on.
    void Invoke(Args... args) const {
        const size_t count = handlers.size();
        for (size_t i = 0; i < count; ++i) {
            Handler handler = handlers[i];  // a handler may add handlers and move the vector
            handler(args...);
        }
    }
    size_t Count() const { return handlers.size(); }
    bool Empty() const { return handlers.empty(); }

private:
    std::vector<Handler> handlers;
};

}  // namespace engine
