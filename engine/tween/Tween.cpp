/*
 * Implements the tween handle, which holds a manager serial and a slot key but no pointer. Calls
 * on a handle look the slot up again and do nothing when the tween or its manager is gone, so a
 * handle may outlive both. The static functions work on the current engine's manager instead,
 * while a handle stays with the one that made it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* slot = Slot()) slot->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Locked after the start because Step tests the delay first, and a new one would stall a
    // running tween.
    if (TweenSlot* slot = Slot(); slot && !slot->started) slot->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSlot* slot = Slot()) {
        // Negative counts become -1, endless; 0 becomes one pass.
        slot->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        slot->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenSlot* slot = Slot()) slot->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenSlot* slot = Slot(); slot && !slot->started) slot->relative = relative;
    return *this;
}

Tween& Tween::SetId(int id) {
    if (TweenSlot* slot = Slot()) slot->id = id;
    return *this;
}

Tween& Tween::SetTarget(const Object* object) {
    if (TweenSlot* slot = Slot()) {
        slot->target = object;
        slot->link = Ref<Object>(const_cast<Object*>(object));
        // A null object must clear the flag, or Advance would take the empty link for a destroyed
        // object and end the tween.
        slot->linked = object != nullptr;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    // Changes the identity alone; a link to an object stays as it was.
    if (TweenSlot* slot = Slot()) slot->target = target;
    return *this;
}

Tween& Tween::SetStartValue(const Vector4& start) {
    if (TweenSlot* slot = Slot(); slot && !slot->started) {
        slot->start = start;
        slot->hasStart = true;
    }
    return *this;
}

// Use the pointer while the tween lives and do not keep it: growing the pool does not move slots,
// but an ended tween's slot may be given to another.
TweenSlot* Tween::Slot() const {
    if (managerSerial == 0) return nullptr;
    TweenManager* manager = TweenManager::FromSerial(managerSerial);
    return manager ? manager->Resolve(key) : nullptr;
}

void Tween::Kill(bool complete) {
    if (managerSerial == 0) return;
    if (TweenManager* manager = TweenManager::FromSerial(managerSerial)) manager->Kill(key, complete);
}

float Tween::Elapsed() const {
    const TweenSlot* slot = Slot();
    // Runs on over the passes: the third pass of a 1 second tween starts at 2.
    return slot ? static_cast<float>(slot->elapsed) : 0.0f;
}

// Either callable may be empty: Read then gives zeros and Write does nothing.
Tween Tween::Custom(TweenGetter getter, TweenSetter setter, const Vector4& end, float duration) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) return {};
    TweenKey key = manager->Allocate();
    TweenSlot& slot = *manager->Resolve(key);
    slot.property = TweenProperty::Custom;
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.end = end;
    slot.duration = duration > 0.0f ? duration : 0.0f;
    return Tween(manager, key);
}

Tween Tween::Delay(float duration) {
    return Custom(TweenGetter(), TweenSetter(), Vector4(0.0f), duration).SetStartValue(Vector4(0.0f));
}

int Tween::KillTarget(const void* target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillTarget(target, complete) : 0;
}

int Tween::KillId(int id, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillId(id, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}

bool Tween::IsTweening(const void* target) {
    TweenManager* manager = TweenManager::Current();
    return manager && manager->IsTweening(target);
}

void Tween::SetCapacity(int capacity) {
    if (TweenManager* manager = TweenManager::Current()) manager->SetCapacity(capacity);
}

int Tween::ActiveCount() {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->ActiveCount() : 0;
}

}  // namespace engine
