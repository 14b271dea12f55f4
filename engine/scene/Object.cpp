#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the empty handle
    std::vector<uint32_t> freeSlots;
    int live = 0;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& table = Table();
    if (!table.freeSlots.empty()) {
        handleIndex = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        handleIndex = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back({});
    }
    Slot& slot = table.slots[handleIndex];
    slot.object = this;
    handleGeneration = slot.generation;
    ++table.live;
}

Object::~Object() {
    MarkDestroyed();
    HandleTable& table = Table();
    table.freeSlots.push_back(handleIndex);
}

void Object::MarkDestroyed() {
    if (destroyed) return;
    destroyed = true;
    HandleTable& table = Table();
    Slot& slot = table.slots[handleIndex];
    slot.object = nullptr;
    ++slot.generation;
    --table.live;
}

Object* Handles::Resolve(uint32_t index, uint32_t generation) {
    if (index == 0) return nullptr;
    const HandleTable& table = Table();
    if (index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

int Handles::LiveCount() { return Table().live; }

}  // namespace engine
