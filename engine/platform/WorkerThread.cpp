/*
 * Post puts jobs in a queue under the mutex and wakes Run, which takes them one at a time and runs
 * them unlocked, so a job may itself post. WaitIdle sleeps until the queue is empty and busy is
 * false. In inline mode there is no queue, and Post calls RunJob directly.
 */
#include "engine/platform/WorkerThread.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

WorkerThread::WorkerThread(Mode wanted) : mode(ThreadsAvailable ? wanted : Mode::Inline) {
    // The thread member is declared last, so everything Run uses is constructed before it starts.
    if (this->mode == Mode::Thread) thread = std::thread([this] { Run(); });
}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that Run cannot miss it between testing its condition and going
        // to sleep.
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void WorkerThread::Post(std::function<void()> job) {
    if (!job) return;
    if (mode == Mode::Inline) {
        // Saved for nested posts: when the inner one returns, the outer job's thread is current
        // again.
        const std::thread::id outer = inlineCaller;
        inlineCaller = std::this_thread::get_id();
        ++inlineDepth;
        RunJob(job);
        --inlineDepth;
        inlineCaller = outer;
        return;
    }
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void WorkerThread::WaitIdle() {
    // A job that waited for its own worker would never see busy cleared.
    if (mode == Mode::Inline || OnWorker()) return;
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

bool WorkerThread::OnWorker() const {
    if (mode == Mode::Inline) return inlineDepth > 0 && inlineCaller == std::this_thread::get_id();
    return std::this_thread::get_id() == thread.get_id();
}

void WorkerThread::RunJob(std::function<void()>& job) {
    // An exception that left the thread's function would terminate the program.
    try {
        job();
    } catch (const std::exception& error) {
        Log::Error("a background job failed: {}", error.what());
    } catch (...) {
        Log::Error("a background job failed");
    }
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;  // stopping, and every queued job has run
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        // Covers the time when the job has left the queue but has not finished.
        busy = true;
        lock.unlock();
        RunJob(job);
        lock.lock();
        busy = false;
        if (jobs.empty()) idle.notify_all();
    }
}

}  // namespace engine
