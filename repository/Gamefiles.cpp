#include "repository/Gamefiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace gm {

void CreateMapFile(const mn::mstring& path, uint32_t magic)
{
    mn::wfile f;
    f.Create(path.c_str());
    mn::WriteU32(f, magic);
    mn::WriteU32(f, 0);
    f.Close();
}

void CreateDataFile(const mn::mstring& path, uint32_t magic)
{
    mn::wfile f;
    f.Create(path.c_str());
    mn::WriteU32(f, magic);
    f.Close();
}

void SyncStream(FILE* stream)
{
    if (!stream)
        return;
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

// Opens a map file for reading and checks its magic.
void OpenMapFile(mn::rfile& f, const mn::mstring& path, uint32_t magic)
{
    f.Open(path.c_str());
    CheckMagic(f, magic);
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
    if (dirty_)
        Save();
    StringMap fresh;
    mn::rfile f;
    OpenMapFile(f, path, StringsMagic);
    const uint32_t n = mn::ReadU32(f);
    f.CheckLeft(uint64_t(n) * 4);
    fresh.names_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        f >> fresh.names_[i];
        fresh.ids_.emplace(fresh.names_[i], static_cast<int>(i));
    }
    fresh.path_ = path;
    swap(fresh);
}

void StringMap::Save()
{
    if (path_.empty())
        return;
    mn::wfile f;
    f.Create(path_.c_str());
    mn::WriteU32(f, StringsMagic);
    mn::WriteU32(f, static_cast<uint32_t>(names_.size()));
    for (const mn::mstring& name : names_)
        f << name;
    f.Close();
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
    mn::rfile f;
    OpenMapFile(f, path, RulesMagic);
    const uint32_t n = mn::ReadU32(f);
    f.CheckLeft(uint64_t(n) * RulesEntry::min_file_size);
    fresh.entries_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        f >> fresh.entries_[i];
    fresh.path_ = path;
    swap(fresh);
}

void RulesMap::Save()
{
    if (path_.empty())
        return;
    mn::wfile f;
    f.Create(path_.c_str());
    mn::WriteU32(f, RulesMagic);
    mn::WriteU32(f, entries_.size());
    for (const RulesEntry& e : entries_)
        f << e;
    f.Close();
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
    mn::rfile f;
    OpenMapFile(f, path, CountsMagic);
    mn::mvector<IntPair> pairs;
    ReadPlainVector(f, pairs);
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
    for (const auto& [id, count] : counts_)
        pairs.push_back(IntPair(id, count));
    mn::wfile f;
    f.Create(path_.c_str());
    mn::WriteU32(f, CountsMagic);
    WritePlainVector(f, pairs);
    f.Close();
    dirty_ = false;
}

void CountsFile::swap(CountsFile& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    counts_.swap(other.counts_);
}

int CountsFile::Get(int loginId) const
{
    auto found = counts_.find(loginId);
    return found == counts_.end() ? 0 : found->second;
}

int CountsFile::Set(int loginId, int count)
{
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

void HeaderIndex::Load(const mn::mstring& path)
{
    if (dirty_)
        Save();
    HeaderIndex fresh;
    mn::rfile f;
    OpenMapFile(f, path, HeadersMagic);
    ReadPlainVector(f, fresh.headers_);
    fresh.positions_.reserve(fresh.headers_.size());
    for (uint32_t i = 0; i < fresh.headers_.size(); ++i) {
        const Header& h = fresh.headers_[i];
        if ((h.userIndex != 0 && h.userIndex != 1) || h.savOffset < -1 || h.anaOffset < -1 ||
            (h.anaOffset >= 0 && h.savOffset < 0))
            ThrowDamaged();
        fresh.positions_.emplace(h.pid, i);
    }
    fresh.path_ = path;
    swap(fresh);
}

void HeaderIndex::Save()
{
    if (path_.empty())
        return;
    mn::wfile f;
    f.Create(path_.c_str());
    mn::WriteU32(f, HeadersMagic);
    WritePlainVector(f, headers_);
    f.Close();
    dirty_ = false;
}

void HeaderIndex::swap(HeaderIndex& other) noexcept
{
    path_.swap(other.path_);
    std::swap(dirty_, other.dirty_);
    headers_.swap(other.headers_);
    positions_.swap(other.positions_);
}

int HeaderIndex::Add(const Header& header)
{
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
    headers_[IndexOf(pid)].savOffset = offset;
    dirty_ = true;
}

void HeaderIndex::SetReport(int pid, int offset)
{
    headers_[IndexOf(pid)].anaOffset = offset;
    dirty_ = true;
}

void HeaderIndex::CheckOffsets(int64_t savSize, int64_t anaSize, uint32_t reportSize) const
{
    for (const Header& h : headers_) {
        if (h.savOffset >= 0 && (h.savOffset < 4 || h.savOffset >= savSize))
            ThrowDamaged();
        if (h.anaOffset >= 0 && !IsRecordOffset(h.anaOffset, reportSize, anaSize))
            ThrowDamaged();
    }
}

}  // namespace gm
