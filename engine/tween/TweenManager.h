#pragma once
// The tween engine's pool and clock: an engine system that advances every running tween once
// per frame in the tween phase. Slots live in fixed blocks reserved at start-up, so starting,
// running and ending a tween allocates nothing while the pool has room. Game code starts
// tweens through Tween (Tween.h) and the ready-made helpers (TransformTweens.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

class Transform;

enum class LoopType : uint8_t {
    Restart,  // every pass runs from start to end
    Yoyo,     // passes alternate start to end, end to start
};

enum class RotateMode : uint8_t {
    Fast,           // each Euler angle takes the shortest way (at most 180 degrees)
    FastBeyond360,  // Euler angles go exactly to the values given (720 spins twice)
    LocalAxisAdd,   // adds the given Euler angles about the object's own axes, as it was at the start
};

using TweenGetter = InlineFunction<Vector4()>;
using TweenSetter = InlineFunction<void(const Vector4&)>;
using TweenCallback = InlineFunction<void()>;

// What a tween writes to. Custom tweens go through a getter and a setter.
enum class TweenProperty : uint8_t { Custom, Position, LocalPosition, Rotation, LocalRotation, LocalScale };
// How the value moves: from start to end, or around the start and back (shake, punch).
enum class TweenMotion : uint8_t { Lerp, Shake, Punch };

// Axis bits of TweenSlot::axisMask.
inline constexpr uint8_t kTweenAxisX = 1, kTweenAxisY = 2, kTweenAxisZ = 4, kTweenAxisAll = 7;

// One pooled tween. Fields are set by Tween's builders before the tween first advances.
struct TweenSlot {
    // Hot state, read every frame.
    uint32_t generation = 1;
    bool alive = false;
    bool started = false;
    bool completing = false;  // its completion is running; kills are ignored
    bool unscaled = false;    // advances with real time (runs on at time scale 0)
    bool relative = false;    // end is an offset from the start value
    bool hasStart = false;    // start was given; the getter is not read
    bool linked = false;      // `link` must stay alive or the tween ends without callbacks
    TweenProperty property = TweenProperty::Custom;
    TweenMotion motion = TweenMotion::Lerp;
    RotateMode rotateMode = RotateMode::Fast;
    LoopType loopType = LoopType::Restart;
    uint8_t axisMask = kTweenAxisAll;
    Ease ease = Ease::Linear;
    int loops = 1;          // passes; -1 repeats for ever
    float duration = 0.0f;  // seconds of one pass
    float delay = 0.0f;     // seconds left before the start
    double elapsed = 0.0;   // seconds since the start (after the delay)
    float passTime = 0.0f;  // seconds into the current pass, in [0, duration)
    int pass = 0;           // passes completed
    Vector4 start{0.0f};
    Vector4 end{0.0f};
    Ref<Object> link;
    Transform* transform = nullptr;  // for transform properties; valid while `link` resolves
    const void* target = nullptr;    // identity for kill-by-target (may be null)
    int id = -1;                     // identity for kill-by-id (-1: none)

    // Shake and punch: amplitude per axis, vibrations, spread in degrees, fade, seed.
    Vector3 strength{0.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    float elasticity = 1.0f;
    bool fadeOut = true;
    uint32_t seed = 0;
    Quaternion startRotation{1, 0, 0, 0};

    TweenGetter getter;
    TweenSetter setter;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
};

// A handle's raw parts: slot index and the generation it was issued with.
struct TweenKey {
    uint32_t index = 0;
    uint32_t generation = 0;
};

class TweenManager final : public EngineSystem {
public:
    static constexpr int kDefaultCapacity = 2000;

    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // The active engine's tween manager, created on first use; null (and an error logged)
    // when no engine exists.
    static TweenManager* Current();
    // The live manager with this serial, or null once it is gone (handles outlive engines).
    static TweenManager* FromSerial(uint32_t serial);
    uint32_t Serial() const { return serial; }

    void OnTweens(Engine& engine) override;
    // Advances every running tween by deltaTime game seconds (or unscaledDeltaTime real
    // seconds for unscaled tweens). OnTweens passes the frame's clock.
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Makes room for at least `capacity` tweens at once. Call at start-up; later calls only grow.
    void SetCapacity(int capacity);
    // Slots reserved (a multiple of the block size, at least the capacity asked for).
    int Capacity() const { return static_cast<int>(blocks.size()) * kBlockSize; }
    int ActiveCount() const { return liveCount; }
    // Times the pool had to grow because more tweens ran at once than it held.
    int GrowCount() const { return growCount; }

    // The ease of tweens that do not set one (linear unless changed).
    Ease DefaultEase() const { return defaultEase; }
    void SetDefaultEase(Ease ease) { defaultEase = ease; }

    // Takes a free slot, reset and marked alive. Grows the pool (with a warning) when full.
    TweenKey Allocate();
    // The slot of a key, or null once that tween has ended or been killed.
    TweenSlot* Resolve(TweenKey key);
    // Ends a tween. With complete, it jumps to its end value, runs its update and completion
    // callbacks, then ends; otherwise it ends where it is, without callbacks.
    void Kill(TweenKey key, bool complete);
    // Kills every tween with this target (or this id); returns how many.
    int KillTarget(const void* target, bool complete);
    int KillId(int id, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;

private:
    static constexpr int kBlockSize = 256;

    TweenSlot& SlotAt(uint32_t index) { return blocks[index / kBlockSize][index % kBlockSize]; }
    const TweenSlot& SlotAt(uint32_t index) const { return blocks[index / kBlockSize][index % kBlockSize]; }
    void Grow(int slots);
    void Step(TweenSlot& slot, uint32_t generation, float step);
    void Begin(TweenSlot& slot);
    void Finish(TweenSlot& slot, uint32_t generation);
    bool WriteAt(TweenSlot& slot, uint32_t generation, float progress);
    void Release(TweenSlot& slot);
    void CompactIfIdle();
    template <typename Match>
    int KillMatching(Match match, bool complete);

    Engine& engine;
    std::vector<std::unique_ptr<TweenSlot[]>> blocks;
    std::vector<uint32_t> active;     // running slots in start order
    std::vector<uint32_t> freeSlots;  // free slots, the next one at the back
    int liveCount = 0;
    int pendingRelease = 0;  // ended slots still in `active`
    int busy = 0;            // nesting of loops over `active`; compaction waits for 0
    int growCount = 0;
    Ease defaultEase = Ease::Linear;
    uint32_t serial = 0;
};

}  // namespace engine
