/*
 * Tests mn's two pool allocators. mrepf hands out fixed-size items 256 to a block, back to back,
 * and adds blocks without moving earlier items. mrepv packs variable-length runs back to back in
 * chunks of mrepv::ChunkSize bytes, starts a new chunk when a run does not fit, and refuses runs
 * longer than a chunk. It can be rewound by Dealloc, Reset or Clear. The checks compare returned
 * addresses and counters with what that layout predicts.
 */
#include "foundation/Mexception.h"
#include "foundation/Pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Mrepf, ItemsLiveInBlocksOf256AndNeverMove)
{
    mn::mrepf pool(12);
    EXPECT_EQ(pool.ItemSize(), 12u);
    std::vector<unsigned char*> items;
    for (int i = 0; i < 256; ++i) {
        auto* p = static_cast<unsigned char*>(pool.Alloc());
        // Stamping every byte of item i with i lets the later loop catch an item that moved or was
        // overwritten when more blocks were added.
        std::memset(p, i, 12);
        items.push_back(p);
    }
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(items[i], items[0] + 12 * i); // one block, back to back
    auto* second = static_cast<unsigned char*>(pool.Alloc()); // the 257th starts a second block
    EXPECT_TRUE(second < items[0] || second >= items[0] + 256 * 12);
    for (int i = 0; i < 300; ++i)
        pool.Alloc();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(items[i][11], static_cast<unsigned char>(i));
    // 256 + 1 + 300 = 557 allocations in all.
    EXPECT_EQ(pool.Count(), 557u);
}

TEST(Mrepf, AllocZeroedAndClear)
{
    mn::mrepf pool(8);
    // 600 items span three blocks. The second round follows Clear after every byte was set to
    // 0xFF, so AllocZeroed must zero the memory it returns each time.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 600; ++i) {
            auto* p = static_cast<unsigned char*>(pool.AllocZeroed());
            for (int k = 0; k < 8; ++k)
                ASSERT_EQ(p[k], 0);
            std::memset(p, 0xFF, 8);
        }
        pool.Clear();
        EXPECT_EQ(pool.Count(), 0u);
    }
}

TEST(Mrepv, RunsAreBackToBackWithinAChunk)
{
    mn::mrepv store;
    unsigned char* a = store.Alloc(9);
    unsigned char* b = store.Alloc(20);
    EXPECT_EQ(b, a + 9);
    EXPECT_EQ(store.AllocCount(), 2u);
    EXPECT_EQ(store.BytesAllocated(), 29u);
    // Dealloc(n) pulls the current chunk's end back by n bytes, so the next run starts where b
    // did.
    store.Dealloc(20);
    EXPECT_EQ(store.Alloc(5), b);
    store.Dealloc(1000); // never below the chunk start
    EXPECT_EQ(store.Alloc(1), a);
    EXPECT_EQ(store.AllocCount(), 4u); // Dealloc keeps the counters
}

TEST(Mrepv, ChunkLimits)
{
    mn::mrepv store;
    store.Alloc(10);
    unsigned char* whole = store.Alloc(mn::mrepv::ChunkSize); // does not fit: fresh chunk
    EXPECT_EQ(store.ChunkCount(), 2u);
    std::memset(whole, 1, mn::mrepv::ChunkSize);
    try {
        // One byte over the chunk size cannot fit even in a fresh chunk, so it throws instead.
        store.Alloc(mn::mrepv::ChunkSize + 1);
        ADD_FAILURE() << "no exception";
    } catch (const mn::mexception& e) {
        EXPECT_EQ(e.msg(), "Object too large to store");
    }
    store.Clear();
    EXPECT_EQ(store.ChunkCount(), 0u);
    EXPECT_EQ(store.AllocCount(), 0u);
    EXPECT_EQ(store.BytesAllocated(), 0u);
    EXPECT_NE(store.Alloc(3), nullptr);
}

TEST(Mrepv, ResetKeepsTheFirstChunkOnly)
{
    mn::mrepv store;
    store.Reset(); // nothing held: stays empty
    EXPECT_EQ(store.ChunkCount(), 0u);
    unsigned char* first = store.Alloc(10);
    store.Alloc(mn::mrepv::ChunkSize); // a second chunk
    ASSERT_EQ(store.ChunkCount(), 2u);
    store.Reset();
    EXPECT_EQ(store.ChunkCount(), 1u);
    EXPECT_EQ(store.AllocCount(), 0u);
    EXPECT_EQ(store.BytesAllocated(), 0u);
    EXPECT_EQ(store.Alloc(7), first); // runs start again at the first chunk's start
    unsigned char* whole = store.Alloc(mn::mrepv::ChunkSize - 7); // the rest of it exactly
    EXPECT_EQ(whole, first + 7);
    EXPECT_EQ(store.ChunkCount(), 1u);
    whole[0] = whole[mn::mrepv::ChunkSize - 8] = 1; // writable under the sanitizers
}

// A model of the packing: run sizes cycle from 9 to 20. The first run, and any run that would
// overflow the current chunk, must open a new chunk. Every other run must start right after the
// previous one, and the chunk count at the end must agree with the model.
TEST(Mrepv, FillsChunksWithoutSplittingRuns)
{
    mn::mrepv store;
    size_t usedInChunk = 0;
    uint32_t chunks = 0;
    unsigned char* previous = nullptr;
    uint32_t previousSize = 0;
    for (uint32_t i = 0; i < 200000; ++i) {
        uint32_t n = 9 + i % 12;
        unsigned char* run = store.Alloc(n);
        if (usedInChunk + n > mn::mrepv::ChunkSize || chunks == 0) {
            ++chunks;
            usedInChunk = 0;
        } else {
            ASSERT_EQ(run, previous + previousSize);
        }
        usedInChunk += n;
        run[0] = run[n - 1] = 0xAB; // whole run writable under the sanitizers
        previous = run;
        previousSize = n;
    }
    EXPECT_EQ(store.ChunkCount(), chunks);
}
