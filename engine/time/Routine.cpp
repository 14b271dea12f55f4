#include "engine/time/Routine.h"

#include "engine/core/Context.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Recycled coroutine frames in size classes of 64 bytes up to 4 KiB, taken from the heap in
// chunks of about 4 KiB; larger frames go to the heap. Blocks are never given back (the pool is
// as large as the most frames alive at once, rounded up to a chunk). The first scheduler gives
// every class its first chunk (about 250 KiB), so that a routine of a size not run before (a
// level's end) does not take the heap during play.
// Under the address sanitizer frames are not pooled, so that it still sees stale frames.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kChunkBytes = 4096;
struct FreeFrame {
    FreeFrame* next;
};
// Frames may outlive a run (the pool is as old as the process), so the pool is the root context's.
struct FramesState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::RoutineFrames;
    FreeFrame* freeFrames[kFrameClasses] = {};
    bool filled = false;
};
FreeFrame** FreeFrames() { return Context::Root().Get<FramesState>().freeFrames; }
// Which scheduler is resuming which of its entries (the awaiters read it).
struct RunningState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Routines;
    RoutineScheduler* running = nullptr;
    int runningIndex = -1;
};
RunningState& Running() { return Context::Current().Get<RunningState>(); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

// A chunk of frames of class `index` at once (about 4 KiB), so that the pool seldom grows.
void AddFrameChunk(std::size_t index) {
    const std::size_t bytes = index * kFrameClass;
    const std::size_t count = std::max<std::size_t>(1, kChunkBytes / bytes);
    auto* chunk = static_cast<unsigned char*>(::operator new(bytes * count));
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeFrame*>(chunk + i * bytes);
        block->next = FreeFrames()[index];
        FreeFrames()[index] = block;
    }
}

void FillFramePool() {
    if (!kPoolFrames) return;
    FramesState& pool = Context::Root().Get<FramesState>();
    if (pool.filled) return;
    pool.filled = true;
    for (std::size_t index = 1; index < kFrameClasses; ++index)
        if (!pool.freeFrames[index]) AddFrameChunk(index);
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t index = FrameClass(size);
    if (!kPoolFrames || index >= kFrameClasses) return ::operator new(size);
    if (!FreeFrames()[index]) AddFrameChunk(index);
    FreeFrame* frame = FreeFrames()[index];
    FreeFrames()[index] = frame->next;
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t index = FrameClass(size);
    if (!kPoolFrames || index >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeFrame*>(frame);
    block->next = FreeFrames()[index];
    FreeFrames()[index] = block;
}


RoutineScheduler* RoutineScheduler::RunningScheduler() { return Running().running; }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

co::coroutine_handle<> Routine::await_suspend(co::coroutine_handle<> awaiting) noexcept {
    handle.promise().parent = awaiting;
    if (auto* entry = RoutineScheduler::RunningEntry()) entry->current = handle;
    return handle;
}

void Routine::await_resume() {
    if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    co::coroutine_handle<> parent = finished.promise().parent;
    if (!parent) return co::noop_coroutine();
    if (auto* entry = RoutineScheduler::RunningEntry()) entry->current = parent;
    return parent;
}

RoutineScheduler::Entry* RoutineScheduler::RunningEntry() {
    RunningState& state = Running();
    if (!state.running || state.runningIndex < 0) return nullptr;
    return &state.running->entries[state.runningIndex];
}

namespace {
void NotInsideRoutine(const char* what) {
    Log::Error("{} awaited outside a started routine; it will never resume", what);
}
}  // namespace

void WaitForSeconds::await_suspend(co::coroutine_handle<> h) const {
    auto* entry = RoutineScheduler::RunningEntry();
    if (!entry) return NotInsideRoutine("WaitForSeconds");
    entry->current = h;
    entry->kind = RoutineScheduler::WaitKind::GameTime;
    entry->due = RoutineScheduler::RunningScheduler()->clock->time + seconds;
    entry->frame = RoutineScheduler::RunningScheduler()->clock->frameCount;
}

void WaitForSecondsRealtime::await_suspend(co::coroutine_handle<> h) const {
    auto* entry = RoutineScheduler::RunningEntry();
    if (!entry) return NotInsideRoutine("WaitForSecondsRealtime");
    entry->current = h;
    entry->kind = RoutineScheduler::WaitKind::RealTime;
    entry->due = RoutineScheduler::RunningScheduler()->clock->unscaledTime + seconds;
    entry->frame = RoutineScheduler::RunningScheduler()->clock->frameCount;
}

void NextFrame::await_suspend(co::coroutine_handle<> h) const {
    auto* entry = RoutineScheduler::RunningEntry();
    if (!entry) return NotInsideRoutine("NextFrame");
    entry->current = h;
    entry->kind = RoutineScheduler::WaitKind::NextFrame;
    entry->frame = RoutineScheduler::RunningScheduler()->clock->frameCount;
}

void WaitUntil::await_suspend(co::coroutine_handle<> h) {
    auto* entry = RoutineScheduler::RunningEntry();
    if (!entry) return NotInsideRoutine("WaitUntil");
    entry->current = h;
    entry->kind = RoutineScheduler::WaitKind::Predicate;
    entry->predicate = std::move(condition);
    entry->frame = RoutineScheduler::RunningScheduler()->clock->frameCount;
}

RoutineScheduler::RoutineScheduler(const Clock& gameClock) : clock(&gameClock) {
    FillFramePool();
    // Room for the routines of a busy level from the start, so that starting one during play
    // does not grow the lists.
    entries.reserve(kReservedRoutines);
    freeEntries.reserve(kReservedRoutines);
    calls.reserve(kReservedCalls);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Routine routine, RoutineOwner* owner) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    int index;
    if (!freeEntries.empty()) {
        index = freeEntries.back();
        freeEntries.pop_back();
    } else {
        index = static_cast<int>(entries.size());
        entries.emplace_back();
        // Every slot may come free at once: the free list never grows while routines finish.
        freeEntries.reserve(entries.capacity());
    }
    Entry& entry = entries[index];
    entry.root = root;
    entry.current = root;
    entry.owner = owner;
    entry.kind = WaitKind::None;
    entry.alive = true;
    entry.running = false;
    entry.stopRequested = false;
    entry.frame = clock->frameCount;
    RoutineId id{static_cast<uint32_t>(index), entry.generation};
    ++liveRoutines;
    if (owner) ++owner->liveRoutines;
    ResumeEntry(index);
    return id;
}

void RoutineScheduler::ResumeEntry(int index) {
    RunningState& state = Running();
    RoutineScheduler* previous = state.running;
    int previousIndex = state.runningIndex;
    state.running = this;
    state.runningIndex = index;
    entries[index].running = true;
    entries[index].kind = WaitKind::None;
    co::coroutine_handle<> current = entries[index].current;
    current.resume();
    state.running = previous;
    state.runningIndex = previousIndex;
    Entry& entry = entries[index];  // entries may have grown during the resume
    entry.running = false;
    if (entry.root.done() || entry.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(int index) {
    Entry& entry = entries[index];
    if (!entry.alive) return;
    if (entry.root.done() && entry.root.promise().error) {
        try {
            std::rethrow_exception(entry.root.promise().error);
        } catch (const std::exception& error) {
            Log::Error("routine ended by an exception: {}", error.what());
        } catch (...) {
            Log::Error("routine ended by an unknown exception");
        }
    }
    Routine::Handle root = entry.root;
    entry.root = {};
    entry.current = {};
    entry.predicate = nullptr;
    entry.alive = false;
    entry.stopRequested = false;
    ++entry.generation;
    if (entry.owner) --entry.owner->liveRoutines;
    entry.owner = nullptr;
    --liveRoutines;
    freeEntries.push_back(index);
    // Destroying the root frame destroys the frames of the routines it awaits, which may run
    // destructors of their locals; the slot is already free so a nested stop is harmless.
    root.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!id || id.slot >= entries.size()) return;
    Entry& entry = entries[id.slot];
    if (!entry.alive || entry.generation != id.generation) return;
    if (entry.running) {
        entry.stopRequested = true;
        return;
    }
    Finish(static_cast<int>(id.slot));
}

void RoutineScheduler::StopOwnedBy(RoutineOwner* owner) {
    if (!owner) return;
    if (owner->liveRoutines > 0) {
        for (size_t i = 0; i < entries.size() && owner->liveRoutines > 0; ++i) {
            Entry& entry = entries[i];
            if (!entry.alive || entry.owner != owner) continue;
            if (entry.running) {
                entry.stopRequested = true;
                continue;
            }
            Finish(static_cast<int>(i));
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    if (!id || id.slot >= entries.size()) return false;
    const Entry& entry = entries[id.slot];
    return entry.alive && entry.generation == id.generation && !entry.stopRequested;
}

bool RoutineScheduler::Due(const Entry& entry) const {
    if (entry.frame >= clock->frameCount) return false;  // never in the frame it suspended
    switch (entry.kind) {
        case WaitKind::GameTime: return clock->time >= entry.due;
        case WaitKind::RealTime: return clock->unscaledTime >= entry.due;
        case WaitKind::NextFrame: return true;
        case WaitKind::Predicate: return !entry.predicate || entry.predicate();
        case WaitKind::None: return false;  // suspended on something that never scheduled it
    }
    return false;
}

void RoutineScheduler::Resume() {
    const size_t count = entries.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        if (!entry.alive || entry.running || entry.stopRequested) continue;
        if (!Due(entry)) continue;
        ResumeEntry(static_cast<int>(i));
    }
    RunDueCalls();
}

DelayedCallId RoutineScheduler::CallLater(float delaySeconds, std::function<void()> fn, RoutineOwner* owner) {
    if (!fn) return {};
    uint64_t id = nextCallId++;
    calls.push_back({clock->time + std::max(0.0f, delaySeconds), clock->frameCount, std::move(fn), owner, id});
    if (owner) ++owner->liveCalls;
    return DelayedCallId{id};
}

void RoutineScheduler::Cancel(DelayedCallId id) {
    for (Call& call : calls) {
        if (call.id == id.value && call.fn) {
            call.fn = nullptr;
            if (call.owner) --call.owner->liveCalls;
            call.owner = nullptr;
        }
    }
}

void RoutineScheduler::CancelOwnedBy(RoutineOwner* owner) {
    if (!owner || owner->liveCalls == 0) return;
    for (Call& call : calls) {
        if (call.owner == owner && call.fn) {
            call.fn = nullptr;
            call.owner = nullptr;
            --owner->liveCalls;
        }
    }
}

void RoutineScheduler::RunDueCalls() {
    if (calls.empty()) return;
    const size_t count = calls.size();
    for (size_t i = 0; i < count; ++i) {
        if (!calls[i].fn || calls[i].frame >= clock->frameCount || clock->time < calls[i].due) continue;
        std::function<void()> fn = std::move(calls[i].fn);
        calls[i].fn = nullptr;
        if (calls[i].owner) --calls[i].owner->liveCalls;
        calls[i].owner = nullptr;
        fn();  // may add calls; indices stay valid
    }
    std::erase_if(calls, [](const Call& call) { return !call.fn; });
}

void RoutineScheduler::Clear() {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].alive) {
            entries[i].running = false;
            Finish(static_cast<int>(i));
        }
    }
    for (Call& call : calls)
        if (call.owner && call.fn) --call.owner->liveCalls;
    calls.clear();
}

}  // namespace engine
