/*
 * Keeps the registry in a small inline array searched linearly, where only the first count slots
 * are live. Put and Remove maintain that prefix, and Get reads it through Find. ApplyInstall needs
 * an Injector stored beforehand, since Get throws before any object is injected.
 */
#include "game/core/Context.h"

#include "engine/core/Log.h"
#include "game/core/Injector.h"

namespace Injection {

Context::Context() { Install(this); }

// The copied entry under Context still points at the parent; installing this replaces it in its
// slot, so lookups yield the child.
Context::Context(const Context& parent) : _objectsMap(parent._objectsMap), count(parent.count) { Install(this); }

void Context::ApplyInstall() {
    Injector* injector = Get<Injector>();
    // Over a copy: injecting must not be disturbed by an object that changes the registry.
    const std::array<Entry, kCapacity> entries = _objectsMap;
    const size_t stored = count;
    for (size_t i = 0; i < stored; ++i)
        if (entries[i].injectable) injector->InjectFields(*entries[i].injectable);
}

void* Context::Get(std::type_index type) const {
    if (const Entry* entry = Find(type)) return entry->object;
    throw std::out_of_range(std::string("no object of type ") + type.name() + " is installed");
}

void Context::Put(const Entry& entry) {
    for (size_t i = 0; i < count; ++i) {
        if (*_objectsMap[i].type == *entry.type) {
            _objectsMap[i] = entry;
            return;
        }
    }
    // Checked after the scan, so a full registry still accepts replacements.
    if (count == kCapacity) {
        engine::Log::Error("Context: a registry holds {} types at most; {} is not stored", kCapacity, entry.type->name());
        return;
    }
    _objectsMap[count++] = entry;
}

void Context::Remove(std::type_index type) {
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::type_index(*_objectsMap[i].type) != type) _objectsMap[kept++] = _objectsMap[i];
    // Clears the vacated tail: removing one of three entries leaves kept at 2 and resets slot 2.
    for (size_t i = kept; i < count; ++i) _objectsMap[i] = Entry{};
    count = kept;
}

const Context::Entry* Context::Find(std::type_index type) const {
    for (size_t i = 0; i < count; ++i)
        if (std::type_index(*_objectsMap[i].type) == type) return &_objectsMap[i];
    return nullptr;
}

}  // namespace Injection
