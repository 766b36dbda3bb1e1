#pragma once
// String tables stored in the program's binary files.
//
// Packed string block: records back to back, each an optional fixed prefix
// of P bytes, the string's bytes, then one byte holding the string's length
// (0..255). A block is walked from its end: the last byte is the length of
// the last string, and so on backwards. Parsing overwrites each length byte
// with 0, which leaves every string NUL-terminated inside the block.
//
// File forms (little-endian u32 fields):
//   strfile_buf  N (string count), S (block size), S bytes of packed block
//                with no prefix.
//   strfile_off  N, N end offsets (the offset just past string i inside the
//                data area, non-decreasing), D (data size), D bytes of string
//                data: string i runs from end offset i - 1 (0 for the first)
//                to end offset i, with no terminators.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/Mbuffer.h"
#include "foundation/Mfile.h"
#include "foundation/Mstring.h"

namespace mn {

// The number of records in a packed block; corruptfile_ex when the lengths
// do not walk back exactly to the block's start.
uint32_t CountPackedRecords(const unsigned char* block, uint32_t size, uint32_t prefix);

// Splits a packed block into exactly count strings (out[i] points at string
// i, P bytes after its record's start) and zeroes the length bytes;
// corruptfile_ex when the block does not hold exactly count records.
void ParsePackedBlock(
    unsigned char* block, uint32_t size, uint32_t prefix, uint32_t count, array<const char*>& out);

// A whole block of short strings held in memory.
class strfile_buf {
public:
    strfile_buf() = default;
    // The string pointers point into the block: a copy would share them.
    strfile_buf(const strfile_buf&) = delete;
    strfile_buf& operator=(const strfile_buf&) = delete;
    strfile_buf(strfile_buf&&) noexcept = default;
    strfile_buf& operator=(strfile_buf&&) noexcept = default;

    // Reads the table at the file's position; a damaged table throws
    // corruptfile_ex.
    void Read(rfile& f);

    uint32_t size() const { return m_strings.size(); }
    // String i as a C text; outofrange_ex "strfile_buf" for a bad index.
    const char* operator[](uint32_t i) const;

private:
    mbuffer m_block;
    array<const char*> m_strings;
};

// A table whose strings stay in the file: only the offsets are held, and
// each string is read when asked for. Reads go through a descriptor of the
// table's own at absolute positions, so they never move (or depend on) the
// position of any other reader of the file, including another table on the
// same file, and the table outlives the file it was read from.
class strfile_off {
public:
    strfile_off() = default;
    ~strfile_off();
    strfile_off(const strfile_off&) = delete;
    strfile_off& operator=(const strfile_off&) = delete;

    // Reads the offset table and leaves f positioned after the string data.
    // Decreasing offsets or offsets or data past the end of the file throw
    // corruptfile_ex.
    void Read(rfile& f);

    uint32_t size() const { return m_ends.size(); }
    // String i into out; outofrange_ex "strfile_off" for a bad index.
    void Get(uint32_t i, mstring& out) const;
    // String i into the table's current string, whose characters it returns.
    const char* Get(uint32_t i);
    // The bytes from the start of string i to the end of string j
    // (i <= j), read in one go.
    void GetRange(uint32_t i, uint32_t j, mbuffer& out) const;

private:
    uint32_t Start(uint32_t i) const { return i == 0 ? 0 : m_ends[i - 1]; }
    void CheckIndex(uint32_t i) const;
    void ReadAt(uint64_t offset, void* buffer, uint32_t n) const;
    void CloseHandle();

    mstring m_current;
    array<uint32_t> m_ends;
    int m_fd = -1;
    uint64_t m_dataStart = 0;
};

} // namespace mn
