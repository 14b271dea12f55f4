#pragma once
// One background thread that runs posted jobs in order: the desktop services' stand-in for a
// task system's worker threads. The destructor finishes the queued jobs and joins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> job);
    // Blocks until every job posted so far has run (tests, shutdown).
    void WaitIdle();
    // True when called from this worker's own thread.
    bool OnWorker() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace engine
