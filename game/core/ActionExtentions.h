#pragma once
// SafeInvoke: call a single callback only when it is set.
//   ActionExtentions::SafeInvoke(onOpened, door);               // exceptions propagate
//   ActionExtentions::SafeInvoke(onOpened, door, onError);      // exceptions go to onError
// With an exception callback nothing propagates: a std::exception is handed over as it is,
// anything else as a std::runtime_error("unknown exception"). An empty exception callback
// writes the failure to the console at error level instead. There is no four-argument form
// with an exception callback.
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/core/Action.h"

namespace ActionExtentions {

using ExceptionAction = Action<const std::exception&>;

// Calls the callback with the arguments when it is set; an empty one does nothing.
template <typename... Args>
void SafeInvoke(const Action<Args...>& invocationTarget, std::type_identity_t<ActionArg<Args>>... args) {
    if (invocationTarget) invocationTarget(args...);
}

namespace detail {
template <typename Call>
void GuardedCall(Call&& call, const ExceptionAction& exceptionAction) {
    auto report = [&](const std::exception& error) {
        if (exceptionAction)
            exceptionAction(error);
        else
            engine::Log::Error("a callback failed and nobody handles it: {}", error.what());
    };
    try {
        call();
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        report(std::runtime_error("unknown exception"));
    }
}
}  // namespace detail

// Calls the callback when it is set and hands what it throws to exceptionAction; an empty
// callback calls neither.
inline void SafeInvoke(const Action<>& invocationTarget, const ExceptionAction& exceptionAction) {
    if (invocationTarget) detail::GuardedCall([&] { invocationTarget(); }, exceptionAction);
}
template <typename T1>
void SafeInvoke(const Action<T1>& invocationTarget, ActionArg<T1> arg1, const ExceptionAction& exceptionAction) {
    if (invocationTarget) detail::GuardedCall([&] { invocationTarget(arg1); }, exceptionAction);
}
template <typename T1, typename T2>
void SafeInvoke(const Action<T1, T2>& invocationTarget, ActionArg<T1> arg1, ActionArg<T2> arg2,
                const ExceptionAction& exceptionAction) {
    if (invocationTarget) detail::GuardedCall([&] { invocationTarget(arg1, arg2); }, exceptionAction);
}
template <typename T1, typename T2, typename T3>
void SafeInvoke(const Action<T1, T2, T3>& invocationTarget, ActionArg<T1> arg1, ActionArg<T2> arg2,
                ActionArg<T3> arg3, const ExceptionAction& exceptionAction) {
    if (invocationTarget) detail::GuardedCall([&] { invocationTarget(arg1, arg2, arg3); }, exceptionAction);
}

}  // namespace ActionExtentions
