#pragma once
// One background thread that runs posted jobs in order: the desktop services' stand-in for a
// task system's worker threads. The destructor finishes the queued jobs and joins.
//
// Where threads are unavailable (a web build without them) the worker runs inline: Post runs the
// job at once on the caller's thread, before it returns. Builds choose the default with the CMake
// option HIDEHUNT_THREADS (ON: a thread; OFF: inline, and no thread is ever started); a worker can
// also be made inline explicitly, which is how every build tests that mode.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
public:
    enum class Mode { Thread, Inline };
#if defined(HIDEHUNT_NO_THREADS)
    static constexpr bool ThreadsAvailable = false;
#else
    static constexpr bool ThreadsAvailable = true;
#endif
    static constexpr Mode DefaultMode = ThreadsAvailable ? Mode::Thread : Mode::Inline;

    // Mode::Thread falls back to inline in a build without threads.
    explicit WorkerThread(Mode mode = DefaultMode);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues the job (a thread) or runs it now (inline). An empty job is ignored. A job that
    // throws is logged and the worker goes on.
    void Post(std::function<void()> job);
    // Blocks until every job posted so far has run (tests, shutdown). Inline: returns at once.
    void WaitIdle();
    // True when called from this worker's own thread, or from inside a job it runs inline.
    bool OnWorker() const;
    bool Inline() const { return mode == Mode::Inline; }

private:
    void Run();
    static void RunJob(std::function<void()>& job);

    Mode mode;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    int inlineDepth = 0;                // inline: jobs running now (a job may post another)
    std::thread::id inlineCaller;       // inline: the thread running them
    std::thread thread;                 // empty when inline
};

}  // namespace engine
