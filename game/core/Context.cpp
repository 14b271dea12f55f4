#include "game/core/Context.h"

#include "game/core/Injector.h"

namespace Injection {

Context::Context() {
    _objectsMap.reserve(100);
    Install(this);
}

Context::Context(const Context& parent) : _objectsMap(parent._objectsMap) {
    _objectsMap.reserve(100);
    Install(this);
}

void Context::ApplyInstall() {
    Injector* injector = Get<Injector>();
    // Over a copy: injecting must not be disturbed by an object that changes the registry.
    const std::vector<Entry> entries = _objectsMap;
    for (const Entry& entry : entries)
        if (entry.injectable) injector->InjectFields(*entry.injectable);
}

void* Context::Get(std::type_index type) const {
    if (const Entry* entry = Find(type)) return entry->object;
    throw std::out_of_range(std::string("no object of type ") + type.name() + " is installed");
}

void Context::Put(const Entry& entry) {
    for (Entry& existing : _objectsMap) {
        if (existing.type == entry.type) {
            existing = entry;
            return;
        }
    }
    _objectsMap.push_back(entry);
}

void Context::Remove(std::type_index type) {
    std::erase_if(_objectsMap, [&](const Entry& entry) { return entry.type == type; });
}

const Context::Entry* Context::Find(std::type_index type) const {
    for (const Entry& entry : _objectsMap)
        if (entry.type == type) return &entry;
    return nullptr;
}

}  // namespace Injection
