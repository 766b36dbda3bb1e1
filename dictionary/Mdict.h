// The meanings dictionary (mean.dic): for a word form, the base entries it
// belongs to, how it relates to each, and the entry's meaning, class and flag.
// The file is made outside the program; this is its reader.
//
// mean.dic (little-endian; string tables in their foundation/Strfile.h forms):
//   u32            magic 0x86862345
//   strfile_buf    relation names: string c names relation code c (c >= 2)
//   strfile_buf    class texts
//   u32 N, N x 4   entry information, one record per base entry:
//                    byte 0  index into the class texts
//                    byte 2  flags: bit 0 clear "nie"; set "tak", or the
//                            longer yes of an optional inflection when 3
//                    bytes 1 and 3 unused
//   strfile_off    meanings: base entry e has string e + 1
//   strfile_buf    words: every word form, sorted by bytes; word e is also the
//                  headword of base entry e
//   strfile_off    word entries: string i is the packed block (prefix 4) of
//                  word i's entry records, sorted by text; a record's prefix
//                  is a u32 whose low 24 bits are the base entry and whose high
//                  8 bits the relation code
// The word-entry table holds one string more than the words table: a lookup
// reads the blocks of its word range and the block after it in one read.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "foundation/Strfile.h"

namespace sc {

// One entry record of a word form.
struct WordEntry {
    uint32_t index = 0; // base entry, 24 significant bits
    uint32_t code = 0;  // relation code 0..255
    mn::mstring text;
};

// One description of a word form, as the windows print it.
struct WordDesc {
    mn::mstring word;     // the word looked up
    mn::mstring headword; // the base entry's word
    mn::mstring relation;
    mn::mstring meaning;
    mn::mstring wordClass;
    mn::mstring flag;     // "tak", "nie" or the longer yes
};

typedef mn::array<WordDesc> WordDescList;

class MeanDict {
public:
    static constexpr uint32_t Magic = 0x86862345;

    MeanDict();
    ~MeanDict();
    MeanDict(const MeanDict&) = delete;
    MeanDict& operator=(const MeanDict&) = delete;

    // Reads the tables; the two offset tables keep handles of their own on the
    // file. A foreign magic gives the wrong-magic message, damaged tables
    // "File '<path>' is corrupted."; a failed load leaves the dictionary empty.
    void Load(const mn::mstring& path);
    void Clear();
    // Exchanges the whole content with other, so that a dictionary loaded
    // aside can take the place of this one.
    void Swap(MeanDict& other) noexcept { tables_.swap(other.tables_); }

    // The descriptions of `word` (code page 1250 text) into `out`. False only
    // when the dictionary holds no words; true with `out` empty when the word
    // is unknown. Damaged entry data throws mn::corruptfile_ex; an index past
    // an offset table mn::outofrange_ex "strfile_off". The texts are read with
    // positioned reads on the tables' own handles, so lookups never disturb
    // one another's file positions.
    bool Lookup(const char* word, WordDescList& out) const;

    uint32_t WordCount() const { return tables_ != nullptr ? tables_->words.size() : 0; }

private:
    // The tables in file order; held together so that a load either replaces
    // all of them or leaves none.
    struct Tables {
        mn::strfile_buf relations;
        mn::strfile_buf classes;
        mn::array<uint32_t> info; // the 4-byte records read as little-endian u32
        mn::strfile_off meanings;
        mn::strfile_buf words;
        mn::strfile_off entries;
    };
    // Words [lo, hi) equal to the looked-up text.
    struct WordRange {
        uint32_t lo;
        uint32_t hi;
    };

    static void ReadTables(mn::rfile& f, Tables& t);
    WordRange FindWord(const char* word) const;
    void ReadEntries(const WordRange& range, const char* word, mn::array<WordEntry>& entries) const;
    void CheckEntry(const WordEntry& entry) const;
    void Describe(const char* word, const WordEntry& entry, WordDesc& desc) const;

    std::unique_ptr<Tables> tables_;
};

} // namespace sc
