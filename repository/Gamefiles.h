#pragma once
// The in-memory owners of the repository files (see Gamestypes.h for the
// forms).
//
// Map files (strings.map, rules.map, counts.map, .log, .ind) are read whole
// and written whole. Each object keeps its path and a changed flag that every
// change sets and every load or save clears. A load reads into a fresh object
// and takes its content only when the whole file was read, so a damaged file
// leaves the object as it was; a changed object is first saved to its old
// path. A save rewrites the file through a temporary that replaces it only
// when complete. A changed object saves itself when destroyed (quietly: a
// destructor never throws).
//
// Data files (.sav, .ana) only grow: a record keeps the offset it was given.
//
// Every failure names its file: the text of the exception (such as "Read
// error") is followed by ": " and the path.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "foundation/Cp1250.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Mstring.h"
#include "foundation/Mvector.h"
#include "repository/Gamereport.h"
#include "repository/Gamestypes.h"

namespace gm {

// Creates the file anew with its magic and, for a map file, an empty count.
void CreateMapFile(const mn::mstring& path, uint32_t magic);
void CreateDataFile(const mn::mstring& path, uint32_t magic);

// Rethrows the exception being handled with context after its text (left
// out when the text holds it already), keeping its kind.
[[noreturn]] void RethrowWithContext(const mn::mstring& context);

// Runs operation; an mn::mexception it throws goes on with context after its
// text.
template <class F>
decltype(auto) WithContext(const mn::mstring& context, F&& operation)
{
    try {
        return operation();
    } catch (const mn::mexception&) {
        RethrowWithContext(context);
    }
}

// Runs a file operation: its failure names the file.
template <class F>
decltype(auto) InFile(const mn::mstring& path, F&& operation)
{
    return WithContext(": " + mn::PathText(path), std::forward<F>(operation));
}

// Writes the file anew, in full or not at all: the magic, then what body
// writes to the mn::wfile it is given.
template <class Body>
void RewriteFile(const mn::mstring& path, uint32_t magic, Body&& body)
{
    InFile(path, [&] {
        mn::wfile f;
        f.Create(path.c_str());
        mn::WriteU32(f, magic);
        body(f);
        f.Close();
    });
}

// Reads a map file: checks the magic, then body reads the rest from the
// mn::rfile it is given.
template <class Body>
void ReadMapFile(const mn::mstring& path, uint32_t magic, Body&& body)
{
    InFile(path, [&] {
        mn::rfile f(path.c_str());
        CheckMagic(f, magic);
        body(f);
    });
}

// The data file's magic at the reader's position, read from the start: a
// file too short to hold it is as foreign as one with another number (the
// wrong-magic text).
void CheckDataMagic(mn::rfile& f, uint32_t magic);

// A Polish line for the user about damage found in a file and set aside.
mn::mstring DamageNote(const mn::mstring& path, const mn::mstring& what);
// What a damage note says of a login id that strings.map does not hold.
mn::mstring UnknownLoginText(int id, const mn::mstring& stringsPath);

// A vector of plain values in the form of an array: u32 count, then the
// values; the count is checked against the bytes left before anything is
// allocated.
template <class T>
void WritePlainVector(mn::wfile& f, const mn::mvector<T>& v)
{
    mn::WriteU32(f, v.size());
    mn::detail::WritePlainBlock(f, v.begin(), v.size());
}

template <class T>
void ReadPlainVector(mn::rfile& f, mn::mvector<T>& v)
{
    const uint32_t n = mn::ReadU32(f);
    f.CheckLeft(uint64_t(n) * mn::plain_form<T>::size);
    v.resize(n);
    mn::detail::ReadPlainBlock(f, v.begin(), n);
}

// Path and changed flag of a map file.
class MapFileState {
public:
    const mn::mstring& Path() const { return path_; }
    bool IsDirty() const { return dirty_; }

protected:
    mn::mstring path_;
    bool dirty_ = false;
};

// strings.map: the login strings of a directory; a string's id is its
// position. A string repeated in a damaged or hand-edited file keeps its
// position (so no later id shifts); a look-up by name finds the first.
class StringMap : public MapFileState {
public:
    StringMap() = default;
    StringMap(const StringMap&) = delete;
    StringMap& operator=(const StringMap&) = delete;
    ~StringMap();

    void Load(const mn::mstring& path);
    void Save();
    void swap(StringMap& other) noexcept;

    // The id of text; a new text gets the next id.
    int GetId(const mn::mstring& text);
    // The id of text or -1.
    int Find(const mn::mstring& text) const;
    // "Index not found in the map" for an unknown id.
    const mn::mstring& GetName(int id) const;
    uint32_t Size() const { return static_cast<uint32_t>(names_.size()); }

private:
    std::vector<mn::mstring> names_;
    std::map<mn::mstring, int> ids_;
};

// rules.map: read and written whole; nothing adds entries.
class RulesMap : public MapFileState {
public:
    RulesMap() = default;
    RulesMap(const RulesMap&) = delete;
    RulesMap& operator=(const RulesMap&) = delete;
    ~RulesMap();

    void Load(const mn::mstring& path);
    void Save();
    void swap(RulesMap& other) noexcept;

    const mn::mvector<RulesEntry>& Entries() const { return entries_; }

private:
    mn::mvector<RulesEntry> entries_;
};

// counts.map: per login id the number of games the server showed at the
// login's last header download that read its list down to the games held
// (in any group of the directory). The next download takes that many of the
// oldest games of the list as held, where the group bears it out (see
// Explorer::StoredGamesCount). A cache only: without it a download reads
// the whole list again.
class CountsFile : public MapFileState {
public:
    CountsFile() = default;
    CountsFile(const CountsFile&) = delete;
    CountsFile& operator=(const CountsFile&) = delete;
    ~CountsFile();

    void Load(const mn::mstring& path);
    // Writes the pairs ascending by login id.
    void Save();
    void swap(CountsFile& other) noexcept;

    // Empty, with path as its file: nothing is read.
    void Clear(const mn::mstring& path);
    // 0 when the login has no count.
    int Get(int loginId) const;
    // Stores the count and returns the previous one (0 when none).
    int Set(int loginId, int count);

private:
    std::map<int32_t, int32_t> counts_;
};

// A file of distinct plain values in the order they were added (the group's
// .log of login ids).
template <class T, uint32_t Magic>
class ObjMapFile : public MapFileState {
public:
    ObjMapFile() = default;
    ObjMapFile(const ObjMapFile&) = delete;
    ObjMapFile& operator=(const ObjMapFile&) = delete;
    ~ObjMapFile()
    {
        try {
            Save();
        } catch (...) {
        }
    }

    void Load(const mn::mstring& path)
    {
        if (dirty_)
            Save();
        ObjMapFile fresh;
        ReadMapFile(path, Magic, [&](mn::rfile& f) { ReadPlainVector(f, fresh.items_); });
        for (uint32_t i = 0; i < fresh.items_.size(); ++i)
            fresh.positions_.emplace(fresh.items_[i], i);
        fresh.path_ = path;
        swap(fresh);
    }

    // Nothing to do unless changed.
    void Save()
    {
        if (!dirty_ || path_.empty())
            return;
        RewriteFile(path_, Magic, [&](mn::wfile& f) { WritePlainVector(f, items_); });
        dirty_ = false;
    }

    // Drops the values keep refuses from memory only: the file keeps them
    // until something else changes it. The values dropped, in file order.
    template <class Keep>
    std::vector<T> SetAside(Keep keep)
    {
        std::vector<T> dropped;
        mn::mvector<T> kept;
        kept.reserve(items_.size());
        for (const T& value : items_) {
            if (keep(value))
                kept.push_back(value);
            else
                dropped.push_back(value);
        }
        if (dropped.empty())
            return dropped;
        items_.swap(kept);
        positions_.clear();
        for (uint32_t i = 0; i < items_.size(); ++i)
            positions_.emplace(items_[i], i);
        return dropped;
    }

    void swap(ObjMapFile& other) noexcept
    {
        path_.swap(other.path_);
        std::swap(dirty_, other.dirty_);
        items_.swap(other.items_);
        positions_.swap(other.positions_);
    }

    // The value's position; a new value is appended.
    uint32_t Add(const T& value)
    {
        auto found = positions_.find(value);
        if (found != positions_.end())
            return found->second;
        const uint32_t position = items_.size();
        items_.push_back(value);
        positions_.emplace(value, position);
        dirty_ = true;
        return position;
    }

    bool Contains(const T& value) const { return positions_.count(value) != 0; }
    uint32_t Size() const { return items_.size(); }
    const T& operator[](uint32_t i) const { return items_[i]; }

private:
    mn::mvector<T> items_;
    std::unordered_map<T, uint32_t> positions_;
};

using LoginMap = ObjMapFile<int, LoginsMagic>;

// What a group's headers point into, for HeaderIndex::SetAsideDamage.
struct GroupData {
    mn::mstring savPath;
    int64_t savSize = 0;
    mn::mstring anaPath;
    int64_t anaSize = 0;
    uint32_t reportSize = 0;
    mn::mstring stringsPath;
    uint32_t loginCount = 0;
};

// The group's .ind: the headers in the order added, with a pid look-up.
//
// Damage is set aside in memory, never by rewriting the file: the file
// changes only when the headers change for another reason and are saved,
// and then it loses only what could not be read anyway. Each thing set
// aside leaves a line in Damage().
class HeaderIndex : public MapFileState {
public:
    HeaderIndex() = default;
    HeaderIndex(const HeaderIndex&) = delete;
    HeaderIndex& operator=(const HeaderIndex&) = delete;
    ~HeaderIndex();

    // A pid listed again keeps its first header, which takes the record or
    // the report of the repeat when it has none of its own; the repeat is
    // dropped. A file cut inside its headers keeps the whole ones before the
    // cut: the games after it are missing from the group, not damaged, and
    // the next download brings them back.
    void Load(const mn::mstring& path);
    void Save();
    void swap(HeaderIndex& other) noexcept;

    // The new position, or -1 (nothing changes) when the pid is present.
    int Add(const Header& header);
    bool Contains(int pid) const { return positions_.count(pid) != 0; }
    uint32_t Size() const { return headers_.size(); }
    // "Invalid header index" past the end.
    const Header& Get(uint32_t i) const;
    // Replaces header i (its pid must stay) and marks the index changed.
    void Replace(uint32_t i, const Header& header);
    // "Invalid gid" for an unknown pid.
    uint32_t IndexOf(int pid) const;
    void SetSave(int pid, int offset);
    void SetReport(int pid, int offset);
    // Leaves header i without a record, in memory only (as the damage set
    // aside at loading): its record did not read. The report stays, made
    // from the record when it still read.
    void SetAsideRecord(uint32_t i);
    // Leaves every header without a report: the reports file was made
    // anew. The index is marked changed when a report was dropped. The
    // number of reports dropped.
    uint32_t SetAsideReports();

    // Sets aside what the group's data cannot back: a record offset that
    // is not past the .sav magic and before its end leaves the game without
    // a record, a report offset that is not a whole record of the .ana file
    // leaves it without a report, a login id that strings.map does not hold
    // becomes -1 (unknown). A seat other than 0 or 1 stays (the analysis
    // skips such a game) and is named.
    void SetAsideDamage(const GroupData& data);
    // What Load and SetAsideDamage set aside, one line each.
    const std::vector<mn::mstring>& Damage() const { return damage_; }

private:
    mn::mvector<Header> headers_;
    std::unordered_map<int32_t, uint32_t> positions_;
    std::vector<mn::mstring> damage_;
};

// Appends past this are refused: offsets are held in 32 bits.
constexpr int64_t MaxOffset = INT32_MAX;

// A place for a record of recordSize bytes in a file of fileSize bytes: on a
// record boundary after the 4-byte magic, with the whole record inside.
inline bool IsRecordOffset(int64_t offset, uint32_t recordSize, int64_t fileSize)
{
    return offset >= 4 && (offset - 4) % recordSize == 0 && offset + int64_t(recordSize) <= fileSize;
}

// Flushes a stream written in place and asks the system to put it on disk.
void SyncStream(FILE* stream);

// The length of a file, -1 when it cannot be read.
int64_t FileLength(const mn::mstring& path);

// The group's .sav: records appended and read by offset. The file is opened
// on demand, for reading or for appending, never both at once.
template <class T, uint32_t Magic>
class StructFile {
public:
    enum Mode { Closed = 0, Reading = 1, Writing = 2 };

    StructFile() = default;
    StructFile(const StructFile&) = delete;
    StructFile& operator=(const StructFile&) = delete;

    // Closes whatever is open and takes the path; nothing is opened.
    void SetPath(const mn::mstring& path)
    {
        Close();
        path_ = path;
    }
    const mn::mstring& Path() const { return path_; }
    int GetMode() const { return mode_; }

    void Close()
    {
        reader_.Close();
        if (writer_.IsOpen())
            writer_.Close();
        mode_ = Closed;
    }

    // The record's offset: the end of the file. An empty file gets the
    // magic first; a file that does not begin with it is refused untouched.
    int Append(const T& record)
    {
        return InFile(path_, [&] {
            if (mode_ != Writing) {
                reader_.Close();
                mode_ = Closed;
                CheckBeforeAppend();
                writer_.Append(path_.c_str());
                mode_ = Writing;
            }
            std::fseek(writer_.handle(), 0, SEEK_END);
            int64_t offset = writer_.Tell();
            if (offset == 0) {
                mn::WriteU32(writer_, Magic);
                offset = 4;
            }
            if (offset > MaxOffset)
                throw mn::io_mexception("File too large: " + mn::PathText(path_), mn::mstring("StructFile::Append"));
            writer_ << record;
            return static_cast<int>(offset);
        });
    }

    // Reads the record at offset; an offset over the magic or past the end
    // makes the file damaged.
    bool Read(int offset, T& record)
    {
        return InFile(path_, [&] {
            OpenForReading();
            ReadAt(offset, record);
            return true;
        });
    }

    // Reads the record at offset, telling a damaged record from a file that
    // cannot be read at all: a file that does not open or lacks its magic
    // throws, while a record that does not read (an offset outside the
    // records, bytes that are no record) gives false with the reason, the
    // file named.
    // The file is named only on failure: a check of every record of a
    // large group calls this once a record.
    bool TryRead(int offset, T& record, mn::mstring& reason)
    {
        if (mode_ != Reading)
            InFile(path_, [&] { OpenForReading(); });
        try {
            ReadAt(offset, record);
            return true;
        } catch (const mn::mexception&) {
            try {
                RethrowWithContext(": " + mn::PathText(path_));
            } catch (const mn::mexception& e) {
                reason = e.msg();
            }
            return false;
        }
    }

    // The file's length; it must begin with the magic.
    int64_t Check() const
    {
        return InFile(path_, [&] {
            mn::rfile f(path_.c_str());
            CheckDataMagic(f, Magic);
            return f.Size();
        });
    }

    // Puts what was appended on disk.
    void Sync()
    {
        if (mode_ == Writing)
            InFile(path_, [&] { SyncStream(writer_.handle()); });
    }

    // The file's length now (0 when it does not exist).
    int64_t FileSize() const;

private:
    void OpenForReading()
    {
        if (mode_ == Reading)
            return;
        if (writer_.IsOpen())
            writer_.Close();
        mode_ = Closed;
        reader_.Open(path_.c_str());
        CheckDataMagic(reader_, Magic);
        mode_ = Reading;
    }

    void ReadAt(int offset, T& record)
    {
        if (offset < 4 || offset >= reader_.Size())
            ThrowDamaged();
        reader_.Seek(offset, 0);
        reader_ >> record;
    }

    // A file that exists and is not empty must begin with the magic.
    void CheckBeforeAppend() const
    {
        if (FileLength(path_) > 0)
            Check();
    }

    mn::mstring path_;
    mn::rfile reader_;
    mn::wfile writer_;
    int mode_ = Closed;
};

template <class T, uint32_t Magic>
int64_t StructFile<T, Magic>::FileSize() const
{
    return FileLength(path_);
}

using SavesFile = StructFile<Notation, SavesMagic>;

// The group's .ana: records of one fixed size, appended or overwritten in
// place by offset, over one stream opened for reading and writing.
// RecordSize is the form's length; T has Write(wfile&) const, Read(rfile&)
// and Decode(const unsigned char*).
//
// An append cut short leaves a torn tail, part of a record after the last
// whole one. It holds nothing whole: the next append takes its place.
template <class T, uint32_t Magic>
class FixedSizeFile {
public:
    // How much ReadMany reads at once, and the most it reads past records
    // it does not need to stay in one block.
    static constexpr uint32_t BlockBytes = 1u << 20;
    static constexpr uint32_t GapBytes = 1u << 16;

    FixedSizeFile() = default;
    FixedSizeFile(FixedSizeFile&&) noexcept = default;
    FixedSizeFile& operator=(FixedSizeFile&&) noexcept = default;

    // Opens the existing file ("rb+") and checks its magic; on failure the
    // file held before stays open.
    void Open(const mn::mstring& path)
    {
        auto fresh = std::make_unique<mn::rwfile>();
        InFile(path, [&] {
            fresh->Open(path.c_str());
            fresh->Seek(0);
            CheckDataMagic(fresh->Reader(), Magic);
        });
        file_ = std::move(fresh);
        path_ = path;
    }
    void Close() { file_.reset(); }
    bool IsOpen() const { return file_ != nullptr; }
    const mn::mstring& Path() const { return path_; }

    // The offset: after the last whole record.
    int Append(const T& record)
    {
        return InFile(path_, [&] {
            mn::rwfile& f = File();
            const int64_t offset = WholeEnd(f);
            if (offset > MaxOffset)
                throw mn::io_mexception("File too large: " + mn::PathText(path_), mn::mstring("FixedSizeFile::Append"));
            f.Seek(offset);
            f.Writer() << record;
            return static_cast<int>(offset);
        });
    }

    void Write(int offset, const T& record)
    {
        InFile(path_, [&] {
            mn::rwfile& f = File();
            CheckOffset(f, offset);
            f.Seek(offset);
            f.Writer() << record;
        });
    }

    bool Read(int offset, T& record)
    {
        return InFile(path_, [&] {
            mn::rwfile& f = File();
            CheckOffset(f, offset);
            f.Seek(offset);
            f.Reader() >> record;
            return true;
        });
    }

    // out[i] becomes the record at offsets[i]. The file is read once, in
    // offset order, in blocks that hold records lying close together, so a
    // long list costs a few large reads rather than a seek per record. A
    // bad offset fails the whole read and leaves out as it was.
    void ReadMany(const std::vector<int>& offsets, std::vector<T>& out)
    {
        InFile(path_, [&] {
            mn::rwfile& f = File();
            f.SeekEnd();
            const int64_t size = f.Tell();
            for (int offset : offsets)
                if (!IsRecordOffset(offset, RecordSize(), size))
                    ThrowDamaged();
            std::vector<uint32_t> order(offsets.size());
            std::iota(order.begin(), order.end(), 0u);
            std::sort(order.begin(), order.end(),
                      [&](uint32_t a, uint32_t b) { return offsets[a] < offsets[b]; });
            std::vector<T> fresh(offsets.size());
            std::vector<unsigned char> block;
            int64_t blockStart = 0, blockEnd = 0;
            for (size_t k = 0; k < order.size(); ++k) {
                const int64_t offset = offsets[order[k]];
                if (offset + RecordSize() > blockEnd) {
                    blockStart = offset;
                    blockEnd = BlockEnd(offsets, order, k);
                    block.resize(size_t(blockEnd - blockStart));
                    f.Seek(blockStart);
                    f.Reader().Read(block.data(), block.size());
                }
                fresh[order[k]].Decode(block.data() + (offset - blockStart));
            }
            out.swap(fresh);
        });
    }

    // Where the whole records end: the end of the file less a torn tail.
    int64_t WholeEnd()
    {
        return InFile(path_, [&] { return WholeEnd(File()); });
    }

    void Sync()
    {
        if (file_)
            InFile(path_, [&] { SyncStream(file_->Writer().handle()); });
    }

    static uint32_t RecordSize() { return T::FileSize; }

private:
    mn::rwfile& File()
    {
        if (!file_)
            throw mn::io_mexception("Cannot open file for writing", "FixedSizeFile");
        return *file_;
    }

    static int64_t WholeEnd(mn::rwfile& f)
    {
        f.SeekEnd();
        const int64_t end = f.Tell();
        if (end < 4)
            ThrowDamaged();
        return end - (end - 4) % RecordSize();
    }

    // On a record boundary with the whole record inside the file.
    static void CheckOffset(mn::rwfile& f, int offset)
    {
        f.SeekEnd();
        if (!IsRecordOffset(offset, RecordSize(), f.Tell()))
            ThrowDamaged();
    }

    // The end of the block that starts with the k-th record in offset order:
    // it takes the records after it while they lie within a gap of the
    // block's end and the block stays within BlockBytes.
    static int64_t BlockEnd(const std::vector<int>& offsets, const std::vector<uint32_t>& order, size_t k)
    {
        const int64_t start = offsets[order[k]];
        int64_t end = start + RecordSize();
        for (size_t j = k + 1; j < order.size(); ++j) {
            const int64_t next = offsets[order[j]];
            if (next - end > GapBytes || next + RecordSize() - start > BlockBytes)
                break;
            end = std::max(end, next + int64_t(RecordSize()));
        }
        return end;
    }

    mn::mstring path_;
    std::unique_ptr<mn::rwfile> file_;
};

using ReportsFile = FixedSizeFile<Report, ReportsMagic>;

}  // namespace gm
