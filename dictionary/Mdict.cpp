#include "dictionary/Mdict.h"

#include <cstring>

#include "dictionary/BinaryIo.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"

namespace sc {

namespace {

// Relation codes 0 and 1 have fixed names; the file names the others.
const char RelationBase[] = "has\xB3o podst.";
const char RelationPartOfBase[] = "cz\xEA\x9C\xE6 has\xB3" "a podst.";

const char FlagNo[] = "nie";
const char FlagYes[] = "tak";
const char FlagYesUninflected[] = "tak; mo\xBFliwa te\xBF nieodm.";

// An entry record: a 4-byte prefix before the text, low 24 bits the base
// entry, high 8 bits the relation code.
const uint32_t EntryPrefix = 4;
const uint32_t EntryIndexMask = 0xFFFFFF;

inline uint32_t InfoClass(uint32_t info) { return info & 0xFF; }
inline uint32_t InfoFlags(uint32_t info) { return (info >> 16) & 0xFF; }

const char* FlagText(uint32_t flags)
{
    if ((flags & 1u) == 0)
        return FlagNo;
    return flags == 3 ? FlagYesUninflected : FlagYes;
}

inline int Compare(const char* a, const char* b) { return std::strcmp(a, b); }

// The first of `n` sorted items that does not compare below `key` (upper:
// above it); `at(i)` gives item i's text.
template <class At>
uint32_t Bound(uint32_t n, const char* key, bool upper, At at)
{
    uint32_t lo = 0;
    while (n > 0) {
        const uint32_t half = n / 2;
        const int c = Compare(at(lo + half), key);
        if (c < 0 || (upper && c == 0)) {
            lo += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return lo;
}

void ReadInfo(mn::rfile& f, mn::array<uint32_t>& info)
{
    const uint32_t count = bin::ReadCheckedU32(f);
    bin::RequireBytes(f, 4ull * count);
    mn::mbuffer bytes(4 * count);
    f.Read(bytes.data(), bytes.size());
    info.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        info[i] = bin::DecodeU32(bytes.data() + 4ull * i);
}

} // namespace

MeanDict::MeanDict() = default;
MeanDict::~MeanDict() = default;

void MeanDict::Clear()
{
    tables_.reset();
}

void MeanDict::Load(const mn::mstring& path)
{
    Clear();
    auto tables = std::make_unique<Tables>();
    bin::ReadReportingDamage(path, [&tables](mn::rfile& f) { ReadTables(f, *tables); });
    tables_ = std::move(tables);
}

void MeanDict::ReadTables(mn::rfile& f, Tables& t)
{
    if (mn::ReadU32(f) != Magic)
        throw mn::mexception(WrongMagicMessage);
    t.relations.Read(f);
    t.classes.Read(f);
    ReadInfo(f, t.info);
    t.meanings.Read(f);
    t.words.Read(f);
    t.entries.Read(f);
}

bool MeanDict::Lookup(const char* word, WordDescList& out) const
{
    out.clear();
    if (WordCount() == 0)
        return false;
    mn::array<WordEntry> entries;
    ReadEntries(FindWord(word), word, entries);
    for (const WordEntry& entry : entries)
        CheckEntry(entry);
    WordDescList descs(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        Describe(word, entries[i], descs[i]);
    out = std::move(descs);
    return true;
}

MeanDict::WordRange MeanDict::FindWord(const char* word) const
{
    const mn::strfile_buf& words = tables_->words;
    auto at = [&](uint32_t i) { return words[i]; };
    return WordRange{Bound(words.size(), word, false, at), Bound(words.size(), word, true, at)};
}

// Reads the entry blocks of words lo..hi in one read (the block of hi, the
// word after the range, comes along and is filtered out by its texts) and
// keeps the records whose text is the word.
void MeanDict::ReadEntries(const WordRange& range, const char* word, mn::array<WordEntry>& entries) const
{
    mn::mbuffer block;
    tables_->entries.GetRange(range.lo, range.hi, block);
    const uint32_t count = mn::CountPackedRecords(block.data(), block.size(), EntryPrefix);
    mn::array<const char*> records;
    mn::ParsePackedBlock(block.data(), block.size(), EntryPrefix, count, records);

    auto at = [&](uint32_t i) { return records[i]; };
    const uint32_t first = Bound(count, word, false, at);
    const uint32_t last = Bound(count, word, true, at);
    entries.resize(last - first);
    for (uint32_t i = first; i < last; ++i) {
        const uint32_t prefix =
            bin::DecodeU32(reinterpret_cast<const unsigned char*>(records[i]) - EntryPrefix);
        WordEntry& entry = entries[i - first];
        entry.index = prefix & EntryIndexMask;
        entry.code = prefix >> 24;
        entry.text = records[i];
    }
}

// A record naming a base entry, relation or class the tables do not hold is
// damaged data, never an index to follow.
void MeanDict::CheckEntry(const WordEntry& entry) const
{
    const Tables& t = *tables_;
    if (entry.index >= t.words.size() || entry.index >= t.info.size())
        throw mn::corruptfile_ex();
    if (entry.code >= 2 && entry.code >= t.relations.size())
        throw mn::corruptfile_ex();
    if (InfoClass(t.info[entry.index]) >= t.classes.size())
        throw mn::corruptfile_ex();
}

void MeanDict::Describe(const char* word, const WordEntry& entry, WordDesc& desc) const
{
    const Tables& t = *tables_;
    const uint32_t info = t.info[entry.index];
    desc.word = word;
    desc.headword = t.words[entry.index];
    if (entry.code == 0)
        desc.relation = RelationBase;
    else if (entry.code == 1)
        desc.relation = RelationPartOfBase;
    else
        desc.relation = t.relations[entry.code];
    t.meanings.Get(entry.index + 1, desc.meaning);
    desc.wordClass = t.classes[InfoClass(info)];
    desc.flag = FlagText(InfoFlags(info));
}

} // namespace sc
