/*
 * Swaps the pending work out under the lock and runs it unlocked, so a job can call Post without
 * deadlock.
 */
#include "engine/platform/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex);
    pending.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) return;
        running.swap(pending);
    }
    for (auto& fn : running) fn();
    // Keeps the capacity, which the next swap hands to pending for reuse.
    running.clear();
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

}  // namespace engine
