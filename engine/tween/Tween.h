#pragma once
// A handle to a running tween, and the ways to start one. A tween moves a value from its
// current value (read when it starts, after its delay) to an end value over a duration, with
// an ease; it writes the value every frame of the tween phase and calls its update callback
// after each write and its completion callback once, at the end.
//
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.5f, 0.5f)
//       .SetEase(Ease::OutQuad).SetDelay(0.2f).SetUnscaled().OnComplete([] { ... });
//
// Callables are stored without heap (InlineFunction, up to 56 bytes of captures). A tween that
// writes into an object should be linked to it (SetTarget with an Object): it then ends
// quietly once the object is destroyed. Handles are cheap values; once the tween has ended
// every method is a no-op and IsActive() is false.
#include <cstdint>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Tween {
public:
    Tween() = default;
    Tween(const TweenManager* manager, TweenKey key_)
        : managerSerial(manager ? manager->Serial() : 0), key(key_) {}

    // True while the tween runs (also during its delay).
    bool IsActive() const { return Slot() != nullptr; }
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease);
    // Waits this many seconds (of the tween's own clock) before starting.
    Tween& SetDelay(float seconds);
    // Number of passes (-1: for ever) and how passes follow each other. Default: one pass.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs on real time, unaffected by the time scale (true), or on game time (false, default).
    Tween& SetUnscaled(bool unscaled = true);
    // The end value is an offset from the value at the start.
    Tween& SetRelative(bool relative = true);
    Tween& SetId(int id);
    // Identity for KillTarget; an Object target also links the tween to the object's life.
    Tween& SetTarget(const Object* object);
    Tween& SetTarget(const void* target);

    // Called once when the tween starts (after the delay, before its first write).
    template <typename F>
    Tween& OnStart(F&& callback) {
        if (TweenSlot* slot = Slot()) slot->onStart = TweenCallback(std::forward<F>(callback));
        return *this;
    }
    // Called after every write of the value.
    template <typename F>
    Tween& OnUpdate(F&& callback) {
        if (TweenSlot* slot = Slot()) slot->onUpdate = TweenCallback(std::forward<F>(callback));
        return *this;
    }
    // Called once, after the last write; also when killed with complete = true.
    template <typename F>
    Tween& OnComplete(F&& callback) {
        if (TweenSlot* slot = Slot()) slot->onComplete = TweenCallback(std::forward<F>(callback));
        return *this;
    }

    // Ends the tween: at its end value with its callbacks (complete), or where it is, silently.
    void Kill(bool complete = false);
    // Same as Kill(true).
    void Complete() { Kill(true); }
    // Seconds since the tween started (0 during its delay; 0 once ended).
    float Elapsed() const;

    // Tweens a value read and written through callables: getter() -> T, setter(T).
    template <typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, float end, float duration) {
        return Custom(TweenGetter([g = std::move(getter)]() mutable {
                          return Vector4(static_cast<float>(g()), 0, 0, 0);
                      }),
                      TweenSetter([s = std::move(setter)](const Vector4& v) mutable { s(v.x); }),
                      Vector4(end, 0, 0, 0), duration);
    }
    template <typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const Vector2& end, float duration) {
        return Custom(
            TweenGetter([g = std::move(getter)]() mutable {
                Vector2 v = g();
                return Vector4(v.x, v.y, 0, 0);
            }),
            TweenSetter([s = std::move(setter)](const Vector4& v) mutable { s(Vector2(v.x, v.y)); }),
            Vector4(end.x, end.y, 0, 0), duration);
    }
    template <typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const Vector3& end, float duration) {
        return Custom(TweenGetter([g = std::move(getter)]() mutable { return Vector4(Vector3(g()), 0); }),
                      TweenSetter([s = std::move(setter)](const Vector4& v) mutable { s(Vector3(v)); }),
                      Vector4(end, 0), duration);
    }
    template <typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const Color& end, float duration) {
        return Custom(
            TweenGetter([g = std::move(getter)]() mutable { return Color(g()).ToVec4(); }),
            TweenSetter([s = std::move(setter)](const Vector4& v) mutable { s(Color(v.x, v.y, v.z, v.w)); }),
            end.ToVec4(), duration);
    }
    // Tweens a plain number from `from` to `to`, handing each value to onValue(float).
    template <typename Setter>
    static Tween Value(float from, float to, float duration, Setter onValue) {
        Tween tween =
            Custom(TweenGetter(), TweenSetter([s = std::move(onValue)](const Vector4& v) mutable { s(v.x); }),
                   Vector4(to, 0, 0, 0), duration);
        tween.SetStartValue(Vector4(from, 0, 0, 0));
        return tween;
    }
    template <typename Setter>
    static Tween Value(const Vector3& from, const Vector3& to, float duration, Setter onValue) {
        Tween tween = Custom(
            TweenGetter(), TweenSetter([s = std::move(onValue)](const Vector4& v) mutable { s(Vector3(v)); }),
            Vector4(to, 0), duration);
        tween.SetStartValue(Vector4(from, 0));
        return tween;
    }
    // Does nothing for `duration` seconds, then completes (a timer for OnComplete).
    static Tween Delay(float duration);

    // A tween through type-erased callables (the builders above and helper libraries use it).
    static Tween Custom(TweenGetter getter, TweenSetter setter, const Vector4& end, float duration);
    // Fixes the start value instead of reading the getter when the tween starts.
    Tween& SetStartValue(const Vector4& start);

    // Kills every tween with the target (see SetTarget) or id; returns how many were killed.
    // An object is matched through its Object part, the same way SetTarget stored it.
    static int KillTarget(const void* target, bool complete = false);
    static int KillTarget(const Object* object, bool complete = false) {
        return KillTarget(static_cast<const void*>(object), complete);
    }
    static int KillId(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweening(const Object* object) { return IsTweening(static_cast<const void*>(object)); }
    // Sizes the pool of the active engine for `capacity` tweens at once (start-up).
    static void SetCapacity(int capacity);
    static int ActiveCount();

    // The pooled slot while the tween lives (for helper libraries that set motion fields).
    TweenSlot* Slot() const;
    TweenKey Key() const { return key; }

private:
    uint32_t managerSerial = 0;  // 0: an empty handle
    TweenKey key;
};

}  // namespace engine
