#pragma once
// The standard library's coroutine support under one name, engine::co: <coroutine> where the
// library has it, <experimental/coroutine> where only that exists (libc++ before 14, as in
// Emscripten 3.1). Engine code names engine::co::coroutine_handle and the like, never std:: or
// std::experimental:: directly.
#if __has_include(<coroutine>) && defined(__cpp_impl_coroutine)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#error "this standard library has no coroutine support"
#endif
