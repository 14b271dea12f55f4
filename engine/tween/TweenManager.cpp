/*
 * Runs the tweens from a pool of slots. Allocate takes an index from freeSlots and appends it to
 * active; Advance walks active and passes live slots to Step, which counts down the delay, calls
 * Begin once, and then writes through WriteAt or ends through Finish. Release marks a slot dead
 * and raises its generation, but its index stays in active until CompactIfIdle, which works only
 * while busy is 0, moves it back to freeSlots. Callbacks may start or kill tweens, so code that
 * has run one checks alive and generation before using the slot again.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// Every live manager (one per engine; tests make several). Handles find theirs by serial.
// Serials are never reused within a process, so a tween handle kept from an earlier run reads empty.
struct TweensState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Tweens;
    std::vector<TweenManager*> managers;
    uint32_t lastSerial = 0;
    // Just the counter is carried in and back, so both states number from one sequence; the list
    // of managers is not shared.
    void StartFrom(ContextState& outer) override { lastSerial = static_cast<TweensState&>(outer).lastSerial; }
    void EndInto(ContextState& outer) override { static_cast<TweensState&>(outer).lastSerial = lastSerial; }
};
std::vector<TweenManager*>& LiveManagers() { return Context::Current().Get<TweensState>().managers; }
// Counts from 1, since 0 marks an empty handle.
uint32_t NextSerial() { return ++Context::Current().Get<TweensState>().lastSerial; }

// Logs an exception and returns normally, so a throwing callback does not cut short the loop over
// the other tweens or skip the matching --busy.
template <typename F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        Log::Error("tween {} callback failed: {}", what, error.what());
    } catch (...) {
        Log::Error("tween {} callback failed", what);
    }
}

// A well-mixed 32-bit value from a seed and an index, so that a shake needs no stored path.
uint32_t Hash(uint32_t seed, uint32_t index) {
    uint64_t x = (static_cast<uint64_t>(seed) << 32) ^ (index * 0x9E3779B97F4A7C15ull);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<uint32_t>(x);
}
// Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and stays
// below 1.
float Unit(uint32_t seed, uint32_t index) {
    return static_cast<float>(Hash(seed, index) >> 8) / 16777216.0f;
}

// A uniform height z and a uniform angle around the axis spread the directions evenly over the
// unit sphere. An index uses two hash values, 2i and 2i + 1.
Vector3 RandomDirection(uint32_t seed, uint32_t index) {
    float z = Unit(seed, index * 2) * 2.0f - 1.0f;
    float angle = Unit(seed, index * 2 + 1) * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Offset of a shake at progress t: a path through `vibrato` random points that swing to
// alternate sides of a first direction, each turned off it by up to `randomness` degrees,
// shrinking toward the end when fading out, and back to zero at t = 1.
Vector3 ShakeOffset(const TweenSlot& slot, float t) {
    const int points = std::max(1, slot.vibrato);
    const Vector3 first = RandomDirection(slot.seed, 0);
    auto point = [&](int k) -> Vector3 {
        if (k <= 0 || k > points) return Vec3::Zero;
        if (k == points && slot.fadeOut) return Vec3::Zero;
        // Perpendicular to the first direction, so the turn tilts away from it by the full angle.
        // A zero axis skips the turn.
        Vector3 axis =
            Vec3::Normalized(glm::cross(first, RandomDirection(slot.seed, static_cast<uint32_t>(k) + 1)));
        float turn = (Unit(slot.seed, 1000u + static_cast<uint32_t>(k)) * 2.0f - 1.0f) * slot.randomness;
        Vector3 direction = (k % 2 == 1) ? first : -first;
        if (axis != Vec3::Zero) direction = Quat::AngleAxis(turn, axis) * direction;
        // With 10 points the amplitudes run 1, 0.9, 0.8 down to 0.2 at point 9; point 10 was
        // already answered with zero above.
        float amplitude = slot.fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(points) : 1.0f;
        return direction * slot.strength * amplitude;
    };
    // One segment per point plus the way back to zero.
    const float u = t * static_cast<float>(points + 1);
    // With vibrato 10 there are 11 segments: t = 0.25 gives u = 2.75, so k = 2 and f = 0.75. The
    // min keeps t = 1 in the last segment, with f = 1, and not one past it.
    const int k = std::min(points, static_cast<int>(u));
    float f = u - static_cast<float>(k);
    // Smoothstep: 0.75 becomes 0.84375, and the speed drops to zero at each point, so the changes
    // of direction look smooth.
    f = f * f * (3.0f - 2.0f * f);
    return glm::mix(point(k), point(k + 1), f);
}

// Offset of a punch at progress t: out toward `strength` first, then swinging back and forth
// `vibrato` times with a shrinking amplitude; the swings past the start are scaled by elasticity.
Vector3 PunchOffset(const TweenSlot& slot, float t) {
    // An odd number of half waves: vibrato 10 gives 21, 11 outward and 10 past the start. Vibrato
    // 0 leaves one swing out and back.
    const float halfWaves = 2.0f * static_cast<float>(std::max(0, slot.vibrato)) + 1.0f;
    float wave = std::sin(t * halfWaves * Mathf::PI);
    if (wave < 0.0f) wave *= Mathf::Clamp01(slot.elasticity);
    return slot.strength * (wave * (1.0f - t));
}

// Quat::Euler's rotation (Z, then X, then Y) without its general axis handling: a tween
// writes one every frame, and most turn about one axis only.
Quaternion EulerRotation(const Vector3& degrees) {
    auto turn = [](float angle, int axis) {
        if (angle == 0.0f) return Quaternion(1, 0, 0, 0);
        const float half = angle * Mathf::Deg2Rad * 0.5f;
        Quaternion q(std::cos(half), 0, 0, 0);
        q[axis] = std::sin(half);
        return q;
    };
    return turn(degrees.y, 1) * turn(degrees.x, 0) * turn(degrees.z, 2);
}

// Axes outside the mask get the value read just now, so what others wrote to them this frame is
// kept.
Vector3 Masked(const Vector3& current, const Vector4& value, uint8_t mask) {
    if (mask == kTweenAxisAll) return Vector3(value);
    Vector3 out = current;
    if (mask & kTweenAxisX) out.x = value.x;
    if (mask & kTweenAxisY) out.y = value.y;
    if (mask & kTweenAxisZ) out.z = value.z;
    return out;
}

Vector4 Read(TweenSlot& slot) {
    switch (slot.property) {
        case TweenProperty::Custom:
            return slot.getter ? slot.getter() : Vector4(0.0f);
        case TweenProperty::Position:
            return Vector4(slot.transform->Position(), 0);
        case TweenProperty::LocalPosition:
            return Vector4(slot.transform->LocalPosition(), 0);
        case TweenProperty::Rotation:
            return Vector4(slot.transform->EulerAngles(), 0);
        case TweenProperty::LocalRotation:
            return Vector4(slot.transform->LocalEulerAngles(), 0);
        case TweenProperty::LocalScale:
            return Vector4(slot.transform->LocalScale(), 0);
    }
    return Vector4(0.0f);
}

void Write(TweenSlot& slot, const Vector4& value) {
    Transform* t = slot.transform;
    switch (slot.property) {
        case TweenProperty::Custom:
            if (slot.setter) slot.setter(value);
            return;
        case TweenProperty::Position:
            if (t->Parent()) {
                t->SetPosition(Masked(t->Position(), value, slot.axisMask));
                return;
            }
            [[fallthrough]];  // a root's world position is its local one
        case TweenProperty::LocalPosition:
            t->SetLocalPosition(Masked(t->LocalPosition(), value, slot.axisMask));
            return;
        case TweenProperty::Rotation:
        case TweenProperty::LocalRotation: {
            const bool world = slot.property == TweenProperty::Rotation && t->Parent();
            // Turned from the stored start rotation at each write, not from the last one, so
            // rounding errors do not pile up. The axis mask plays no part in rotations.
            Quaternion q =
                slot.rotateMode == RotateMode::LocalAxisAdd || slot.motion != TweenMotion::Lerp
                    ? slot.startRotation * EulerRotation(Vector3(value))  // turns about its own axes
                    : EulerRotation(Vector3(value));
            world ? t->SetRotation(q) : t->SetLocalRotation(q);
            return;
        }
        case TweenProperty::LocalScale:
            t->SetLocalScale(Masked(t->LocalScale(), value, slot.axisMask));
            return;
    }
}
}  // namespace

TweenManager::TweenManager(Engine& owner) : engine(owner), serial(NextSerial()) {
    LiveManagers().push_back(this);
    SetCapacity(kDefaultCapacity);
}

// Once off the list, FromSerial finds nothing for this serial, and handles kept by callers act as
// ended.
TweenManager::~TweenManager() {
    auto& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

TweenManager* TweenManager::Current() {
    Engine* active = Engine::Current();
    if (!active) {
        Log::Error("tween started with no engine running");
        return nullptr;
    }
    for (TweenManager* manager : LiveManagers())
        if (&manager->engine == active) return manager;
    return &active->System<TweenManager>();
}

TweenManager* TweenManager::FromSerial(uint32_t wanted) {
    for (TweenManager* manager : LiveManagers())
        if (manager->serial == wanted) return manager;
    return nullptr;
}

void TweenManager::SetCapacity(int capacity) {
    if (capacity > Capacity()) Grow(capacity - Capacity());
}

void TweenManager::Grow(int slots) {
    const int newBlocks = (slots + kBlockSize - 1) / kBlockSize;
    const auto first = static_cast<uint32_t>(Capacity());
    // The old blocks stay where they are, so a slot reference held by Step survives a callback
    // that starts a tween and grows the pool.
    for (int b = 0; b < newBlocks; ++b) blocks.push_back(std::make_unique<TweenSlot[]>(kBlockSize));
    active.reserve(static_cast<size_t>(Capacity()));
    freeSlots.reserve(static_cast<size_t>(Capacity()));
    // Lowest index at the back, so slots are handed out in order.
    for (auto i = static_cast<uint32_t>(Capacity()); i-- > first;) freeSlots.push_back(i);
}

TweenKey TweenManager::Allocate() {
    // Ended tweens may still hold their slots; take those back before growing. While busy this
    // does nothing and the pool grows.
    if (freeSlots.empty()) CompactIfIdle();
    if (freeSlots.empty()) {
        const int before = Capacity();
        Grow(std::max(kBlockSize, before / 2));
        ++growCount;
        Log::Warning("tween pool full at {} tweens; grown to {}", before, Capacity());
    }
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    TweenSlot& slot = SlotAt(index);
    // The generation must outlive the rebuild below, or a handle to the slot's last tween could
    // match the new one.
    const uint32_t generation = slot.generation;
    slot.~TweenSlot();
    new (&slot) TweenSlot();
    slot.generation = generation;
    slot.alive = true;
    slot.ease = defaultEase;
    active.push_back(index);
    ++liveCount;
    return {index, generation};
}

// A key matches while its tween lives: Release raises the generation, so older keys to a reused
// slot give null.
TweenSlot* TweenManager::Resolve(TweenKey key) {
    if (key.index >= static_cast<uint32_t>(Capacity())) return nullptr;
    TweenSlot& slot = SlotAt(key.index);
    return slot.alive && slot.generation == key.generation ? &slot : nullptr;
}

void TweenManager::OnTweens(Engine& owner) {
    const Clock& clock = owner.GetClock();
    Advance(clock.deltaTime, clock.unscaledDeltaTime);
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    ++busy;
    const size_t count = active.size();  // tweens started by callbacks begin next frame
    // Loops by index, as a callback that starts a tween appends to active and may reallocate it.
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& slot = SlotAt(active[i]);
        if (!slot.alive) continue;
        if (slot.linked && !slot.link.Get()) {
            Release(slot);  // its object is gone: end quietly
            continue;
        }
        Step(slot, slot.generation, slot.unscaled ? unscaledDeltaTime : deltaTime);
    }
    --busy;
    CompactIfIdle();
}

void TweenManager::Step(TweenSlot& slot, uint32_t generation, float step) {
    if (slot.delay > 0.0f) {
        slot.delay -= step;
        if (slot.delay > 0.0f) return;
        // A delay of 0.25 at 0.1 per frame reaches -0.05 in the third frame, which leaves a step
        // of 0.05 for the motion.
        step = -slot.delay;  // the part of the frame after the delay counts
        slot.delay = 0.0f;
    }
    if (!slot.started) {
        Begin(slot);
        if (!slot.alive || slot.generation != generation) return;
    }
    slot.elapsed += step;

    // Handled before the division by duration. The loop count is not looked at, so a zero-length
    // tween ends here even when set to loop for ever.
    if (slot.duration <= 0.0f) {
        Finish(slot, generation);
        return;
    }
    // Time within the pass is kept incrementally: no division per frame in the common case.
    slot.passTime += step;
    if (slot.passTime >= slot.duration) {
        // Less than two passes: 0.6 into a pass of 0.5 becomes 0.1 into the next one. The other
        // branch covers long frames: 0.35 with 0.1 per pass counts 3 passes and leaves 0.05.
        if (slot.passTime < 2.0f * slot.duration) {
            slot.passTime -= slot.duration;
            ++slot.pass;
        } else {
            const float whole = std::floor(slot.passTime / slot.duration);
            slot.passTime -= whole * slot.duration;
            slot.pass += static_cast<int>(std::min(whole, 1e9f));
        }
        if (slot.loops >= 0 && slot.pass >= slot.loops) {
            Finish(slot, generation);
            return;
        }
        if (slot.passTime >= slot.duration) slot.passTime = 0.0f;  // rounding at the boundary
    }
    float progress = slot.passTime / slot.duration;
    // Odd passes run backward. Progress is flipped before the ease, so the way back retraces the
    // same curve: 0.25 into the pass is written as 0.75.
    if (slot.loopType == LoopType::Yoyo && (slot.pass & 1)) progress = 1.0f - progress;
    WriteAt(slot, generation, progress);
}

void TweenManager::Begin(TweenSlot& slot) {
    // Set first, so a Kill with complete from the start callback goes to Finish and does not enter
    // Begin again.
    slot.started = true;
    const bool rotation =
        slot.property == TweenProperty::Rotation || slot.property == TweenProperty::LocalRotation;
    if (rotation)
        slot.startRotation = slot.property == TweenProperty::Rotation ? slot.transform->Rotation()
                                                                      : slot.transform->LocalRotation();
    const bool turnsFromStart =
        rotation && (slot.rotateMode == RotateMode::LocalAxisAdd || slot.motion != TweenMotion::Lerp);
    if (turnsFromStart) {
        slot.start = Vector4(0.0f);  // the value is the turn added to startRotation
    } else if (!slot.hasStart) {
        slot.start = Read(slot);
    }
    if (slot.motion == TweenMotion::Lerp && !turnsFromStart) {
        if (slot.relative) {
            slot.end += slot.start;
        } else if (rotation && slot.rotateMode == RotateMode::Fast) {
            // From 350 to 10 the shortest difference is 20, so the end becomes 370 and the tween
            // passes through 360 instead of turning back.
            for (int axis = 0; axis < 3; ++axis)
                slot.end[axis] = slot.start[axis] + Mathf::DeltaAngle(slot.start[axis], slot.end[axis]);
        }
    }
    if (slot.onStart) Guarded("start", [&] { slot.onStart(); });
}

bool TweenManager::WriteAt(TweenSlot& slot, uint32_t generation, float progress) {
    Vector4 value;
    switch (slot.motion) {
        case TweenMotion::Lerp: {
            const float eased = EvaluateEase(slot.ease, progress);
            value = slot.start + (slot.end - slot.start) * eased;
            break;
        }
        case TweenMotion::Shake:
            value = slot.start + Vector4(ShakeOffset(slot, progress), 0);
            break;
        case TweenMotion::Punch:
            value = slot.start + Vector4(PunchOffset(slot, progress), 0);
            break;
    }
    Guarded("setter", [&] { Write(slot, value); });
    if (!slot.alive || slot.generation != generation) return false;
    if (slot.onUpdate) {
        Guarded("update", [&] { slot.onUpdate(); });
        if (!slot.alive || slot.generation != generation) return false;
    }
    return true;
}

void TweenManager::Finish(TweenSlot& slot, uint32_t generation) {
    // Makes Kill and KillMatching pass over this tween, so a final callback that kills it does not
    // finish it twice.
    slot.completing = true;
    // A yoyo with an even number of passes ends back at its start.
    const bool backAtStart = slot.loopType == LoopType::Yoyo && slot.loops > 0 && slot.loops % 2 == 0;
    // Writes the exact end value, as the last step may have gone past it. Two yoyo passes end at
    // 0, three at 1.
    if (!WriteAt(slot, generation, backAtStart ? 0.0f : 1.0f)) return;
    if (slot.onComplete) {
        TweenCallback callback = std::move(slot.onComplete);  // runs once even if it restarts things
        Guarded("completion", [&] { callback(); });
    }
    if (slot.alive && slot.generation == generation) Release(slot);
}

// Ends the tween at once for its handles and destroys its callables, but leaves the index in
// active, so the slot is not handed out while a loop may still refer to it.
void TweenManager::Release(TweenSlot& slot) {
    slot.alive = false;
    ++slot.generation;
    slot.getter.Reset();
    slot.setter.Reset();
    slot.onStart.Reset();
    slot.onUpdate.Reset();
    slot.onComplete.Reset();
    slot.link.Reset();
    slot.transform = nullptr;
    slot.target = nullptr;
    --liveCount;
    ++pendingRelease;
}

void TweenManager::CompactIfIdle() {
    if (busy > 0 || pendingRelease == 0) return;
    // Compacts in place and keeps the running tweens in order; out never passes the read position,
    // so no unread index is overwritten.
    size_t out = 0;
    for (uint32_t index : active) {
        if (SlotAt(index).alive) {
            active[out++] = index;
        } else {
            freeSlots.push_back(index);
        }
    }
    active.resize(out);
    pendingRelease = 0;
}

void TweenManager::Kill(TweenKey key, bool complete) {
    TweenSlot* slot = Resolve(key);
    if (!slot || slot->completing) return;
    if (complete) {
        ++busy;
        // The object is gone, so the tween ends without a write or callbacks even though
        // completion was asked for.
        if (slot->linked && !slot->link.Get()) {
            Release(*slot);
        } else {
            // Completion skips the delay but still needs Begin, which reads the start value and
            // settles the end value. The start callback runs there and may end the tween, hence
            // the check below.
            if (!slot->started) {
                slot->delay = 0.0f;
                Begin(*slot);
            }
            if (slot->alive && slot->generation == key.generation) Finish(*slot, key.generation);
        }
        --busy;
    } else {
        Release(*slot);
    }
    CompactIfIdle();
}

template <typename Match>
int TweenManager::KillMatching(Match match, bool complete) {
    int killed = 0;
    ++busy;
    // Fixed before the loop, so tweens started by completion callbacks are not killed by the same
    // call.
    const size_t count = active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& slot = SlotAt(active[i]);
        if (!slot.alive || slot.completing || !match(slot)) continue;
        ++killed;
        Kill({active[i], slot.generation}, complete);
    }
    --busy;
    CompactIfIdle();
    return killed;
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // A tween whose target was cleared stores null, so a null argument would otherwise match
    // unrelated tweens.
    if (!target) return 0;
    return KillMatching([target](const TweenSlot& slot) { return slot.target == target; }, complete);
}

int TweenManager::KillId(int id, bool complete) {
    return KillMatching([id](const TweenSlot& slot) { return slot.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const TweenSlot&) { return true; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    for (uint32_t index : active) {
        const TweenSlot& slot = SlotAt(index);
        if (slot.alive && slot.target == target) return true;
    }
    return false;
}

}  // namespace engine
