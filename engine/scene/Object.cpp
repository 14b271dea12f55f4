/*
 * Backs Ref handles with a per-context table of slots. Constructing an Object takes a slot,
 * recycled or new, and stamps it with a fresh generation; Resolve hands the object back only while
 * index and generation both match. MarkDestroyed empties the slot at once, but the index becomes
 * reusable only in the destructor.
 */
#include "engine/scene/Object.h"

#include <vector>

#include "engine/core/Context.h"

namespace engine {

struct HandleTable : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Handles;
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 0;  // 0 while the slot is free
    };
    std::vector<Entry> slots{Entry{}};  // slot 0 is the empty handle
    std::vector<uint32_t> freeSlots;
    uint32_t lastGeneration = 0;  // every use of a slot takes the next one
    int live = 0;
    // Numbering passes into the inner context and back out, instead of restarting at 1 and
    // matching handles kept from before.
    void StartFrom(ContextState& outer) override { lastGeneration = static_cast<HandleTable&>(outer).lastGeneration; }
    void EndInto(ContextState& outer) override { static_cast<HandleTable&>(outer).lastGeneration = lastGeneration; }
};

namespace {
HandleTable& Table() { return Context::Current().Get<HandleTable>(); }
}  // namespace

Object::Object() : table(&Table()) {
    if (!table->freeSlots.empty()) {
        handleIndex = table->freeSlots.back();
        table->freeSlots.pop_back();
    } else {
        handleIndex = static_cast<uint32_t>(table->slots.size());
        table->slots.push_back({});
    }
    HandleTable::Entry& slot = table->slots[handleIndex];
    slot.object = this;
    slot.generation = ++table->lastGeneration;
    if (slot.generation == 0) slot.generation = ++table->lastGeneration;  // after 2^32 uses
    handleGeneration = slot.generation;
    ++table->live;
}

// Goes through the stored table, since another context may be current by now.
Object::~Object() {
    MarkDestroyed();
    table->freeSlots.push_back(handleIndex);
}

void Object::MarkDestroyed() {
    if (destroyed) return;
    destroyed = true;
    HandleTable::Entry& slot = table->slots[handleIndex];
    slot.object = nullptr;
    slot.generation = 0;
    --table->live;
}

Object* Handles::Resolve(uint32_t index, uint32_t generation) {
    if (index == 0 || generation == 0) return nullptr;
    const HandleTable& table = Table();
    if (index >= table.slots.size()) return nullptr;
    const HandleTable::Entry& slot = table.slots[index];
    // If slot 3 was freed at generation 7 and reused at 8, a handle (3, 7) fails here and reads
    // null.
    return slot.generation == generation ? slot.object : nullptr;
}

int Handles::LiveCount() { return Table().live; }

}  // namespace engine
