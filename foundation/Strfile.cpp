/*
 * Implements the string tables declared in the header. RecordStart walks a packed block backwards
 * from its end: CountPackedRecords uses it only to count records, and ParsePackedBlock uses it to
 * zero length bytes and collect pointers. strfile_buf keeps its block in m_block and holds
 * pointers into it. strfile_off checks its offsets once, in Read, so Get and GetRange can take a
 * span straight from m_ends and pread it at m_dataStart plus the span's start.
 */
#include "foundation/Strfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/Mexception.h"

namespace mn {

namespace {

// One step of the backward walk: from the end of a record at pos, steps over
// its length byte, string and prefix. Returns the record's start, or throws
// corruptfile_ex when the record would begin before the block.
uint32_t RecordStart(const unsigned char* block, uint32_t pos, uint32_t prefix)
{
    // Both callers loop only while pos > 0, so length_at never wraps. The sum is 64-bit, so a
    // large prefix cannot wrap past the check. Example: prefix 0, pos 3 and length byte 2 give
    // start 0.
    uint32_t length_at = pos - 1;
    uint64_t record = uint64_t(prefix) + block[length_at];
    if (record > length_at)
        throw corruptfile_ex();
    return length_at - static_cast<uint32_t>(record);
}

} // namespace

uint32_t CountPackedRecords(const unsigned char* block, uint32_t size, uint32_t prefix)
{
    uint32_t count = 0;
    // Each step lowers pos by at least one, so the walk ends. Landing exactly on 0 is its only
    // exit without a throw.
    for (uint32_t pos = size; pos > 0; ++count)
        pos = RecordStart(block, pos, prefix);
    return count;
}

void ParsePackedBlock(
    unsigned char* block, uint32_t size, uint32_t prefix, uint32_t count, array<const char*>& out)
{
    // Checked before resize, so a damaged count cannot ask for more slots than the block has
    // bytes.
    if (count > size) // every record takes at least its length byte
        throw corruptfile_ex();
    out.resize(count);
    uint32_t left = count;
    for (uint32_t pos = size; pos > 0;) {
        uint32_t start = RecordStart(block, pos, prefix);
        // RecordStart has already read this byte; it now becomes this record's string terminator.
        block[pos - 1] = 0;
        if (left == 0)
            throw corruptfile_ex();
        // Records are met last first, so out fills from the back.
        out[--left] = reinterpret_cast<const char*>(block + start + prefix);
        pos = start;
    }
    if (left != 0)
        throw corruptfile_ex();
}

void strfile_buf::Read(rfile& f)
{
    uint32_t count = ReadU32(f);
    uint32_t size = ReadU32(f);
    if (size > f.BytesLeft())
        throw corruptfile_ex();
    m_block.Resize(size);
    f.Read(m_block.data(), size);
    ParsePackedBlock(m_block.data(), size, 0, count, m_strings);
}

const char* strfile_buf::operator[](uint32_t i) const
{
    if (i >= m_strings.size())
        throw outofrange_ex("strfile_buf");
    return m_strings[i];
}

strfile_off::~strfile_off()
{
    CloseHandle();
}

void strfile_off::CloseHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void strfile_off::Read(rfile& f)
{
    CloseHandle();
    m_ends.clear();
    uint32_t count = ReadU32(f);
    // Room for count offsets plus the data size field, computed in 64 bits so a huge count cannot
    // wrap.
    if (uint64_t(count) * 4 + 4 > uint64_t(f.BytesLeft()))
        throw corruptfile_ex();
    m_ends.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_ends[i] = ReadU32(f);
    uint32_t data_size = ReadU32(f);
    if (data_size > f.BytesLeft())
        throw corruptfile_ex();
    for (uint32_t i = 0; i < count; ++i)
        if (m_ends[i] < Start(i) || m_ends[i] > data_size)
            throw corruptfile_ex();
    // Start of the data area; later reads add string offsets to it rather than use f's position.
    m_dataStart = static_cast<uint64_t>(f.Tell());
    // A descriptor of the table's own; not inherited by child processes.
    m_fd = ::fcntl(::fileno(f.handle()), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        throw mexception("File handle duplicate error");
    f.Skip(data_size);
}

void strfile_off::CheckIndex(uint32_t i) const
{
    if (i >= m_ends.size())
        throw outofrange_ex("strfile_off");
}

void strfile_off::ReadAt(uint64_t offset, void* buffer, uint32_t n) const
{
    auto* at = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        ssize_t got = ::pread(m_fd, at, n, static_cast<off_t>(offset));
        // Retries a read cut short by a signal; 0 bytes means the file ended before n bytes were
        // read.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw io_mexception("Read error", "strfile_off::Get");
        at += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<uint32_t>(got);
    }
}

void strfile_off::Get(uint32_t i, mstring& out) const
{
    CheckIndex(i);
    uint32_t start = Start(i);
    out.resize(m_ends[i] - start);
    ReadAt(m_dataStart + start, out.buffer(), out.length());
}

const char* strfile_off::Get(uint32_t i)
{
    // The returned text stays valid only until the next call of this overload.
    Get(i, m_current);
    return m_current.c_str();
}

void strfile_off::GetRange(uint32_t i, uint32_t j, mbuffer& out) const
{
    CheckIndex(i);
    CheckIndex(j);
    if (i > j)
        throw outofrange_ex("strfile_off");
    uint32_t start = Start(i);
    out.Resize(m_ends[j] - start);
    ReadAt(m_dataStart + start, out.data(), out.size());
}

} // namespace mn
