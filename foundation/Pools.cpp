/*
 * Out-of-line parts of the two pools: mrepf grows by one block of BlockItems items at a time,
 * mrepv by one mbuffer chunk; Clear frees everything, while mrepv's Reset keeps the first chunk.
 */
#include "foundation/Pools.h"

#include "foundation/Mexception.h"

namespace mn {

void mrepf::NewBlock()
{
    unsigned char* block = new unsigned char[size_t(BlockItems) * m_itemSize];
    try {
        // If push_back throws, no one owns the new block yet, so it is freed before the exception
        // goes on.
        m_blocks.push_back(block);
    } catch (...) {
        delete[] block;
        throw;
    }
}

void mrepf::Clear() noexcept
{
    for (unsigned char* block : m_blocks)
        delete[] block;
    m_blocks.clear();
    m_count = 0;
}

void mrepv::NewChunk()
{
    mbuffer* chunk = new mbuffer(ChunkSize);
    try {
        m_chunks.push_back(chunk);
    } catch (...) {
        delete chunk;
        throw;
    }
    // Any unused tail of the previous chunk is left behind, since a run never spans chunks.
    m_start = chunk->data();
    m_current = m_start;
    m_end = m_start + chunk->size();
}

void mrepv::Clear() noexcept
{
    for (mbuffer* chunk : m_chunks)
        delete chunk;
    m_chunks.clear();
    m_start = m_current = m_end = nullptr;
    m_bytes = 0;
    m_allocs = 0;
}

void mrepv::Reset() noexcept
{
    // With no chunk there is nothing to keep, so Reset is just Clear.
    if (m_chunks.size() == 0)
        return Clear();
    for (uint32_t i = 1; i < m_chunks.size(); ++i)
        delete m_chunks[i];
    m_chunks.resize(1);
    m_start = m_current = m_chunks[0]->data();
    m_end = m_start + m_chunks[0]->size();
    m_bytes = 0;
    m_allocs = 0;
}

void mrepv::ThrowTooLarge()
{
    throw mexception("Object too large to store");
}

} // namespace mn
