// Little-endian fields inside the packed blocks of the dictionary files, the
// checks that turn a size running past the end of such a file into damage
// (mn::corruptfile_ex) before anything is allocated for it, and the magic and
// damage reports that the dictionary loaders share.
#pragma once

#include <cstdint>

#include "dictionary/Lang.h"
#include "foundation/Cp1250.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Mstring.h"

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

// Reads a dictionary file's magic: the former magic of its kind gives the
// outdated-dictionary message, any other foreign value the wrong-magic one.
inline void ReadMagic(mn::rfile& f, uint32_t magic, uint32_t former)
{
    const uint32_t read = mn::ReadU32(f);
    if (read == former)
        throw mn::mexception(OutdatedDictionaryMessage);
    if (read != magic)
        throw mn::mexception(WrongMagicMessage);
}

// Opens the dictionary file at `path` and reads it with `read(mn::rfile&)`;
// damage found on the way (mn::corruptfile_ex) is reported to the user as
// "File '<path>' is corrupted.".
template <class Read>
void ReadReportingDamage(const mn::mstring& path, Read read)
{
    mn::rfile f;
    f.Open(path.c_str());
    try {
        read(f);
    } catch (const mn::corruptfile_ex&) {
        throw mn::mexception("File '" + mn::PathText(path) + "' is corrupted.");
    }
}

} // namespace sc::bin
