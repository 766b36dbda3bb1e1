// Little-endian fields inside the packed blocks of the dictionary files, and
// the checks that turn a size running past the end of such a file into damage
// (mn::corruptfile_ex) before anything is allocated for it.
#pragma once

#include <cstdint>

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"

namespace sc::bin {

inline uint32_t DecodeU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void EncodeU32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Throws mn::corruptfile_ex unless `bytes` more bytes can be read.
inline void RequireBytes(mn::rfile& f, uint64_t bytes)
{
    if (bytes > uint64_t(f.BytesLeft()))
        throw mn::corruptfile_ex();
}

// A field whose truncation means a damaged file rather than a read fault.
inline uint32_t ReadCheckedU32(mn::rfile& f)
{
    RequireBytes(f, 4);
    return mn::ReadU32(f);
}

} // namespace sc::bin
