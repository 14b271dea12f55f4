#pragma once
// Resumable routines as C++20 coroutines. A routine is a function returning Routine that
// co_awaits waits:
//   co_await WaitForSeconds(1.5f);         // game time: frozen while the time scale is 0
//   co_await WaitForSecondsRealtime(1.0f); // real time
//   co_await NextFrame();
//   co_await WaitUntil([&] { return done; });
//   co_await CoOther();                    // runs another routine to its end
// A routine never resumes in the frame in which it suspended.
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/time/Time.h"

namespace engine {

// Identifies a started routine; stays valid (and reads as ended) after it finishes.
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineId&) const = default;
};

struct DelayedCallId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const DelayedCallId&) const = default;
};

// Whatever owns routines and delayed calls (a behaviour); counts let a stop skip the search.
struct RoutineOwner {
    uint32_t liveRoutines = 0;
    uint32_t liveCalls = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        co::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        co::coroutine_handle<> parent;  // the routine awaiting this one, if any
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        // Frames come from a pool of recycled blocks, so that starting a routine in a running
        // level allocates nothing once the pool has warmed up (main thread only).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it (inside the caller's entry) until it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    co::coroutine_handle<> await_suspend(co::coroutine_handle<> awaiting) noexcept;
    void await_resume();

    // Gives up ownership of the frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Runs routines and delayed calls for one engine.
class RoutineScheduler {
public:
    // Reserves room for kReservedRoutines routines alive at once and kReservedCalls delayed calls.
    explicit RoutineScheduler(const Clock& gameClock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once to its first wait; owner may be null. Returns an empty id
    // when the routine was empty; an id that already reads ended if it finished at once.
    RoutineId Start(Routine routine, RoutineOwner* owner);
    // Ends a routine; a routine that stops itself ends when it next suspends.
    void Stop(RoutineId id);
    void StopOwnedBy(RoutineOwner* owner);
    bool IsRunning(RoutineId id) const;
    // Resumes every routine whose wait is over, then runs the delayed calls that are due.
    void Resume();
    DelayedCallId CallLater(float delaySeconds, std::function<void()> fn, RoutineOwner* owner);
    void Cancel(DelayedCallId id);
    void CancelOwnedBy(RoutineOwner* owner);
    int LiveRoutines() const { return liveRoutines; }
    // Destroys every routine and call (engine shutdown, tests).
    void Clear();

private:
    enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Predicate };

    struct Entry {
        Routine::Handle root;
        co::coroutine_handle<> current;  // innermost suspended routine
        RoutineOwner* owner = nullptr;
        double due = 0.0;
        uint64_t frame = 0;  // frame in which it suspended
        std::function<bool()> predicate;
        uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
    };

    struct Call {
        double due;
        uint64_t frame;
        std::function<void()> fn;
        RoutineOwner* owner;
        uint64_t id;
    };

    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct NextFrame;
    friend struct WaitUntil;
    friend struct Routine::FinalAwaiter;
    friend class Routine;

    // The scheduler resuming one of its entries now (null between resumes).
    static RoutineScheduler* RunningScheduler();
    static Entry* RunningEntry();

    void ResumeEntry(int index);
    void Finish(int index);
    bool Due(const Entry& entry) const;
    void RunDueCalls();

    const Clock* clock;
    static constexpr size_t kReservedRoutines = 256;
    static constexpr size_t kReservedCalls = 64;  // delayed calls waiting at once
    std::vector<Entry> entries;
    std::vector<int> freeEntries;
    std::vector<Call> calls;
    uint64_t nextCallId = 1;
    int liveRoutines = 0;
};

}  // namespace engine
