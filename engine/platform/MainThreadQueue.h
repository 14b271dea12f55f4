#pragma once
// Work handed from worker threads to the main thread. Post is safe from any thread; Drain
// runs on the main thread, once per frame, in posting order.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Queues fn to run at the next Drain. Safe from any thread.
    void Post(std::function<void()> fn);
    // Runs everything posted before the call; work posted while it runs waits for the next one.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
};

}  // namespace engine
