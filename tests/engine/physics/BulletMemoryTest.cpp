#include "engine/physics/BulletMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "PhysicsTestKit.h"

namespace {

using namespace engine;

std::size_t RootBlocksOut() {
    BulletMemoryState* state = Context::Root().Find<BulletMemoryState>();
    return state ? state->memory.BlocksOut() : 0;
}

bool Aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 16 == 0; }

TEST(BulletMemoryTest, BlocksOfEverySizeAreAlignedUsableAndCounted) {
    // Each class edge, both kinds of class, and sizes that go to the heap.
    const std::size_t sizes[] = {1, 16, 17, 100, 2048, 2049, 2560, 2561, 16384, 16385, 100000};
    BulletMemory pool;
    std::vector<void*> blocks;
    for (std::size_t size : sizes) {
        void* block = pool.Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(Aligned(block)) << size;
        std::memset(block, 0xAB, size);  // every byte is the caller's (the sanitizer checks)
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.BlocksOut(), 9u) << "the two blocks above 16 KiB come from the heap, uncounted";
    for (void* block : blocks) pool.Free(block);
    EXPECT_EQ(pool.BlocksOut(), 0u);
    pool.Free(nullptr);
    EXPECT_EQ(pool.BlocksOut(), 0u);
}

TEST(BulletMemoryTest, AFreedBlockIsHandedOutAgainForItsClassOnly) {
    BulletMemory pool;
    void* block = pool.Allocate(40);  // the 48-byte class
    pool.Free(block);
    EXPECT_EQ(pool.Allocate(33), block) << "the same class takes the freed block back first";
    void* other = pool.Allocate(40);
    EXPECT_NE(other, block);
    pool.Free(other);
    EXPECT_NE(pool.Allocate(64), other) << "another class has lists of its own";
    EXPECT_EQ(pool.BlocksOut(), 2u);
    const std::size_t chunks = pool.Chunks();
    for (int i = 0; i < 100; ++i) pool.Free(pool.Allocate(40));
    EXPECT_EQ(pool.Chunks(), chunks) << "reuse takes no new chunk";
    pool.Free(block);
    EXPECT_FALSE(pool.ReleaseChunks()) << "one block is still out";
}

TEST(BulletMemoryTest, FillingGivesEveryClassAChunkOnceAndPlayTakesNoMore) {
    BulletMemory pool;
    pool.FillEveryClass();
    EXPECT_EQ(pool.Chunks(), BulletMemory::Classes);
    pool.FillEveryClass();
    EXPECT_EQ(pool.Chunks(), BulletMemory::Classes);
    std::vector<void*> blocks;
    // The largest size of each class, two of each: every chunk holds at least two blocks.
    for (int twice = 0; twice < 2; ++twice) {
        for (std::size_t size = 16; size <= 2048; size += 16) blocks.push_back(pool.Allocate(size));
        for (std::size_t size = 2048 + 512; size <= 16384; size += 512) blocks.push_back(pool.Allocate(size));
    }
    EXPECT_EQ(pool.BlocksOut(), 2 * BulletMemory::Classes);
    EXPECT_EQ(pool.Chunks(), BulletMemory::Classes) << "the first chunks hold them all";
    blocks.push_back(pool.Allocate(16384));
    EXPECT_EQ(pool.Chunks(), BulletMemory::Classes + 1) << "a third block of 16 KiB needs a chunk more";
    for (void* block : blocks) pool.Free(block);
}

TEST(BulletMemoryTest, ChunksGoBackOnlyWhenNoBlockIsOut) {
    BulletMemory pool;
    void* small = pool.Allocate(24);
    void* large = pool.Allocate(9000);
    ASSERT_EQ(pool.Chunks(), 2u);
    EXPECT_FALSE(pool.ReleaseChunks());
    EXPECT_EQ(pool.Chunks(), 2u);
    std::memset(small, 1, 24);  // still the caller's
    std::memset(large, 2, 9000);
    pool.Free(small);
    EXPECT_FALSE(pool.ReleaseChunks());
    pool.Free(large);
    EXPECT_TRUE(pool.ReleaseChunks());
    EXPECT_EQ(pool.Chunks(), 0u);
    void* again = pool.Allocate(24);  // a released pool takes new chunks
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pool.Chunks(), 1u);
    pool.Free(again);
}

TEST(BulletMemoryTest, AfterThePoolEndsBlocksComeFromTheHeapAndLateFreesOfPooledBlocksAreHarmless) {
    void* late = BulletMemory::AllocateAfterPool(100);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(Aligned(late));
    std::memset(late, 3, 100);
    BulletMemory::FreeAfterPool(late);  // back to the heap (the sanitizer sees a mismatch or a leak)
    BulletMemory::FreeAfterPool(nullptr);

    BulletMemory pool;
    void* pooled = pool.Allocate(100);
    BulletMemory::FreeAfterPool(pooled);  // left in its chunk: not on the pool's lists
    EXPECT_NE(pool.Allocate(100), pooled);
    EXPECT_EQ(pool.BlocksOut(), 2u);
    EXPECT_FALSE(pool.ReleaseChunks()) << "the chunk stays while its blocks read as out";
    std::memset(pooled, 5, 100);  // and the late-freed block is still memory of the process
    // Given back properly, so that this pool does not end with blocks out (its chunk would stay).
    pool.Free(pooled);
    pool.Free(pool.Allocate(100));
    EXPECT_EQ(pool.BlocksOut(), 1u);
}

TEST(BulletMemoryTest, BulletHooksUseTheRootPoolFromAnyContext) {
    void* block = nullptr;
    std::size_t before = 0;
    {
        Context::Scope scope;
        before = RootBlocksOut();
        block = BulletMemory::AllocateForBullet(200);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(RootBlocksOut(), before + 1);
        EXPECT_EQ(scope.Get().Find<BulletMemoryState>(), nullptr) << "a nested context has no pool of its own";
    }
    // The test's context has ended: its block is still good, and goes back to the root's pool.
    std::memset(block, 4, 200);
    BulletMemory::FreeForBullet(block);
    EXPECT_EQ(RootBlocksOut(), before);
}

// Bullet's objects in two worlds alive at once take their memory from the root's pool, and give
// it all back whichever world goes first; a world of a context that has ended gave back its own.
TEST(BulletMemoryTest, SeveralWorldsShareThePoolAndReturnEveryBlock) {
    const std::size_t start = RootBlocksOut();
    auto first = std::make_unique<testing_support::TestWorld>();
    physics_test::MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    physics_test::MakeSphere("Ball", {0, 2, 0}, 0.5f, 0, true);
    first->Frames(3);
    const std::size_t withFirst = RootBlocksOut();
    EXPECT_GT(withFirst, start) << "the world's Bullet objects live in the pool";
    auto second = std::make_unique<testing_support::TestWorld>();
    physics_test::MakeBox("Wall", {2, 1, 0}, {1, 2, 4});
    physics_test::MakeCapsule("Pillar", {-2, 1, 0}, 0.4f, 2.0f);
    second->Frames(3);
    EXPECT_GT(RootBlocksOut(), withFirst);
    first.reset();
    second->Frames(2);
    second.reset();
    EXPECT_EQ(RootBlocksOut(), start);
    {
        Context::Scope scope;
        testing_support::TestWorld inner;
        physics_test::MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
        inner.Frames(2);
        EXPECT_GT(RootBlocksOut(), start);
    }
    EXPECT_EQ(RootBlocksOut(), start);
}

}  // namespace
