#include "foundation/Mfile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Cp1250.h"

namespace mn {

namespace {

// Paths may come with Windows separators (settings, records made elsewhere).
std::string NativePath(const char* path)
{
    std::string p(path ? path : "");
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

[[noreturn]] void ThrowIo(const char* message)
{
    throw io_mexception(message);
}

[[noreturn]] void ThrowIo(const mstring& message)
{
    throw io_mexception(message);
}

[[noreturn]] void ThrowWriteError(const char* place)
{
    throw io_mexception("Write Error", place);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename of a replaced file durable. Some file systems cannot sync
// a folder; the data itself is already synced, so that is not an error.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// A target that cannot be replaced the way fopen(path, "wb") could not
// truncate it: a folder, or an existing file without write permission.
bool CanReplace(const std::string& target, struct stat& st, bool& exists)
{
    exists = ::stat(target.c_str(), &st) == 0;
    if (!exists)
        return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

// A new, exclusively created file next to the target.
int CreateTemporaryNextTo(const std::string& target, bool readToo, std::string& temp)
{
    static std::atomic<unsigned> serial{0};
    const int access = readToo ? O_RDWR : O_WRONLY;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        const int fd = ::open(temp.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Truncating a symbolic link in place writes the file it points to; the
// replacement must do the same rather than put a plain file in its place.
std::string ReplacedFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

void AppendBytes(mstring& s, const char* bytes, unsigned n)
{
    if (n == 0)
        return;
    const unsigned old = s.length();
    s.resize(old + n);
    std::memcpy(s.buffer() + old, bytes, n);
}

}  // namespace

namespace detail {
void ThrowReadError()
{
    throw io_mexception("Read error", "rfile::Read");
}
}  // namespace detail

// ---- rfile ----

rfile::~rfile()
{
    if (f_)
        std::fclose(f_);
}

void rfile::Open(const char* path)
{
    Close();
    f_ = std::fopen(NativePath(path).c_str(), "rb");
    // Linux opens a folder for reading; it has no bytes to give, and its
    // "size" can be anything up to 2^63, so it is refused like a missing file.
    struct stat st;
    if (f_ && ::fstat(::fileno(f_), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!f_)
        ThrowIo("Cannot open file: " + PathText(path));
}

void rfile::Close()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
    size_ = -1;
}

FILE* rfile::Stream() const
{
    if (!f_)
        ThrowIo("File not open");
    return f_;
}

void rfile::Read(void* buffer, size_t n)
{
    FILE* f = Stream();
    if (n == 0)
        return;
    if (std::fread(buffer, 1, n, f) != n)
        detail::ThrowReadError();
}

int64_t rfile::Tell() const
{
    const int64_t pos = ::ftello(Stream());
    if (pos < 0)
        ThrowIo("ftell failed");
    return pos;
}

void rfile::Seek(int64_t offset, int origin)
{
    if (::fseeko(Stream(), offset, origin) != 0)
        ThrowIo("fseek failed");
}

int64_t rfile::Size()
{
    if (size_ < 0) {
        const int64_t pos = Tell();
        Seek(0, 2);
        const int64_t end = Tell();
        Seek(pos, 0);
        size_ = end;
    }
    return size_;
}

int64_t rfile::BytesLeft()
{
    const int64_t left = Size() - Tell();
    return left > 0 ? left : 0;
}

void rfile::CheckLeft(uint64_t n)
{
    if (n > uint64_t(BytesLeft()))
        detail::ThrowReadError();
}

void rfile::ReadAll(mbuffer& out)
{
    const int64_t n = BytesLeft();
    if (n > int64_t(UINT32_MAX))
        detail::ThrowReadError();
    out.Resize(uint32_t(n));
    Read(out.data(), size_t(n));
}

void rfile::ReadAll(mstring& out)
{
    const int64_t n = BytesLeft();
    if (n >= int64_t(UINT32_MAX))
        detail::ThrowReadError();
    out.resize(uint32_t(n));
    Read(out.buffer(), size_t(n));
}

bool rfile::ReadLine(mstring& line)
{
    FILE* f = Stream();
    if (std::feof(f))
        return false;
    line.clear();
    // Characters are collected in a small block and appended a block at a
    // time, so a long line costs a few appends, not one per character.
    char block[100];
    unsigned used = 0;
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') {
        if (c == '\r')
            continue;
        block[used++] = char(c);
        if (used == sizeof block) {
            AppendBytes(line, block, used);
            used = 0;
        }
    }
    // A failing device would otherwise look like an endless run of empty
    // lines: the end-of-file flag never comes.
    if (c == EOF && std::ferror(f))
        throw io_mexception("Read error", "rfile::ReadLine");
    AppendBytes(line, block, used);
    return true;
}

void rfile::Dup(rfile& target) const
{
    FILE* f = Stream();
    // Reopening through /proc gives a stream with its own position; a plain
    // dup() would share the position and let the two readers disturb each
    // other.
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(f));
    FILE* copy = std::fopen(self.c_str(), "rb");
    if (!copy)
        throw mexception("File handle duplicate error");
    const int64_t pos = ::ftello(f);
    if (pos > 0)
        (void)::fseeko(copy, pos, SEEK_SET);
    target.attach(copy);
    target.size_ = size_;
}

void rfile::attach(FILE* stream)
{
    Close();
    f_ = stream;
}

FILE* rfile::detach()
{
    FILE* f = f_;
    f_ = nullptr;
    size_ = -1;
    return f;
}

// ---- wfile ----

wfile::wfile(const char* path, bool append)
{
    if (append)
        Append(path);
    else
        Create(path);
}

wfile::~wfile()
{
    if (!temp_.empty())
        Discard();
    else if (f_)
        std::fclose(f_);
}

void wfile::Create(const char* path)
{
    BeginRewrite(path, "wb", "Cannot create file: " + PathText(path));
}

void wfile::Append(const char* path)
{
    OpenInPlace(path, "ab", "Cannot append file: " + PathText(path));
}

void wfile::OpenRaw(const char* path, const char* mode)
{
    const mstring failure("Cannot open file for writing");
    if (mode && mode[0] == 'w')
        BeginRewrite(path, mode, failure);
    else
        OpenInPlace(path, mode, failure);
}

void wfile::OpenInPlace(const char* path, const char* mode, const mstring& failure)
{
    Close();
    f_ = std::fopen(NativePath(path).c_str(), mode);
    if (!f_)
        ThrowIo(failure);
}

void wfile::BeginRewrite(const char* path, const char* mode, const mstring& failure)
{
    Close();
    const std::string target = ReplacedFile(NativePath(path));
    struct stat st;
    bool exists = false;
    if (!CanReplace(target, st, exists))
        ThrowIo(failure);
    std::string temp;
    const int fd = CreateTemporaryNextTo(target, std::strchr(mode, '+') != nullptr, temp);
    if (fd < 0)
        ThrowIo(failure);
    // The replacement keeps the permissions of the file it replaces, as a
    // file truncated in place would.
    if (exists)
        (void)::fchmod(fd, st.st_mode & 07777);
    f_ = ::fdopen(fd, mode);
    if (!f_) {
        ::close(fd);
        ::unlink(temp.c_str());
        ThrowIo(failure);
    }
    target_ = target;
    temp_ = temp;
    failed_ = false;
}

void wfile::Close()
{
    if (!f_)
        return;
    if (!temp_.empty())
        CloseAndCommit();
    else {
        FILE* f = f_;
        f_ = nullptr;
        const bool flushed = std::fflush(f) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!flushed || !closed)
            ThrowWriteError("wfile::Close");
    }
}

void wfile::CloseAndCommit()
{
    FILE* f = f_;
    f_ = nullptr;
    bool ok = !failed_ && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (ok)
        SyncFolder(target_);
    else
        ::unlink(temp_.c_str());
    temp_.clear();
    target_.clear();
    if (!ok)
        ThrowWriteError("wfile::Close");
}

void wfile::Discard()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
    ::unlink(temp_.c_str());
    temp_.clear();
    target_.clear();
}

FILE* wfile::Stream() const
{
    if (!f_)
        ThrowIo("File not open");
    return f_;
}

void wfile::Write(const void* buffer, size_t n)
{
    FILE* f = Stream();
    if (n == 0)
        return;
    if (std::fwrite(buffer, 1, n, f) != n) {
        failed_ = true;
        ThrowWriteError("wfile::Write");
    }
}

int64_t wfile::Tell() const
{
    const int64_t pos = ::ftello(Stream());
    if (pos < 0)
        ThrowIo("ftell failed");
    return pos;
}

void wfile::WriteLine(const mstring& s, bool lfOnly)
{
    Write(s.c_str(), s.length());
    if (lfOnly)
        Write("\n", 1);
    else
        Write("\r\n", 2);
}

// ---- rwfile ----

rwfile::~rwfile()
{
    // The writer owns the shared stream and closes it.
    r_.detach();
}

void rwfile::Open(const char* path)
{
    Close();
    w_.OpenRaw(path, "rb+");
    r_.attach(w_.handle());
}

void rwfile::Close()
{
    r_.detach();
    w_.Close();
}

// ---- the basic rows of the convention ----

void WriteU32(wfile& f, uint32_t v)
{
    serializer<uint32_t>::Write(f, v);
}

uint32_t ReadU32(rfile& f)
{
    uint32_t v;
    serializer<uint32_t>::Read(f, v);
    return v;
}

void WriteString(wfile& f, const mstring& s)
{
    WriteU32(f, s.length());
    f.Write(s.c_str(), s.length());
}

void ReadString(rfile& f, mstring& s)
{
    const uint32_t n = ReadU32(f);
    f.CheckLeft(n);
    s.resize(n);
    f.Read(s.buffer(), n);
}

void WriteBuffer(wfile& f, const mbuffer& b)
{
    WriteU32(f, b.size());
    f.Write(b.data(), b.size());
}

void ReadBuffer(rfile& f, mbuffer& b)
{
    const uint32_t n = ReadU32(f);
    f.CheckLeft(n);
    b.Resize(n);
    f.Read(b.data(), n);
}

}  // namespace mn
