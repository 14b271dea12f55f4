#pragma once
// Counts heap allocations of a benchmark program: including this header replaces the global
// operator new and delete of that program (include it from one .cpp only).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};
inline std::atomic<bool> tracing{false};
// Allocations so far; take the difference around the code measured.
inline long long Allocations() {
    return allocations.load(std::memory_order_relaxed);
}
// While on, every allocation writes its call stack to stderr (raw addresses: resolve them with
// `addr2line -Cfpe PROGRAM`), to find the code that allocates in a measured frame.
inline void TraceAllocations(bool on) {
    void* warm[1];
    if (on) backtrace(warm, 1);  // its first call loads the unwinder, which allocates
    tracing.store(on, std::memory_order_relaxed);
}
inline void Counted() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed)) return;
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char header[] = "allocation at:\n";
    (void)!write(2, header, sizeof header - 1);
    backtrace_symbols_fd(frames, depth, 2);
    inside = false;
}
}  // namespace bench

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
}

// With HIDEHUNT_COUNT_C_ALLOCATIONS defined before the include, C allocations count too (the
// libraries' own: Bullet, Recast, SQLite, FreeType, and a GL driver's): the program's malloc
// family then replaces the C library's for every library in the process.
#if defined(HIDEHUNT_COUNT_C_ALLOCATIONS)
extern "C" {
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) {
    bench::Counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::Counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    bench::Counted();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    bench::Counted();
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) {
    bench::Counted();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    bench::Counted();
    *out = __libc_memalign(align, size);
    return *out ? 0 : 12;
}
}
#endif

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    bench::Counted();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::Counted();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    bench::Counted();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = __libc_memalign(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
