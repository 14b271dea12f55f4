#pragma once
// A list of callbacks an interface widget raises (a tap, a value change). A listener that throws
// is logged and the others still run; listeners added while it runs wait for the next raise.
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
void LogListenerFailure(std::string_view what);
}

template <typename... Args>
class UiEvent {
public:
    // Returns an id for RemoveListener.
    int AddListener(std::function<void(Args...)> listener) {
        listeners.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void RemoveListener(int id) {
        for (auto& entry : listeners)
            if (entry.id == id) entry.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& entry : listeners) entry.fn = nullptr;
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& entry : listeners) n += entry.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        const size_t count = listeners.size();
        for (size_t i = 0; i < count && i < listeners.size(); ++i) {
            auto fn = listeners[i].fn;  // a copy: the listener may remove itself
            if (!fn) continue;
            try {
                fn(args...);
            } catch (const std::exception& error) {
                detail::LogListenerFailure(error.what());
            }
        }
        std::erase_if(listeners, [](const Entry& e) { return !e.fn; });
    }

private:
    struct Entry {
        int id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> listeners;
    int lastId = 0;
};

}  // namespace engine
