#pragma once
// A bound callback of fixed arity that returns nothing: empty, a free function, an object's
// member function, or a small lambda. Two actions are equal when they call the same function
// on the same target, whatever Action object holds them:
//   Action<int>(this, &Door::OnOpen) == Action<int>(this, &Door::OnOpen)
//   Action<>(owner, [owner] { ... })  equals another made by the same line for the same owner
//   Action<>([this] { ... })          equals another made by the same line with the same captures
// An action is trivially copyable and never allocates: lambdas live inline and must be small
// (at most Action::kLambdaCapacity bytes of captures) and trivially copyable (pointers, numbers,
// Ref<T> handles).
// When the target is a scene object or behaviour (an engine::Object), the member-function and
// targeted forms hold it by handle: once it is destroyed the action stays set (and equal to
// itself) but calling it does nothing. A plain lambda that captures `this` has no such guard.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/scene/Object.h"

// How a callback argument of declared type T is passed along: references as they are, values
// by const reference, so that calling an action copies nothing on the way to the function.
template <typename T>
using ActionArg = std::conditional_t<std::is_reference_v<T>, T, const T&>;

template <typename... Args>
class Action {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "an action's arguments go to several callbacks: take values or lvalue references");

public:
    // Bytes available for a lambda's captures when a target is given (one pointer more without).
    static constexpr std::size_t kLambdaCapacity = 3 * sizeof(void*);

    Action() = default;
    Action(std::nullptr_t) {}  // NOLINT: implicit, an empty action

    // A free function (or a static member function). A null pointer gives an empty action.
    template <typename R, typename... Params>
    Action(R (*function)(Params...)) {  // NOLINT: implicit, like a function pointer
        static_assert(std::is_invocable_v<R (*)(Params...), ActionArg<Args>...>,
                      "the function cannot take this action's arguments");
        if (function) Store<FreeFunction<R (*)(Params...)>>({function});
    }

    // A member function called on target. A null target or function gives an empty action. A
    // scene target is held by handle (see above).
    template <typename T, typename M>
        requires std::is_member_function_pointer_v<M>
    Action(T* target, M method) {
        static_assert(std::is_invocable_v<M, T*, ActionArg<Args>...>,
                      "the member function cannot take this action's arguments");
        if (!target || !method) return;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            Store<SceneMemberFunction<T, M>>({engine::Ref<T>(target), method});
        else
            Store<MemberFunction<T, M>>({target, method});
    }

    // A lambda (or other small function object) keyed by an explicit target: equal to another
    // action made from the same lambda type and the same target pointer. A null target gives an
    // empty action. A scene target is held by handle, and the lambda is not called once it is gone.
    template <typename T, typename F>
        requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_class_v<std::decay_t<F>>)
    Action(const T* target, F&& function) {
        using Functor = std::decay_t<F>;
        CheckFunctor<Functor, kLambdaCapacity>();
        if (!target) return;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            auto* object = const_cast<engine::Object*>(static_cast<const engine::Object*>(target));
            Store<SceneTargetedFunctor<Functor>>({engine::Ref<engine::Object>(object), std::forward<F>(function)});
        } else {
            Store<TargetedFunctor<Functor>>({target, std::forward<F>(function)});
        }
    }

    // A lambda without an explicit target: equal to another of the same lambda type whose captures
    // hold the same bytes. Captures must be free of padding (pointers, handles, 8-byte numbers);
    // otherwise use the targeted form above.
    template <typename F>
        requires(std::is_class_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, Action> &&
                 std::is_invocable_v<const std::decay_t<F>&, ActionArg<Args>...>)
    Action(F&& function) {  // NOLINT: implicit, so that list.Add([this] { ... }) reads naturally
        using Functor = std::decay_t<F>;
        CheckFunctor<Functor, kLambdaCapacity + sizeof(void*)>();
        static_assert(std::is_empty_v<Functor> || std::has_unique_object_representations_v<Functor>,
                      "this lambda's captures cannot be compared byte for byte (padding or floats): "
                      "make the action as Action(owner, lambda)");
        Store<PlainFunctor<Functor>>({std::forward<F>(function)});
    }

    explicit operator bool() const { return ops != nullptr; }

    // Calls the function; an empty action does nothing. Exceptions of the function propagate.
    void operator()(ActionArg<Args>... args) const {
        if (ops) ops->invoke(storage, args...);
    }

    friend bool operator==(const Action& a, const Action& b) {
        if (a.ops != b.ops) return false;
        return a.ops == nullptr || a.ops->equals(a.storage, b.storage);
    }

private:
    struct Ops {
        void (*invoke)(const void* storage, ActionArg<Args>... args);
        bool (*equals)(const void* a, const void* b);
    };

    template <typename Fn>
    struct FreeFunction {
        Fn function;
        void Call(ActionArg<Args>... args) const { function(args...); }
        bool operator==(const FreeFunction& other) const { return function == other.function; }
    };
    template <typename T, typename M>
    struct MemberFunction {
        T* target;
        M method;
        void Call(ActionArg<Args>... args) const { (target->*method)(args...); }
        bool operator==(const MemberFunction& other) const {
            return target == other.target && method == other.method;
        }
    };
    // Handles compare by slot and generation: two destroyed targets are still told apart.
    template <typename T>
    static bool SameHandle(const engine::Ref<T>& a, const engine::Ref<T>& b) {
        return a.RawIndex() == b.RawIndex() && a.RawGeneration() == b.RawGeneration();
    }
    template <typename T, typename M>
    struct SceneMemberFunction {
        engine::Ref<T> target;
        M method;
        void Call(ActionArg<Args>... args) const {
            if (T* live = target.Get()) (live->*method)(args...);
        }
        bool operator==(const SceneMemberFunction& other) const {
            return SameHandle(target, other.target) && method == other.method;
        }
    };
    template <typename F>
    struct SceneTargetedFunctor {
        engine::Ref<engine::Object> target;
        F function;
        void Call(ActionArg<Args>... args) const {
            if (target) function(args...);
        }
        bool operator==(const SceneTargetedFunctor& other) const { return SameHandle(target, other.target); }
    };
    template <typename F>
    struct TargetedFunctor {
        const void* target;
        F function;
        void Call(ActionArg<Args>... args) const { function(args...); }
        bool operator==(const TargetedFunctor& other) const { return target == other.target; }
    };
    template <typename F>
    struct PlainFunctor {
        F function;
        void Call(ActionArg<Args>... args) const { function(args...); }
        bool operator==(const PlainFunctor& other) const {
            if constexpr (std::is_empty_v<F>) return true;
            else return std::memcmp(&function, &other.function, sizeof(F)) == 0;
        }
    };

    template <typename F, std::size_t Capacity>
    static constexpr void CheckFunctor() {
        static_assert(std::is_invocable_v<const F&, ActionArg<Args>...>,
                      "the function object cannot take this action's arguments");
        static_assert(sizeof(F) <= Capacity, "the lambda captures too much to live inside an action");
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "an action's lambda may capture only trivially copyable values "
                      "(pointers, numbers, Ref<T> handles)");
    }

    // One Ops table per stored kind: its address tells kinds apart, so equality needs no type id.
    template <typename Payload>
    static constexpr Ops kOps{
        [](const void* storage, ActionArg<Args>... args) {
            std::launder(static_cast<const Payload*>(storage))->Call(args...);
        },
        [](const void* a, const void* b) {
            return *std::launder(static_cast<const Payload*>(a)) == *std::launder(static_cast<const Payload*>(b));
        }};

    template <typename Payload>
    void Store(Payload payload) {
        static_assert(sizeof(Payload) <= sizeof(storage) && alignof(Payload) <= alignof(void*));
        static_assert(std::is_trivially_copyable_v<Payload>);
        ::new (static_cast<void*>(storage)) Payload(payload);
        ops = &kOps<Payload>;
    }

    alignas(void*) unsigned char storage[kLambdaCapacity + sizeof(void*)] = {};
    const Ops* ops = nullptr;
};
