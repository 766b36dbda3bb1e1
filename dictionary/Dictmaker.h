// Building the dictionary files from a word list.
//
// The word list is read into one buffer and converted to letter codes in place;
// a letter tree over the codes is minimized by interning identical node rows
// (a hash of the row, fixed buckets with overflow chains), which turns the tree
// into a directed graph whose rows are written to main.dic.
//
// Node rows here hold L slots of 32 bits: bit 0 the end-of-word flag, the
// other bits the child. In a FullWordTree the child is the child row's index
// in the tree; in a NodeMap it is the child's node number, so that a slot is
// (node number x 2) + end flag, the form main.dic stores.
#pragma once

#include <cstdint>

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Logger.h"
#include "foundation/Mbuffer.h"
#include "foundation/Mstring.h"
#include "foundation/Mvector.h"
#include "foundation/Pools.h"

namespace mn {
class wfile;
}

// A plain (unminimized) letter tree of code strings.
class FullWordTree {
public:
    explicit FullWordTree(unsigned letters);

    // Adds a NUL-terminated string of codes 1..L, at most
    // DictMaker::MaxWordLength of them (any other string is left out).
    void Add(const char* codes);

    unsigned LetterCount() const { return letters_; }
    // Row 0 is the root; null until the first string is added.
    const uint32_t* Root() const { return rows_.size() != 0 ? rows_[0] : nullptr; }
    const uint32_t* Row(uint32_t index) const { return rows_[index]; }

private:
    uint32_t* NewRow();

    unsigned letters_;
    mn::mrepf pool_;
    mn::mvector<uint32_t*> rows_;
};

// The minimized graph: node 0 is the root, every other node a distinct row.
class NodeMap {
public:
    static constexpr unsigned BucketCount = 100000;

    // A hash table entry: node 0 never enters the table, so 0 marks an empty
    // bucket; `next` indexes the overflow vector, whose entry 0 ends a chain.
    struct IndexNode {
        int node;
        int next;
    };

    explicit NodeMap(unsigned letters);

    void Reset();
    // Words sorted strictly ascending (byte-wise on the codes); words that are
    // not 1..MaxWordLength letters 1..L are left out of the graph.
    void Build(const mn::array<const char*>& words);
    void Minimize(const FullWordTree& tree);
    int Intern(const uint32_t* row);
    uint32_t Hash(const uint32_t* row) const;
    // Word count, then (when words exist) node count, slot bitmap and packed slots.
    void Save(mn::wfile& f) const;

    unsigned LetterCount() const { return letters_; }
    uint32_t NodeCount() const { return nodes_.size(); }
    uint32_t WordCount() const { return wordCount_; }
    const uint32_t* Node(uint32_t number) const { return nodes_[number]; }

    static uint32_t ChildOf(uint32_t slot) { return slot & ~1u; }
    static bool IsWordEnd(uint32_t slot) { return (slot & 1u) != 0; }

private:
    class PathRows;
    int Intern(const uint32_t* row, uint32_t hash);
    void FinishPath(PathRows& path, const unsigned char* word, unsigned length, unsigned keep);

    unsigned letters_;
    mn::mrepf pool_;
    mn::mvector<uint32_t*> nodes_;
    mn::array<IndexNode> buckets_;
    mn::mvector<IndexNode> overflow_;
    uint32_t wordCount_;
};

class DictMaker {
public:
    static constexpr unsigned MaxWordLength = 50;

    explicit DictMaker(ut::Logger* logger = nullptr) : logger_(logger) {}

    // Reads a word list into `text` as NUL-terminated code strings and points
    // `words` at them in file order. Tokens with a character outside the
    // alphabet or longer than MaxWordLength are dropped; the kept words must be
    // strictly ascending ("Order violated at index " + i otherwise).
    void LoadWordList(const sc::Language& lang, const mn::mstring& path, mn::mbuffer& text,
                      mn::array<const char*>& words);

    // Builds main.dic; a failed build keeps the old file at `outPath`.
    void BuildMainDictionary(const sc::Language& lang, const mn::mstring& wordListPath, const mn::mstring& outPath,
                             mn::ProgressCallback progress);
    // Builds 7set.dic from the words of `setLength` letters (Setdictmaker.cpp);
    // a failed build keeps the old file at `outPath`.
    void BuildSetsDictionary(const sc::Language& lang, const mn::mstring& wordListPath, unsigned setLength,
                             const mn::mstring& outPath, mn::ProgressCallback progress);

private:
    static void WriteMainImage(mn::wfile& f, const sc::Language& lang, const NodeMap& map);
    static void Report(mn::ProgressCallback progress, const char* title, unsigned char phase, uint32_t value);
    void Log(const char* line) const;

    ut::Logger* logger_;
};
