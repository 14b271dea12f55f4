#pragma once
// Bullet's heap memory, recycled. The broadphase tree frees and takes a node whenever a collider
// moves across its bounds, contacts and pairs come and go, and its tree walks take stacks of a
// few KiB, which would reach the heap every few frames of play. Blocks up to 2 KiB come from
// free lists in 16-byte classes, filled in chunks of 16 KiB; blocks up to 16 KiB from classes
// 512 bytes apart, two to a chunk; larger blocks go to the heap. Nothing is given back while the
// pool lives (it is as large as the most Bullet memory alive at once); the first physics world
// fills every class with one chunk (about 2.5 MiB), so that play does not take the heap when it
// first needs a size.
//
// Bullet's allocation hooks are set before main, in every build, and hand every request to the
// pool of the root context (Context::Root()), which every physics world of the process shares,
// whichever context is current: a block taken in a test's context may be freed after that
// context has ended. Under the address sanitizer a free block is poisoned until it is handed out
// again, so the sanitizer sees the allocator that ships and still reports a stale Bullet block.
// Main thread only, as the physics world is.
#include <cstddef>

#include "engine/core/Context.h"

namespace engine {

class BulletMemory {
public:
    BulletMemory() = default;
    // Gives the chunks back (ReleaseChunks); when blocks are still out it keeps them, so that a
    // late free of such a block stays harmless.
    ~BulletMemory();
    BulletMemory(const BulletMemory&) = delete;
    BulletMemory& operator=(const BulletMemory&) = delete;

    // A block of at least `size` bytes, 16-byte aligned; null when the heap refuses.
    void* Allocate(std::size_t size);
    // Returns a block from Allocate of this pool (null: nothing happens).
    void Free(void* block);
    // Gives every class its first chunk, once (later calls do nothing).
    void FillEveryClass();
    // Frees every chunk and returns true when no pooled block is out; else changes nothing and
    // returns false.
    bool ReleaseChunks();

    // Pooled blocks handed out and not returned (blocks from the heap not counted).
    std::size_t BlocksOut() const { return blocksOut; }
    // Chunks the pool holds.
    std::size_t Chunks() const { return chunkCount; }

    // Size classes: 128 of 16 bytes up to 2 KiB, then 28 of 512 bytes up to 16 KiB.
    static constexpr std::size_t Classes = 128 + 28;

    // What Bullet's hooks call: the root context's pool, made on first use.
    static void* AllocateForBullet(std::size_t size);
    static void FreeForBullet(void* block);
    // What they call once the root context has ended (the process is exiting): blocks from the
    // heap, and a pooled block freed late is left in its chunk (kept, as blocks were out).
    static void* AllocateAfterPool(std::size_t size);
    static void FreeAfterPool(void* block);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct ChunkHeader {
        ChunkHeader* next;
        std::size_t bytes;  // the whole chunk, this header included
    };

    bool AddChunk(std::size_t index);

    FreeBlock* freeBlocks[Classes + 1] = {};
    // Every chunk, linked through a header in front of its blocks (never poisoned). A free
    // block's link lies in poisoned memory, where the leak checker does not look for pointers,
    // so without this list a chunk reached only through such links would read as lost.
    ChunkHeader* chunks = nullptr;
    std::size_t chunkCount = 0;
    std::size_t blocksOut = 0;
    bool filled = false;
};

// The root context's pool. When it ends (the process exits), Bullet's hooks go over to
// AllocateAfterPool and FreeAfterPool.
struct BulletMemoryState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::BulletMemory;
    BulletMemoryState();
    ~BulletMemoryState() override;
    BulletMemory memory;
};

}  // namespace engine
