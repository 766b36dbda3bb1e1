/*
 * Implements loading and saving of the repository files. Each map-file owner reads a whole file
 * into a fresh object, swaps it in on success, and writes the whole file back through RewriteFile.
 * A changed flag says whether a save is owed, and destructors save quietly. HeaderIndex also
 * repairs on load by dropping repeated pids and cut headers, while SetAsideDamage clears offsets
 * and login ids that the group's other files cannot back, each noted as a damage line. The free
 * helpers add a file's path to exception texts, check a data file's magic and sync streams to
 * disk.
 */
#include "repository/Gamefiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "dictionary/Lang.h"
#include "foundation/Conv.h"
#include "foundation/Cp1250.h"
#include "foundation/Misc.h"

namespace gm {

void CreateMapFile(const mn::mstring& path, uint32_t magic)
{
    // The body of an empty map file is a zero count.
    RewriteFile(path, magic, [](mn::wfile& f) { mn::WriteU32(f, 0); });
}

void CreateDataFile(const mn::mstring& path, uint32_t magic)
{
    RewriteFile(path, magic, [](mn::wfile&) {});
}

namespace {

mn::mstring WithText(const mn::mstring& message, const mn::mstring& context)
{
    // A text that already holds the context is kept as it is, so nested InFile calls name the file
    // once.
    return message.find(context) == mn::mstring::npos ? message + context : message;
}

}  // namespace

void RethrowWithContext(const mn::mstring& context)
{
    try {
        // The exception being handled is rethrown to be sorted by kind; io_mexception is handled
        // first so it is rebuilt as one, and any other kind goes on unchanged.
        throw;
    } catch (const mn::io_mexception& e) {
        throw mn::io_mexception(WithText(e.msg(), context), e.where());
    } catch (const mn::mexception& e) {
        throw mn::mexception(WithText(e.msg(), context), e.where());
    }
}

void CheckDataMagic(mn::rfile& f, uint32_t magic)
{
    // The length is measured here, not taken from the reader's cache: a data
    // file open for writing too grows after it was opened.
    f.Seek(0, 2);
    const int64_t size = f.Tell();
    f.Seek(0, 0);
    // A file shorter than the magic fails with the wrong-magic text rather than a read error.
    if (size < 4)
        throw mn::mexception(sc::WrongMagicMessage);
    CheckMagic(f, magic);
}

mn::mstring DamageNote(const mn::mstring& path, const mn::mstring& what)
{
    return "Uszkodzony plik " + mn::PathText(path) + ": " + what;
}

mn::mstring UnknownLoginText(int id, const mn::mstring& stringsPath)
{
    return "login " + mn::Conv<int>::ToString(id) + " spoza pliku " + mn::PathText(stringsPath) +
           "; login pomini\xEAty";
}

void SyncStream(FILE* stream)
{
    if (!stream)
        return;
    // fflush moves the C library's buffer to the system first; fsync then asks for it on disk, and
    // either failing throws.
    if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0)
        throw mn::io_mexception("Write Error", "SyncStream");
}

int64_t FileLength(const mn::mstring& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return st.st_size;
}

namespace {

// Runs a save from a destructor: a failure there has nowhere to go, and the
// changes stay in the file they were last saved to.
template <class F>
void QuietSave(F save) noexcept
{
    try {
        save();
    } catch (...) {
    }
}

}  // namespace

// ---- StringMap ----

StringMap::~StringMap()
{
    if (dirty_)
        QuietSave([this] { Save(); });
}

void StringMap::Load(const mn::mstring& path)
{
    // Unsaved changes go to the old path first; if that save throws, nothing is loaded.
    if (dirty_)
        Save();
    StringMap fresh;
    ReadMapFile(path, StringsMagic, [&](mn::rfile& f) {
        const uint32_t n = mn::ReadU32(f);
        // The count is checked against the bytes left before resize, so a huge count from a
        // damaged file fails without the allocation.
        f.CheckLeft(uint64_t(n) * mn::serializer<mn::mstring>::min_size);
        fresh.names_.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            f >> fresh.names_[i];
            // emplace keeps the first id of a repeated name, while names_ keeps every position.
            fresh.ids_.emplace(fresh.names_[i], static_cast<int>(i));
        }
    });
    fresh.path_ = path;
    // dirty_ is false here, so fresh, now holding the old content, saves nothing when destroyed.
    swap(fresh);
}

void StringMap::Save()
{
    // An object never loaded has no file to write, and stays changed.
    if (path_.empty())
        return;
    RewriteFile(path_, StringsMagic, [&](mn::wfile& f) {
        mn::WriteU32(f, static_cast<uint32_t>(names_.size()));
        for (const mn::mstring& name : names_)
            f << name;
    });
    // Cleared only after RewriteFile returned, so a failed save leaves the changes owed.
    dirty_ = false;
}

void StringMap::swap(StringMap& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    names_.swap(other.names_);
    ids_.swap(other.ids_);
}

int StringMap::GetId(const mn::mstring& text)
{
    auto found = ids_.find(text);
    if (found != ids_.end())
        return found->second;
    // Ids are positions, so the next id is the current size.
    const int id = static_cast<int>(names_.size());
    names_.push_back(text);
    ids_.emplace(text, id);
    dirty_ = true;
    return id;
}

int StringMap::Find(const mn::mstring& text) const
{
    auto found = ids_.find(text);
    return found == ids_.end() ? -1 : found->second;
}

const mn::mstring& StringMap::GetName(int id) const
{
    if (id < 0 || static_cast<size_t>(id) >= names_.size())
        throw mn::mexception("Index not found in the map");
    return names_[static_cast<size_t>(id)];
}

// ---- RulesMap ----

RulesMap::~RulesMap()
{
    if (dirty_)
        QuietSave([this] { Save(); });
}

void RulesMap::Load(const mn::mstring& path)
{
    if (dirty_)
        Save();
    RulesMap fresh;
    ReadMapFile(path, RulesMagic, [&](mn::rfile& f) {
        const uint32_t n = mn::ReadU32(f);
        f.CheckLeft(uint64_t(n) * RulesEntry::min_file_size);
        fresh.entries_.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            f >> fresh.entries_[i];
    });
    fresh.path_ = path;
    swap(fresh);
}

void RulesMap::Save()
{
    if (path_.empty())
        return;
    RewriteFile(path_, RulesMagic, [&](mn::wfile& f) {
        mn::WriteU32(f, entries_.size());
        for (const RulesEntry& e : entries_)
            f << e;
    });
    dirty_ = false;
}

void RulesMap::swap(RulesMap& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    entries_.swap(other.entries_);
}

// ---- CountsFile ----

CountsFile::~CountsFile()
{
    if (dirty_)
        QuietSave([this] { Save(); });
}

void CountsFile::Load(const mn::mstring& path)
{
    if (dirty_)
        Save();
    CountsFile fresh;
    mn::mvector<IntPair> pairs;
    ReadMapFile(path, CountsMagic, [&](mn::rfile& f) { ReadPlainVector(f, pairs); });
    for (const IntPair& p : pairs)
        fresh.counts_[p.first] = p.second;
    fresh.path_ = path;
    swap(fresh);
}

void CountsFile::Save()
{
    if (path_.empty())
        return;
    mn::mvector<IntPair> pairs;
    pairs.reserve(static_cast<uint32_t>(counts_.size()));
    // std::map iterates in ascending key order, which gives the ascending file order.
    for (const auto& [id, count] : counts_)
        pairs.push_back(IntPair(id, count));
    RewriteFile(path_, CountsMagic, [&](mn::wfile& f) { WritePlainVector(f, pairs); });
    dirty_ = false;
}

void CountsFile::swap(CountsFile& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    counts_.swap(other.counts_);
}

void CountsFile::Clear(const mn::mstring& path)
{
    CountsFile fresh;
    // The old content moves into fresh, whose destructor saves it to its old path when it was
    // changed; the new empty object is unchanged, so it writes nothing until a Set.
    fresh.path_ = path;
    swap(fresh);
}

int CountsFile::Get(int loginId) const
{
    auto found = counts_.find(loginId);
    return found == counts_.end() ? 0 : found->second;
}

int CountsFile::Set(int loginId, int count)
{
    // operator[] creates a zero slot for a new login, which is the previous count returned; the
    // flag is set even for an equal count.
    int& slot = counts_[loginId];
    const int previous = slot;
    slot = count;
    dirty_ = true;
    return previous;
}

// ---- HeaderIndex ----

HeaderIndex::~HeaderIndex()
{
    if (dirty_)
        QuietSave([this] { Save(); });
}

namespace {

mn::mstring Number(int v)
{
    return mn::Conv<int>::ToString(v);
}

mn::mstring GameText(const Header& h)
{
    return "gra " + Number(h.pid);
}

}  // namespace

void HeaderIndex::Load(const mn::mstring& path)
{
    if (dirty_)
        Save();
    HeaderIndex fresh;
    mn::mvector<Header>& headers = fresh.headers_;
    uint32_t listed = 0;
    ReadMapFile(path, HeadersMagic, [&](mn::rfile& f) {
        listed = mn::ReadU32(f);
        // Only whole headers are read: the count decides nothing beyond the
        // bytes that are there.
        const uint32_t whole =
            static_cast<uint32_t>(std::min<int64_t>(listed, f.BytesLeft() / int64_t(Header::FileSize)));
        // The division rounds down: with 10 listed and bytes for 3.5 headers, 3 are read.
        headers.resize(whole);
        mn::detail::ReadPlainBlock(f, headers.begin(), whole);
    });
    if (headers.size() < listed)
        fresh.damage_.push_back(DamageNote(
            path, mn::format("plik urwany po %u z %u nag\xB3\xF3wk\xF3w; brakuj\xB9" "ce gry zostan\xB9 pobrane "
                             "przy nast\xEApnym pobieraniu",
                             unsigned(headers.size()), unsigned(listed))));
    // The headers are read in place; a repeat, if any, is merged into the
    // first and the headers after it move up.
    fresh.positions_.reserve(headers.size());
    uint32_t kept = 0;
    for (uint32_t i = 0; i < headers.size(); ++i) {
        const Header& h = headers[i];
        // emplace returns the existing entry for a repeated pid, whose position is where its first
        // header now sits.
        const auto [at, first] = fresh.positions_.emplace(h.pid, kept);
        if (first) {
            // Kept headers are compacted toward the front; kept never exceeds i, so no unread
            // header is overwritten.
            if (kept != i)
                headers[kept] = h;
            ++kept;
            continue;
        }
        Header& earlier = headers[at->second];
        // A negative offset means none, so the first header takes the repeat's record or report
        // only in place of its own missing one.
        if (earlier.savOffset < 0 && h.savOffset >= 0)
            earlier.savOffset = h.savOffset;
        if (earlier.anaOffset < 0 && h.anaOffset >= 0)
            earlier.anaOffset = h.anaOffset;
        fresh.damage_.push_back(
            DamageNote(path, GameText(h) + " powt\xF3rzona; zostaje pierwszy nag\xB3\xF3wek"));
    }
    headers.resize(kept);
    fresh.path_ = path;
    swap(fresh);
}

void HeaderIndex::Save()
{
    if (path_.empty())
        return;
    RewriteFile(path_, HeadersMagic, [&](mn::wfile& f) { WritePlainVector(f, headers_); });
    dirty_ = false;
}

void HeaderIndex::swap(HeaderIndex& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    headers_.swap(other.headers_);
    positions_.swap(other.positions_);
    damage_.swap(other.damage_);
}

int HeaderIndex::Add(const Header& header)
{
    // A repeated pid is refused so positions_ keeps one position per pid.
    if (Contains(header.pid))
        return -1;
    const uint32_t position = headers_.size();
    headers_.push_back(header);
    positions_.emplace(header.pid, position);
    dirty_ = true;
    return static_cast<int>(position);
}

const Header& HeaderIndex::Get(uint32_t i) const
{
    if (i >= headers_.size())
        throw mn::mexception("Invalid header index");
    return headers_[i];
}

void HeaderIndex::Replace(uint32_t i, const Header& header)
{
    // The pid must match, since positions_ maps it to this slot and is not updated here.
    if (i >= headers_.size() || headers_[i].pid != header.pid)
        throw mn::mexception("Invalid header index");
    headers_[i] = header;
    dirty_ = true;
}

uint32_t HeaderIndex::IndexOf(int pid) const
{
    auto found = positions_.find(pid);
    if (found == positions_.end())
        throw mn::mexception("Invalid gid");
    return found->second;
}

void HeaderIndex::SetSave(int pid, int offset)
{
    // IndexOf throws for an unknown pid before anything is changed.
    headers_[IndexOf(pid)].savOffset = offset;
    dirty_ = true;
}

void HeaderIndex::SetReport(int pid, int offset)
{
    headers_[IndexOf(pid)].anaOffset = offset;
    dirty_ = true;
}

void HeaderIndex::SetAsideRecord(uint32_t i)
{
    if (i >= headers_.size())
        throw mn::mexception("Invalid header index");
    // The changed flag is left alone, so the file keeps the offset unless the index is saved for
    // another reason.
    headers_[i].savOffset = -1;
}

uint32_t HeaderIndex::SetAsideReports()
{
    uint32_t dropped = 0;
    for (Header& h : headers_) {
        // Only headers that had a report count as dropped; all are cleared regardless.
        if (h.anaOffset != -1)
            ++dropped;
        h.anaOffset = -1;
    }
    // Their file is gone: the next save writes the index without them, so
    // that the next opening does not find them outside the new file.
    if (dropped > 0)
        dirty_ = true;
    return dropped;
}

void HeaderIndex::SetAsideDamage(const GroupData& data)
{
    // -1 is the unknown-login mark; comparing against loginCount as int64_t keeps a negative id
    // from turning into a large unsigned value.
    const auto unknownLogin = [&](int32_t id) { return id < -1 || id >= int64_t(data.loginCount); };
    // Only the record's start is tested against the .sav length, between the magic and the end.
    const auto recordOffset = [&](int32_t offset) { return offset >= 4 && offset < data.savSize; };
    for (Header& h : headers_) {
        // Most headers are sound: one test passes them.
        if ((h.savOffset == -1 || recordOffset(h.savOffset)) &&
            (h.anaOffset == -1 || IsRecordOffset(h.anaOffset, data.reportSize, data.anaSize)) &&
            !unknownLogin(h.player1) && !unknownLogin(h.player2) && (h.userIndex == 0 || h.userIndex == 1))
            continue;
        if (h.savOffset != -1 && !recordOffset(h.savOffset)) {
            damage_.push_back(DamageNote(path_, GameText(h) + " wskazuje zapis poza plikiem " +
                                                    mn::PathText(data.savPath) + "; gra zostaje bez zapisu"));
            h.savOffset = -1;
        }
        if (h.anaOffset != -1 && !IsRecordOffset(h.anaOffset, data.reportSize, data.anaSize)) {
            damage_.push_back(DamageNote(path_, GameText(h) + " wskazuje raport poza plikiem " +
                                                    mn::PathText(data.anaPath) + "; gra zostaje bez raportu"));
            h.anaOffset = -1;
        }
        for (int32_t* id : {&h.player1, &h.player2}) {
            if (!unknownLogin(*id))
                continue;
            // The note names the bad id before it is replaced by -1.
            damage_.push_back(DamageNote(path_, GameText(h) + " ma " + UnknownLoginText(*id, data.stringsPath)));
            *id = -1;
        }
        // The seat is only noted, not changed.
        if (h.userIndex != 0 && h.userIndex != 1)
            damage_.push_back(DamageNote(path_, GameText(h) + " ma niew\xB3" "a\x9C" "ciwe miejsce " +
                                                    Number(h.userIndex) + "; analiza j\xB9 pominie"));
    }
}

}  // namespace gm
