#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__)
void Poison(void* block, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(block, bytes); }
void Unpoison(void* block, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(block, bytes); }
// A chunk kept on purpose for the rest of the process (the leak checker would not find it).
void KeepForGood(void* chunk) { __lsan_ignore_object(chunk); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
void KeepForGood(void*) {}
#endif
// Every block starts with a header holding its class (0: from the heap), which keeps Bullet's
// own 16-byte alignment of what follows.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallClasses = 128;
constexpr std::size_t kLargeStep = 512;
constexpr std::size_t kLargeClasses = 28;
constexpr std::size_t kSmallLimit = kSmallClasses * kStep;
constexpr std::size_t kLargeLimit = kSmallLimit + kLargeClasses * kLargeStep;
constexpr std::size_t kChunkBytes = 16384;
static_assert(kSmallClasses + kLargeClasses == BulletMemory::Classes);
constexpr std::size_t kLargePerChunk = 2;

// The class of a request (0: too large, from the heap) and a block's usable size.
std::size_t ClassOf(std::size_t size) {
    if (size == 0) return 0;
    if (size <= kSmallLimit) return (size + kStep - 1) / kStep;
    if (size <= kLargeLimit) return kSmallClasses + (size - kSmallLimit + kLargeStep - 1) / kLargeStep;
    return 0;
}
std::size_t BlockBytes(std::size_t index) {
    return index <= kSmallClasses ? index * kStep : kSmallLimit + (index - kSmallClasses) * kLargeStep;
}
std::size_t& ClassField(void* block) { return *static_cast<std::size_t*>(block); }

void* HeapAllocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    ClassField(block) = 0;
    return block + kHeader;
}

// Set before main, ahead of any Bullet allocation, so that every Bullet block has a header.
const bool installed = [] {
    btAlignedAllocSetCustom(BulletMemory::AllocateForBullet, BulletMemory::FreeForBullet);
    return true;
}();
}  // namespace

BulletMemory::~BulletMemory() {
    if (ReleaseChunks()) return;
    // Blocks are out (the process is ending without destroying some Bullet object, as when a
    // display error ends it mid-frame): their chunks stay, for good.
    for (ChunkHeader* chunk = chunks; chunk; chunk = chunk->next) KeepForGood(chunk);
}

bool BulletMemory::AddChunk(std::size_t index) {
    const std::size_t bytes = kHeader + BlockBytes(index);
    const std::size_t count = index <= kSmallClasses ? std::max<std::size_t>(1, kChunkBytes / bytes) : kLargePerChunk;
    auto* memory = static_cast<unsigned char*>(std::malloc(kHeader + bytes * count));
    if (!memory) return false;
    static_assert(sizeof(ChunkHeader) <= kHeader, "the chunk header keeps the blocks' alignment");
    auto* header = reinterpret_cast<ChunkHeader*>(memory);
    header->next = chunks;
    header->bytes = kHeader + bytes * count;
    chunks = header;
    ++chunkCount;
    unsigned char* chunk = memory + kHeader;
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * bytes);
        block->next = freeBlocks[index];
        freeBlocks[index] = block;
        Poison(block, bytes);
    }
    return true;
}

void BulletMemory::FillEveryClass() {
    if (filled) return;
    filled = true;
    for (std::size_t index = 1; index <= Classes; ++index)
        if (!freeBlocks[index]) AddChunk(index);
}

void* BulletMemory::Allocate(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == 0) return HeapAllocate(size);
    if (!freeBlocks[index] && !AddChunk(index)) return nullptr;
    FreeBlock* block = freeBlocks[index];
    Unpoison(block, kHeader + BlockBytes(index));
    freeBlocks[index] = block->next;
    ClassField(block) = index;
    ++blocksOut;
    return reinterpret_cast<unsigned char*>(block) + kHeader;
}

void BulletMemory::Free(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
    const std::size_t index = ClassField(block);
    if (index == 0) {
        std::free(block);
        return;
    }
    auto* freed = reinterpret_cast<FreeBlock*>(block);
    freed->next = freeBlocks[index];
    freeBlocks[index] = freed;
    --blocksOut;
    Poison(freed, kHeader + BlockBytes(index));
}

bool BulletMemory::ReleaseChunks() {
    if (blocksOut > 0) return false;
    while (chunks) {
        ChunkHeader* next = chunks->next;
        // The whole chunk goes back, its free blocks unpoisoned first.
        Unpoison(chunks, chunks->bytes);
        std::free(chunks);
        chunks = next;
    }
    chunkCount = 0;
    for (FreeBlock*& list : freeBlocks) list = nullptr;
    filled = false;
    return true;
}

void* BulletMemory::AllocateForBullet(std::size_t size) {
    return Context::Root().Get<BulletMemoryState>().memory.Allocate(size);
}

void BulletMemory::FreeForBullet(void* block) { Context::Root().Get<BulletMemoryState>().memory.Free(block); }

void* BulletMemory::AllocateAfterPool(std::size_t size) { return HeapAllocate(size); }

void BulletMemory::FreeAfterPool(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
    if (ClassField(block) == 0) std::free(block);
    // A pooled block: its chunk was kept when the pool ended, and stays with the process.
}

BulletMemoryState::BulletMemoryState() { (void)installed; }

BulletMemoryState::~BulletMemoryState() {
    // The root context ends as the process exits. Bullet may still free a block after this (an
    // object with static storage made before the root context); from now on its hooks use the
    // heap, and a block still out keeps its chunk alive.
    btAlignedAllocSetCustom(BulletMemory::AllocateAfterPool, BulletMemory::FreeAfterPool);
    if (memory.BlocksOut() > 0)
        Log::Warning("{} blocks of Bullet memory are still in use as the process ends; their {} chunks are kept",
                     memory.BlocksOut(), memory.Chunks());
}

}  // namespace engine
