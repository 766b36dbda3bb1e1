// DictMaker::BuildSetsDictionary: 7set.dic from a word list.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dictionary/Dictmaker.h"
#include "dictionary/Setdict.h"
#include "foundation/Mfile.h"

namespace {

const char TitleSets[] = "Tworzenie s\xB3ownika sk\xB3" "ad\xF3w";
const char TitleReading[] = "Czytanie listy s\xB3\xF3w";
const char TitleSearching[] = "Szukanie sk\xB3" "ad\xF3w";
const char TitleTree[] = "Budowanie drzewa";
const char TitleSaving[] = "Zapisywanie pliku";
const char TitleDone[] = "Zako\xF1" "czono";

// Progress of the search is reported once per this many words.
const uint32_t ProgressEvery = 20000;

// The letters of every word of the set length, each word's sorted ascending:
// `length` bytes per word, back to back.
class LetterSets {
public:
    explicit LetterSets(unsigned length) : length_(length) {}

    void AddWord(const char* word)
    {
        const size_t at = bytes_.size();
        bytes_.insert(bytes_.end(), word, word + length_);
        std::sort(bytes_.begin() + at, bytes_.end());
    }

    // The distinct sets in ascending order: neighbours share prefixes, so the
    // tree rows that one set's walks touch are still in the cache for the next.
    std::vector<const unsigned char*> SortedDistinct() const
    {
        std::vector<const unsigned char*> sets;
        for (size_t at = 0; at < bytes_.size(); at += length_)
            sets.push_back(bytes_.data() + at);
        auto less = [this](const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, length_) < 0; };
        auto same = [this](const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, length_) == 0; };
        std::sort(sets.begin(), sets.end(), less);
        sets.erase(std::unique(sets.begin(), sets.end(), same), sets.end());
        return sets;
    }

private:
    unsigned length_;
    std::vector<unsigned char> bytes_;
};

// Adds every distinct sub-multiset of a word's letters to the tree, each
// written in ascending code order.
//
// The tree stays closed under taking sub-multisets after every word, so a
// multiset found already stored brings nothing new, and neither does any part
// of it: most of a word's 2^k - 1 sub-multisets were stored by earlier words,
// and the walk skips them without enumerating them. Sub-multisets are visited
// as count vectors over the word's distinct letters; a child takes one more
// letter away at the same or a later distinct letter than its parent did, so
// each vector is reached exactly once, and only below its supersets.
class SubMultisetAdder {
public:
    explicit SubMultisetAdder(FullWordTree& tree) : tree_(tree) {}

    // `sorted`: `length` codes in ascending order.
    void AddAll(const unsigned char* sorted, unsigned length)
    {
        distinct_ = 0;
        for (unsigned i = 0; i < length; ++i) {
            if (distinct_ == 0 || letter_[distinct_ - 1] != sorted[i]) {
                letter_[distinct_] = sorted[i];
                count_[distinct_++] = 0;
            }
            ++count_[distinct_ - 1];
        }
        size_ = length;
        if (size_ != 0 && AddCurrent())
            RemoveFrom(0);
    }

private:
    // Takes one more letter away at each distinct letter from `first` on.
    void RemoveFrom(unsigned first)
    {
        for (unsigned j = first; j < distinct_; ++j) {
            if (count_[j] == 0)
                continue;
            --count_[j];
            --size_;
            if (size_ != 0 && AddCurrent())
                RemoveFrom(j);
            ++count_[j];
            ++size_;
        }
    }

    // Stores the current multiset; false when it was stored already.
    bool AddCurrent()
    {
        unsigned n = 0;
        for (unsigned j = 0; j < distinct_; ++j)
            for (unsigned c = 0; c < count_[j]; ++c)
                codes_[n++] = letter_[j];
        codes_[n] = 0;
        if (IsStored())
            return false;
        tree_.Add(reinterpret_cast<const char*>(codes_));
        return true;
    }

    // Walks the tree for the current multiset. Consecutive walks share long
    // prefixes, so the rows of the previous walk are kept and a walk resumes
    // below the shared prefix (rows never move; their slots are read afresh).
    bool IsStored()
    {
        path_[0] = tree_.Root();
        if (path_[0] == nullptr)
            return false;
        unsigned depth = 0;
        while (depth < reached_ && codes_[depth] == walked_[depth] && codes_[depth + 1] != 0)
            ++depth;
        for (;; ++depth) {
            const uint32_t slot = path_[depth][codes_[depth] - 1];
            walked_[depth] = codes_[depth];
            reached_ = depth;
            if (codes_[depth + 1] == 0)
                return NodeMap::IsWordEnd(slot);
            const uint32_t child = slot >> 1;
            if (child == 0)
                return false;
            path_[depth + 1] = tree_.Row(child);
        }
    }

    FullWordTree& tree_;
    unsigned char letter_[DictMaker::MaxWordLength];
    unsigned char count_[DictMaker::MaxWordLength];
    unsigned distinct_ = 0;
    unsigned size_ = 0;
    unsigned char codes_[DictMaker::MaxWordLength + 1];
    // The previous walk: its letters, and the row read at each depth up to
    // `reached_` (path_[d] is the row reached after d letters).
    unsigned char walked_[DictMaker::MaxWordLength];
    const uint32_t* path_[DictMaker::MaxWordLength];
    unsigned reached_ = 0;
};

} // namespace

void DictMaker::BuildSetsDictionary(const sc::Language& lang, const mn::mstring& wordListPath, unsigned setLength,
                                    const mn::mstring& outPath, mn::ProgressCallback progress)
{
    Report(progress, TitleSets, mn::progStart, 1);
    Report(progress, TitleReading, mn::progMessage, 1);
    LetterSets sets(setLength);
    uint32_t lastValue;
    {
        mn::mbuffer text;
        mn::array<const char*> words;
        LoadWordList(lang, wordListPath, text, words);
        lastValue = words.size();
        Report(progress, TitleSearching, mn::progStart, lastValue);
        for (uint32_t i = 0; i < words.size(); ++i) {
            if (i % ProgressEvery == 0) {
                lastValue = i;
                Report(progress, TitleSearching, mn::progStep, i);
            }
            if (std::strlen(words[i]) == setLength)
                sets.AddWord(words[i]);
        }
    }
    FullWordTree tree(lang.Size());
    SubMultisetAdder adder(tree);
    for (const unsigned char* set : sets.SortedDistinct())
        adder.AddAll(set, setLength);

    Report(progress, TitleTree, mn::progMessage, lastValue);
    NodeMap map(lang.Size());
    map.Minimize(tree);
    Report(progress, TitleSaving, mn::progMessage, 0);
    // The file class writes beside the target and renames only on Close, so a
    // failed build keeps the old dictionary.
    mn::wfile f;
    f.Create(outPath.c_str());
    mn::WriteU32(f, sc::SetDictionary::Magic);
    mn::WriteU32(f, setLength);
    WriteMainImage(f, lang, map);
    f.Close();
    Report(progress, TitleDone, mn::progEnd, 1);
}
