#pragma once
// Every scene object and behaviour is an Object: it has a name and a handle slot, so that
// Ref<T> handles to it read empty from the moment it is destroyed.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Assert.h"

namespace engine {

struct HandleTable;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // True once Destroy ran on it (its memory goes at the end of the frame).
    bool IsDestroyed() const { return destroyed; }
    uint32_t HandleIndex() const { return handleIndex; }
    uint32_t HandleGeneration() const { return handleGeneration; }

protected:
    // Marks destroyed and empties every handle to it. Idempotent.
    void MarkDestroyed();

private:
    HandleTable* table = nullptr;  // of the context it was made in; never null after construction
    uint32_t handleIndex = 0;
    uint32_t handleGeneration = 0;
    bool destroyed = false;
};

namespace Handles {
// The live object in a slot of the current context's table, or null when the slot was reused or
// its object destroyed. Generations are never reused within a process, so a handle kept from an
// earlier context (an earlier test) reads empty too.
Object* Resolve(uint32_t index, uint32_t generation);
// Number of live handle slots (for leak checks in tests).
int LiveCount();
}  // namespace Handles

// A non-owning, cheap handle with a generation: reads null once its object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit from a pointer, like a smart pointer
        if (object && !static_cast<const Object*>(object)->IsDestroyed()) {
            index = object->HandleIndex();
            generation = object->HandleGeneration();
        }
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : index(other.RawIndex()), generation(other.RawGeneration()) {}

    // The object, or null when empty or destroyed.
    T* Get() const { return static_cast<T*>(Handles::Resolve(index, generation)); }
    // Dereferencing an empty handle is a programmer's mistake: debug builds assert (Get() first
    // when the object may be gone).
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { index = generation = 0; }

    uint32_t RawIndex() const { return index; }
    uint32_t RawGeneration() const { return generation; }

private:
    T* Checked() const {
        T* object = Get();
#ifndef NDEBUG
        HH_ASSERT(object != nullptr, "dereference of an empty Ref");
#endif
        return object;
    }
    uint32_t index = 0;
    uint32_t generation = 0;
};

// Ref<U> from a Ref<T> when the object is a U, else empty.
template <typename U, typename T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
