#pragma once
// A move-only callable stored inside the object itself (no heap). A callable that does not
// fit the buffer is a compile error: capture a handle or a pointer instead of big values.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// The default fits a handle plus a std::function (48 bytes in libc++, 32 in libstdc++).
template <typename Signature, std::size_t Capacity = 64>
class InlineFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: empty, like std::function
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineFunction(F&& f) {  // NOLINT: implicit from any fitting callable
        Emplace(std::forward<F>(f));
    }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops != nullptr; }
    // Calls the stored callable; an empty one does nothing and returns a default value.
    R operator()(Args... args) {
        if (!ops) return R();
        return ops->invoke(storage, std::forward<Args>(args)...);
    }
    void Reset() {
        if (ops) ops->destroy(storage);
        ops = nullptr;
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from);  // move-constructs at `to` and destroys `from`
        void (*destroy)(void*);
    };

    template <typename F>
    void Emplace(F&& f) {
        using Stored = std::decay_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "callable captures too much for an InlineFunction");
        static_assert(alignof(Stored) <= alignof(std::max_align_t), "callable is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Stored>, "callable must be nothrow movable");
        if constexpr (std::is_constructible_v<bool, const Stored&> && !std::is_class_v<Stored>) {
            if (!f) return;  // a null function pointer stays empty
        } else if constexpr (requires(const Stored& g) { g == nullptr; }) {
            if (f == nullptr) return;  // so does an empty std::function
        }
        ::new (static_cast<void*>(storage)) Stored(std::forward<F>(f));
        static constexpr Ops table{
            [](void* self, Args&&... args) -> R {
                return static_cast<R>((*static_cast<Stored*>(self))(std::forward<Args>(args)...));
            },
            [](void* to, void* from) {
                ::new (to) Stored(std::move(*static_cast<Stored*>(from)));
                static_cast<Stored*>(from)->~Stored();
            },
            [](void* self) { static_cast<Stored*>(self)->~Stored(); },
        };
        ops = &table;
    }
    void MoveFrom(InlineFunction& other) {
        if (!other.ops) return;
        other.ops->move(storage, other.storage);
        ops = other.ops;
        other.ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    const Ops* ops = nullptr;
};

}  // namespace engine
