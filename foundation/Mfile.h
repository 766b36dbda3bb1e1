#pragma once
// Files and the binary file convention.
//
// rfile, wfile and rwfile wrap a C stream and throw mn::io_mexception on every
// failure, so callers never test return codes. Paths are UTF-8; both "/" and
// "\" are accepted as the folder separator.
//
// Replacing a file. A file opened with wfile::Create (mode "wb", also the
// wfile(path) constructor and OpenRaw with a "w" mode) is not truncated in
// place: the bytes go to a temporary file in the same folder, and only
// wfile::Close makes them the file. Close flushes, fsyncs and renames the
// temporary over the target; it throws "Write Error" (place "wfile::Close")
// when any of that fails or when an earlier Write failed, and the old file is
// then left as it was. A wfile destroyed without a successful Close (an
// exception on the way, an early return) discards the temporary, so the old
// file is never lost or half written. Writers that rewrite a file must
// therefore end with an explicit Close().
// Append (mode "ab") and update (rwfile, mode "rb+") write in place; their
// Close reports a failed flush, and their destructor simply closes.
//
// Binary convention: little-endian, no alignment, no gaps.
//   fixed-width integers (int32_t, uint32_t)  4 raw bytes
//   bool, char, signed char, unsigned char    1 byte (bool 0 or 1)
//   mn::coord of a plain type                 row, then column
//   mn::mstring                               u32 length L, then L characters
//   mn::mbuffer                               u32 size N, then N bytes
//   mn::array of a plain type                 u32 count N, then N elements as one block
//   mn::array of a class type                 u32 count N, then each element's own form
//   mn::array2 of a plain type                u32 rows, u32 cols, then the cells row-major
//   a class type                              its own Write(wfile&) const / Read(rfile&)
// There is deliberately no form for long, size_t or any other type whose width
// depends on the platform.
//
// Every length or count is checked against the bytes left in the file before
// anything is allocated, so a damaged file ends in "Read error" rather than in
// a huge allocation. A class type's element is assumed to take at least one
// byte; a class whose form is always longer can say so with
// `static constexpr uint32_t min_file_size = ...;`.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Mbuffer.h"
#include "foundation/Mexception.h"
#include "foundation/Mstring.h"

namespace mn {

class rfile {
public:
    rfile() = default;
    explicit rfile(const char* path) { Open(path); }
    ~rfile();
    rfile(const rfile&) = delete;
    rfile& operator=(const rfile&) = delete;

    // Opens the path in mode "rb"; a stream already held is closed first.
    void Open(const char* path);
    void Close();
    bool IsOpen() const { return f_ != nullptr; }

    // Exactly n bytes or "Read error" (place "rfile::Read").
    void Read(void* buffer, size_t n);
    int64_t Tell() const;
    // origin as in the C run time: 0 start, 1 current, 2 end.
    void Seek(int64_t offset, int origin);
    void Skip(int64_t n) { Seek(n, 1); }
    // The file length, measured on the first call and cached until Close.
    int64_t Size();
    // Bytes between the position and the (cached) end.
    int64_t BytesLeft();
    // Throws "Read error" unless at least n bytes are left: call it with a
    // count read from the file before allocating for that count.
    void CheckLeft(uint64_t n);

    // From the position to the end, into a target of exactly that length.
    void ReadAll(mbuffer& out);
    void ReadAll(mstring& out);
    // One line without its LF or CR; false once the end of the file was met.
    bool ReadLine(mstring& line);

    // A second, independent stream (its own position) on the same file.
    void Dup(rfile& target) const;
    // Takes over a stream opened elsewhere.
    void attach(FILE* stream);
    // Gives the stream up without closing it.
    FILE* detach();
    FILE* handle() const { return f_; }

private:
    friend class rwfile;
    FILE* Stream() const;

    FILE* f_ = nullptr;
    int64_t size_ = -1;
};

class wfile {
public:
    wfile() = default;
    // Create (append false) or Append (append true).
    explicit wfile(const char* path, bool append = false);
    // Discards an unfinished rewrite; closes an append or update stream.
    ~wfile();
    wfile(const wfile&) = delete;
    wfile& operator=(const wfile&) = delete;

    // Rewrites the path whole (see the top of this file); "Cannot create file: ".
    void Create(const char* path);
    // Appends in place (mode "ab"); "Cannot append file: ".
    void Append(const char* path);
    // Any C mode; a "w" mode rewrites through a temporary as Create does.
    // "Cannot open file for writing".
    void OpenRaw(const char* path, const char* mode);
    // Completes the file: commits a rewrite, flushes an append or update.
    void Close();
    bool IsOpen() const { return f_ != nullptr; }
    FILE* handle() const { return f_; }

    // The n bytes as one block, or "Write Error" (place "wfile::Write").
    void Write(const void* buffer, size_t n);
    int64_t Tell() const;
    // The characters, then "\r\n", or "\n" alone when lfOnly is set.
    void WriteLine(const mstring& s, bool lfOnly = false);

private:
    friend class rwfile;
    void BeginRewrite(const char* path, const char* mode, const mstring& failure);
    void OpenInPlace(const char* path, const char* mode, const mstring& failure);
    void CloseAndCommit();
    void Discard();
    FILE* Stream() const;

    FILE* f_ = nullptr;
    bool failed_ = false;  // a write failed: a rewrite must not be committed
    std::string target_;   // a pending rewrite: the file it replaces...
    std::string temp_;     // ...and the temporary that holds the new bytes
};

// One file opened for reading and writing in place (mode "rb+"): a reader and
// a writer over one shared stream, closed once. The C library needs a seek
// between a read and a following write or the other way round: position the
// file (Seek, SeekEnd) before switching. Positioning also drops the length
// the reader measured, so that its checks of the bytes left see what the
// writer appended.
class rwfile {
public:
    rwfile() = default;
    ~rwfile();
    rwfile(const rwfile&) = delete;
    rwfile& operator=(const rwfile&) = delete;

    // The file must exist; "Cannot open file for writing".
    void Open(const char* path);
    void Close();
    bool IsOpen() const { return w_.IsOpen(); }
    void Seek(int64_t offset)
    {
        r_.Seek(offset, 0);
        r_.size_ = -1;
    }
    void SeekEnd()
    {
        r_.Seek(0, 2);
        r_.size_ = -1;
    }
    int64_t Tell() const { return w_.Tell(); }

    rfile& Reader() { return r_; }
    wfile& Writer() { return w_; }

private:
    rfile r_;
    wfile w_;
};

// ---- The file forms of fixed-size values ----

// plain_form<T> gives a plain type its little-endian file form of `size`
// bytes. Other headers add their own plain types (tiles, bonuses) by
// specializing it with the same three members.
template <class T>
struct plain_form {};

template <class T>
concept PlainForm = requires { plain_form<T>::size; };

template <class T>
    requires std::is_integral_v<T> && (sizeof(T) == 1)
struct plain_form_byte {
    static constexpr uint32_t size = 1;
    static void Put(unsigned char* p, T v) { p[0] = static_cast<unsigned char>(v); }
    static T Get(const unsigned char* p) { return static_cast<T>(p[0]); }
};

template <> struct plain_form<char> : plain_form_byte<char> {};
template <> struct plain_form<signed char> : plain_form_byte<signed char> {};
template <> struct plain_form<unsigned char> : plain_form_byte<unsigned char> {};

template <>
struct plain_form<bool> {
    static constexpr uint32_t size = 1;
    static void Put(unsigned char* p, bool v) { p[0] = v ? 1 : 0; }
    static bool Get(const unsigned char* p) { return p[0] != 0; }
};

template <>
struct plain_form<uint32_t> {
    static constexpr uint32_t size = 4;
    static void Put(unsigned char* p, uint32_t v)
    {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
        p[3] = static_cast<unsigned char>(v >> 24);
    }
    static uint32_t Get(const unsigned char* p)
    {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
};

template <>
struct plain_form<int32_t> {
    static constexpr uint32_t size = 4;
    static void Put(unsigned char* p, int32_t v) { plain_form<uint32_t>::Put(p, static_cast<uint32_t>(v)); }
    static int32_t Get(const unsigned char* p) { return static_cast<int32_t>(plain_form<uint32_t>::Get(p)); }
};

template <PlainForm T>
struct plain_form<coord<T>> {
    static constexpr uint32_t size = 2 * plain_form<T>::size;
    static void Put(unsigned char* p, const coord<T>& v)
    {
        plain_form<T>::Put(p, v.row);
        plain_form<T>::Put(p + plain_form<T>::size, v.col);
    }
    static coord<T> Get(const unsigned char* p)
    {
        return coord<T>(plain_form<T>::Get(p), plain_form<T>::Get(p + plain_form<T>::size));
    }
};

// ---- The basic rows of the convention ----

void WriteU32(wfile& f, uint32_t v);
uint32_t ReadU32(rfile& f);
void WriteString(wfile& f, const mstring& s);
void ReadString(rfile& f, mstring& s);
void WriteBuffer(wfile& f, const mbuffer& b);
void ReadBuffer(rfile& f, mbuffer& b);

// ---- serializer: the file form of each type ----

// Class types with their own members Write(wfile&) const and Read(rfile&).
template <class T>
struct serializer {
    static_assert(std::is_class_v<T>,
                  "no file form for this type: use a fixed-width integer (int32_t, uint32_t)");
    static constexpr uint32_t min_size = [] {
        if constexpr (requires { T::min_file_size; })
            return uint32_t(T::min_file_size);
        else
            return uint32_t(1);
    }();
    static void Write(wfile& f, const T& v) { v.Write(f); }
    static void Read(rfile& f, T& v) { v.Read(f); }
};

template <PlainForm T>
struct serializer<T> {
    static constexpr uint32_t min_size = plain_form<T>::size;
    static void Write(wfile& f, const T& v)
    {
        unsigned char bytes[plain_form<T>::size];
        plain_form<T>::Put(bytes, v);
        f.Write(bytes, sizeof bytes);
    }
    static void Read(rfile& f, T& v)
    {
        unsigned char bytes[plain_form<T>::size];
        f.Read(bytes, sizeof bytes);
        v = plain_form<T>::Get(bytes);
    }
};

template <>
struct serializer<mstring> {
    static constexpr uint32_t min_size = 4;
    static void Write(wfile& f, const mstring& v) { WriteString(f, v); }
    static void Read(rfile& f, mstring& v) { ReadString(f, v); }
};

template <>
struct serializer<mbuffer> {
    static constexpr uint32_t min_size = 4;
    static void Write(wfile& f, const mbuffer& v) { WriteBuffer(f, v); }
    static void Read(rfile& f, mbuffer& v) { ReadBuffer(f, v); }
};

// Plain elements travel as one block, encoded and decoded through a small
// stack buffer so that a large array needs no second copy in memory.
namespace detail {
constexpr uint32_t kBlockBytes = 4096;

// "Read error" with place "rfile::Read": what every damaged size ends in.
[[noreturn]] void ThrowReadError();

template <PlainForm T>
void WritePlainBlock(wfile& f, const T* items, uint64_t n)
{
    constexpr uint32_t size = plain_form<T>::size;
    constexpr uint32_t perBlock = kBlockBytes / size;
    unsigned char bytes[perBlock * size];
    while (n > 0) {
        const uint32_t k = n < perBlock ? uint32_t(n) : perBlock;
        for (uint32_t i = 0; i < k; ++i)
            plain_form<T>::Put(bytes + i * size, items[i]);
        f.Write(bytes, size_t(k) * size);
        items += k;
        n -= k;
    }
}

template <PlainForm T>
void ReadPlainBlock(rfile& f, T* items, uint64_t n)
{
    constexpr uint32_t size = plain_form<T>::size;
    constexpr uint32_t perBlock = kBlockBytes / size;
    unsigned char bytes[perBlock * size];
    while (n > 0) {
        const uint32_t k = n < perBlock ? uint32_t(n) : perBlock;
        f.Read(bytes, size_t(k) * size);
        for (uint32_t i = 0; i < k; ++i)
            items[i] = plain_form<T>::Get(bytes + i * size);
        items += k;
        n -= k;
    }
}
}  // namespace detail

template <class T>
struct serializer<array<T>> {
    static constexpr uint32_t min_size = 4;
    static void Write(wfile& f, const array<T>& a)
    {
        WriteU32(f, a.size());
        if constexpr (PlainForm<T>) {
            detail::WritePlainBlock(f, a.begin(), a.size());
        } else {
            for (uint32_t i = 0; i < a.size(); ++i)
                serializer<T>::Write(f, a[i]);
        }
    }
    static void Read(rfile& f, array<T>& a)
    {
        const uint32_t n = ReadU32(f);
        f.CheckLeft(uint64_t(n) * serializer<T>::min_size);
        a.resize(n);
        if constexpr (PlainForm<T>) {
            detail::ReadPlainBlock(f, a.begin(), n);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                serializer<T>::Read(f, a[i]);
        }
    }
};

template <PlainForm T>
struct serializer<array2<T>> {
    static constexpr uint32_t min_size = 8;
    static void Write(wfile& f, const array2<T>& a)
    {
        WriteU32(f, a.rows());
        WriteU32(f, a.cols());
        detail::WritePlainBlock(f, a.begin(), uint64_t(a.rows()) * a.cols());
    }
    static void Read(rfile& f, array2<T>& a)
    {
        const uint32_t rows = ReadU32(f);
        const uint32_t cols = ReadU32(f);
        const uint64_t cells = uint64_t(rows) * cols;
        // The cell count of an array2 is held in 32 bits.
        if (cells > UINT32_MAX)
            detail::ThrowReadError();
        f.CheckLeft(cells * plain_form<T>::size);
        a.resize(rows, cols);
        detail::ReadPlainBlock(f, a.begin(), cells);
    }
};

template <class T>
wfile& operator<<(wfile& f, const T& v)
{
    serializer<T>::Write(f, v);
    return f;
}

template <class T>
rfile& operator>>(rfile& f, T& v)
{
    serializer<T>::Read(f, v);
    return f;
}

}  // namespace mn
