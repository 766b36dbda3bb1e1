// The main dictionary: the word list as a minimized letter tree (main.dic).
//
// In memory the tree is a dense table of node rows, row 0 the root. A row has
// L slots (L = letter count), slot j for letter code j + 1; a slot is 32 bits:
//   bit 0      end of word: the path from the root through this slot spells a word
//   bits 1-31  the child row as a signed distance in slots from this row's
//              first slot (0 = no child; the root is never a child)
// A relative reference lets a step go from row to row with one indexed read and
// one add, without the table's base address; the loader keeps N x L below 2^30,
// so every distance fits.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Mbuffer.h"
#include "foundation/Mstring.h"

namespace mn {
class randgen;
class rfile;
}

namespace sc {

// One slot of a node row; a row is a pointer to its first slot.
typedef uint32_t NodeSeg;

class Dictionary;

// A cursor in the word tree: the row reached and the letters stepped from the root.
struct SearchStatus {
    const NodeSeg* row = nullptr;
    uint32_t depth = 0;

    SearchStatus() = default;
    explicit SearchStatus(const Dictionary& dict);
};

// Results of a step: bit 0 the path so far is a word, bit 1 longer words continue.
enum StepResult : unsigned { StepWord = 1, StepPrefix = 2 };

inline const NodeSeg* ChildRow(const NodeSeg* row, NodeSeg slot)
{
    const int32_t distance = static_cast<int32_t>(slot) >> 1;
    return distance != 0 ? row + distance : nullptr;
}

// Steps `letter` (a code 1..L, blank marks removed) from `from` into `to`.
// A dead cursor (no row) yields 0 and leaves `to` untouched.
inline unsigned StepFrom(unsigned letter, const SearchStatus& from, SearchStatus& to)
{
    if (from.row == nullptr)
        return 0;
    const NodeSeg slot = from.row[letter - 1];
    const NodeSeg* child = ChildRow(from.row, slot);
    to.row = child;
    to.depth = from.depth + 1;
    return (slot & 1u) | (child != nullptr ? StepPrefix : 0u);
}

inline unsigned Step(unsigned letter, SearchStatus& status)
{
    return StepFrom(letter, status, status);
}

// Walks a NUL-terminated code string: 0 for the empty string or when a step
// before the last finds no child, else the last step's result.
inline unsigned WalkWord(const char* codes, SearchStatus& status)
{
    unsigned result = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(codes); *p != 0; ++p) {
        if (p != reinterpret_cast<const unsigned char*>(codes) && (result & StepPrefix) == 0)
            return 0;
        result = Step(*p, status);
    }
    return result;
}

inline unsigned WalkWordRecursive(const char* codes, SearchStatus& status)
{
    if (*codes == 0)
        return 0;
    const unsigned result = Step(static_cast<unsigned char>(*codes), status);
    if (codes[1] == 0)
        return result;
    return (result & StepPrefix) != 0 ? WalkWordRecursive(codes + 1, status) : 0;
}

// Receives the words of an enumeration; false stops it.
class WordHandler {
public:
    virtual ~WordHandler() = default;
    virtual bool Handle(int index, const char* word) = 0;
};

class WordQualifier {
public:
    virtual ~WordQualifier() = default;
    virtual bool Accept(const char* word) = 0;
};

// Keeps the (skip + 1)-th word its qualifier accepts (every word when there is
// no qualifier); gives up once the running index reaches the limit.
class GetIndexQualWordHandler : public WordHandler {
public:
    GetIndexQualWordHandler(int limit, int skip, WordQualifier* qualifier)
        : limit(limit), skip(skip), qualifier(qualifier) {}

    bool Handle(int index, const char* word) override;

    int limit;
    int skip;
    WordQualifier* qualifier;
    mn::mstring result;
    bool found = false;
    int accepted = 0;
};

class Dictionary {
public:
    static constexpr uint32_t Magic = 0xA472D78F;
    static constexpr uint32_t FormerMagic = 0x2453DCEF;
    // Longest word, and the depth of the enumeration stacks.
    static constexpr unsigned MaxDepth = 50;

    Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Reads main.dic; a damaged file gives "File '<path>' is corrupted.".
    void Load(const mn::mstring& path);
    // Reads the magic, the alphabet and the tree at the file's position; a
    // damaged tree throws mn::corruptfile_ex. After any failure no tree is held.
    void Read(mn::rfile& f);

    // Binds the alphabet the dictionary must match (null unbinds). A held tree
    // of another alphabet is dropped and "Letter sets dont match" thrown.
    void SetLanguage(const Language* lang);

    // `codes`: NUL-terminated letter codes; a code outside 1..L is never a word.
    bool Contains(const char* codes) const;
    bool Contains(const unsigned char* codes) const { return Contains(reinterpret_cast<const char*>(codes)); }
    // Text in the bound alphabet's characters (the file's alphabet when unbound).
    bool ContainsText(const char* text) const;

    // Hands the words after `start` (all words when null) to the handler in
    // alphabet order; returns how many it handed over.
    int Enumerate(WordHandler& handler, const char* start = nullptr) const;

    // A random word that the qualifier accepts (any word when null), as codes.
    // False only when the dictionary holds no word the qualifier accepts.
    bool GetRandomWord(WordQualifier* qualifier, mn::mstring& out) const;
    bool GetRandomWord(WordQualifier* qualifier, mn::mstring& out, mn::randgen& gen) const;

    uint32_t WordCount() const { return wordCount_; }
    const NodeSeg* Root() const { return root_; }
    // The letters a row of this tree continues with: bit j set when the slot
    // of letter j is not 0. Kept beside the tree for alphabets of fewer than
    // 64 letters (HasRowLetters), so that a search learns them with one read
    // instead of reading the whole row.
    bool HasRowLetters() const { return !rowLetters_.empty(); }
    uint64_t RowLetters(const NodeSeg* row) const
    {
        // Row offsets are multiples of the letter count below 2^30: the
        // multiply-and-shift divides them exactly.
        return rowLetters_[(uint64_t(row - root_) * rowDivisor_) >> rowShift_];
    }
    uint32_t NodeCount() const { return nodeCount_; }
    // The alphabet read from the file.
    const Language& GetLanguage() const { return lang_; }
    const Language* BoundLanguage() const { return bound_; }

    void Clear();
    // Exchanges the whole content (tree, alphabets, counts) with other, so
    // that a dictionary loaded aside can take the place of this one while
    // pointers to this object stay valid.
    void Swap(Dictionary& other) noexcept;

private:
    void ReadTree(mn::rfile& f);
    void RelocateChildren();
    void CheckDepth() const;
    bool CheckDepthInNodeOrder() const;
    void CheckDepthByWalk() const;
    void MakeRowLetters();

    Language lang_;
    mn::mbuffer table_;
    const NodeSeg* root_;
    const Language* bound_;
    uint32_t wordCount_;
    uint32_t nodeCount_;
    std::vector<uint64_t> rowLetters_;  // by row number
    uint64_t rowDivisor_ = 0;           // ceil(2^rowShift_ / letters)
    unsigned rowShift_ = 0;
};

inline SearchStatus::SearchStatus(const Dictionary& dict) : row(dict.Root()), depth(0) {}

} // namespace sc
