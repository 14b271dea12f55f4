#pragma once
// A registry of objects keyed by their exact run-time type. Non-owning: whoever installs an
// object keeps it alive while it is installed. A child context is a snapshot of its parent.
// The entries live inside the registry (at most kCapacity types), so that making a child
// registry, as a unit's controller does in the middle of a round, allocates nothing.
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "game/core/Inject.h"

namespace Injection {

class Context {
public:
    struct Entry {
        const std::type_info* type = nullptr;  // the run-time type it is stored under
        void* object = nullptr;                // the most-derived object
        Injectable* injectable = nullptr;      // the same object when it has marked fields, else null
    };
    // How many types one registry holds; installing one more is refused with an error entry.
    static constexpr size_t kCapacity = 48;

    // An empty registry holding only itself (under Context).
    Context();
    // A copy of the parent's objects as they are now, then itself under Context.
    explicit Context(const Context& parent);
    Context& operator=(const Context&) = delete;

    // Stores each object under its run-time type, replacing what was stored under that type.
    // Null objects are skipped; a new type beyond kCapacity is not stored (logged).
    template <typename... T>
    void Install(T*... objects) {
        (Store(objects), ...);
    }
    // Injects every stored object (in the order stored) with the Injector stored here. Throws
    // std::out_of_range when no Injector is stored, or when a marked field's type is missing.
    void ApplyInstall();
    // Removes the entry of each object's run-time type.
    template <typename... T>
    void Uninstall(T*... objects) {
        (Erase(objects), ...);
    }

    // The object stored under exactly this type; throws std::out_of_range when there is none.
    void* Get(std::type_index type) const;
    template <typename T>
    T* Get() const {
        return static_cast<T*>(Get(std::type_index(typeid(T))));
    }
    bool Contains(std::type_index type) const { return Find(type) != nullptr; }
    // The stored objects in the order they were first stored.
    std::span<const Entry> Objects() const { return {_objectsMap.data(), count}; }

private:
    template <typename T>
    static const std::type_info& RunTimeType(T* object) {
        if constexpr (std::is_polymorphic_v<T>) return typeid(*object);
        else return typeid(T);
    }
    template <typename T>
    void Store(T* object) {
        if (!object) return;
        void* mostDerived = object;
        if constexpr (std::is_polymorphic_v<T>) mostDerived = dynamic_cast<void*>(object);
        Injectable* injectable = nullptr;
        if constexpr (std::is_base_of_v<Injectable, T>) injectable = object;
        else if constexpr (std::is_polymorphic_v<T>) injectable = dynamic_cast<Injectable*>(object);
        Put({&RunTimeType(object), mostDerived, injectable});
    }
    template <typename T>
    void Erase(T* object) {
        if (object) Remove(RunTimeType(object));
    }
    void Put(const Entry& entry);
    void Remove(std::type_index type);
    const Entry* Find(std::type_index type) const;

    std::array<Entry, kCapacity> _objectsMap{};  // the first count, in insertion order; a replaced entry keeps its place
    size_t count = 0;
};

}  // namespace Injection
