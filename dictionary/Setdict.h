// The sets dictionary (7set.dic): can a multiset of letters be completed to a
// word of the set length k (the rack size)?
//
// Its "words" are letter multisets written in ascending code order: for every
// k-letter word of the word list, each distinct sub-multiset of 1 to k of its
// letters. A multiset is therefore found exactly when some k-letter word holds
// all its letters with their multiplicity. The strings live in an ordinary
// main-dictionary tree, so a lookup costs one indexed read per letter.
//
// 7set.dic, little-endian:
//   u32  magic 0x345AA544
//   u32  set length k
//   ...  a complete main.dic image (magic, language block, word count, nodes);
//        its word count is the number of distinct multisets stored
#pragma once

#include <cstdint>

#include "dictionary/Dict.h"
#include "foundation/Mstring.h"

namespace mn {
class rfile;
}

namespace sc {

class SetDictionary {
public:
    static constexpr uint32_t Magic = 0x345AA544;
    static constexpr uint32_t FormerMagic = 0x34566544;

    SetDictionary() = default;
    SetDictionary(const SetDictionary&) = delete;
    SetDictionary& operator=(const SetDictionary&) = delete;

    // Reads 7set.dic. The outdated and the foreign magic give their messages,
    // a damaged file "File '<path>' is corrupted."; a failed load leaves the
    // dictionary empty. The file's alphabet is not compared with the rules'.
    void Load(const mn::mstring& path);
    // The same at the file's position; a damaged file throws mn::corruptfile_ex.
    void Read(mn::rfile& f);
    void Clear();
    // Exchanges the whole content with other (see Dictionary::Swap).
    void Swap(SetDictionary& other) noexcept;

    // The set length k; 0 when nothing is loaded.
    uint32_t Length() const { return length_; }

    // `sortedCodes`: NUL-terminated letter codes in ascending order, without
    // blank marks. True when some word of the set length holds them all.
    // Unsorted input or a code outside the file's alphabet answers false.
    bool Contains(const char* sortedCodes) const { return tree_.Contains(sortedCodes); }
    bool Contains(const unsigned char* sortedCodes) const { return tree_.Contains(sortedCodes); }

    // The multiset tree, for walks letter by letter (sc::SearchStatus, sc::Step).
    const Dictionary& Tree() const { return tree_; }

private:
    uint32_t length_ = 0;
    Dictionary tree_;
};

} // namespace sc
