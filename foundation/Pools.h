#pragma once
// Allocation pools for the hot builders: items are handed out back to back
// and released all at once, never one by one.
//
// mn::mrepf: fixed-size items in blocks of 256. Item i lives at
// blocks[i / 256] + (i % 256) * item size and never moves.
// mn::mrepv: variable-size byte runs (packed records) in 1 MiB chunks. A run
// never spans two chunks, so a run is at most one chunk long.

#include "foundation/Mbuffer.h"
#include "foundation/Mvector.h"

#include <cstdint>
#include <cstring>

namespace mn {

class mrepf {
public:
    static constexpr uint32_t BlockItems = 256;

    explicit mrepf(uint32_t itemSize) : m_itemSize(itemSize) {}
    mrepf(const mrepf&) = delete;
    mrepf& operator=(const mrepf&) = delete;
    ~mrepf() { Clear(); }

    void* Alloc()
    {
        if (m_count % BlockItems == 0)
            NewBlock();
        unsigned char* item = m_blocks[m_count / BlockItems] + size_t(m_count % BlockItems) * m_itemSize;
        ++m_count;
        return item;
    }
    void* AllocZeroed()
    {
        void* item = Alloc();
        std::memset(item, 0, m_itemSize);
        return item;
    }
    // Frees every block; the count starts again from 0.
    void Clear() noexcept;

    uint32_t ItemSize() const noexcept { return m_itemSize; }
    uint32_t Count() const noexcept { return m_count; }

private:
    void NewBlock();

    uint32_t m_count = 0;
    uint32_t m_itemSize;
    mvector<unsigned char*> m_blocks;
};

class mrepv {
public:
    static constexpr uint32_t ChunkSize = 0x100000;

    mrepv() = default;
    mrepv(const mrepv&) = delete;
    mrepv& operator=(const mrepv&) = delete;
    ~mrepv() { Clear(); }

    // The start of a fresh run of n bytes; throws mn::mexception
    // "Object too large to store" when n exceeds a chunk.
    unsigned char* Alloc(uint32_t n)
    {
        if (n > ChunkSize)
            ThrowTooLarge();
        if (n > size_t(m_end - m_current))
            NewChunk();
        unsigned char* run = m_current;
        m_current += n;
        m_bytes += n;
        ++m_allocs;
        return run;
    }
    // Gives back the last n bytes of the current chunk (never below its
    // start); the counters are kept.
    void Dealloc(uint32_t n) noexcept
    {
        size_t used = size_t(m_current - m_start);
        m_current -= n < used ? n : used;
    }
    // Makes a new chunk current.
    void NewChunk();
    // Deletes every chunk and zeroes the pointers and counters.
    void Clear() noexcept;
    // Empties the store as Clear does but keeps its first chunk for the next
    // records: a caller that fills the same store search after search then
    // allocates nothing while the records fit in one chunk.
    void Reset() noexcept;

    uint32_t BytesAllocated() const noexcept { return m_bytes; }
    uint32_t AllocCount() const noexcept { return m_allocs; }
    uint32_t ChunkCount() const noexcept { return m_chunks.size(); }

private:
    [[noreturn]] static void ThrowTooLarge();

    mvector<mbuffer*> m_chunks;
    unsigned char* m_start = nullptr;
    unsigned char* m_current = nullptr;
    unsigned char* m_end = nullptr;
    uint32_t m_bytes = 0;
    uint32_t m_allocs = 0;
};

} // namespace mn
