// The sets dictionary: its builder against brute-force multiset inclusion, the
// builder's progress and file replacement, and the loader on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictTestUtil.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "dictionary/Setdict.h"
#include "foundation/Logger.h"
#include "foundation/Mexception.h"

namespace {

using dicttest::Encode;
using dicttest::ProgressCall;
using dicttest::ProgressCalls;
using dicttest::ReadBytes;
using dicttest::RecordProgress;
using dicttest::SmallAlphabet;
using dicttest::TempDir;
using dicttest::U32;
using dicttest::WriteBytes;

// Builds 7set.dic from the words (characters of `lang`, sorted).
// Where the word count of a 7set.dic stands: after the two header fields, the
// main magic and the language block of an alphabet whose name is that long.
size_t WordCountAtFor(size_t nameLength)
{
    // For an empty name this is 536: the set magic, the set length, the main magic, then the 524
    // fixed bytes of the language block.
    return 4 + 4 + 4 + 524 + nameLength;
}

// The words are written one per line, and the output always goes to 7set.dic in dir, so each call
// replaces the previous call's file.
std::string BuildSets(const TempDir& dir, const sc::Language& lang, const std::vector<std::string>& words,
                      unsigned setLength, mn::ProgressCallback progress = nullptr)
{
    const std::string list = dir.File("sets.txt");
    WriteBytes(list, dicttest::JoinLines(words));
    const std::string out = dir.File("7set.dic");
    DictMaker().BuildSetsDictionary(lang, list.c_str(), setLength, out.c_str(), progress);
    return out;
}

class StoredCollector : public sc::WordHandler {
public:
    // Each string that Enumerate passes is kept in code form; the set holds each one once.
    bool Handle(int, const char* word) override
    {
        words.insert(word);
        return true;
    }
    std::set<std::string> words;
};

// Every stored string, decoded to characters.
std::set<std::string> StoredStrings(const sc::SetDictionary& sets, const sc::Language& lang)
{
    // The tree holds letter codes, so each string is turned back into characters with ToChar.
    StoredCollector all;
    sets.Tree().Enumerate(all);
    std::set<std::string> text;
    for (const std::string& codes : all.words) {
        std::string word;
        for (char c : codes)
            word += static_cast<char>(lang.ToChar(static_cast<unsigned char>(c)));
        text.insert(word);
    }
    return text;
}

bool Contains(const sc::SetDictionary& sets, const sc::Language& lang, const std::string& text)
{
    // Keys are letter codes, so the text is first encoded with the alphabet used to build the
    // file.
    return sets.Contains(Encode(lang, text).c_str());
}

TEST(SetDictionary, StoresTheSortedSubMultisetsOfTheWordsOfTheSetLength)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    sc::SetDictionary sets;
    // Only "aab" and "abc" have length 3: "aab" gives a, b, aa, ab and aab, while "abc" gives a,
    // b, c, ab, ac, bc and abc, which makes nine distinct strings in all.
    sets.Load(BuildSets(dir, lang, {"aab", "abc", "bc", "cccc"}, 3).c_str());

    EXPECT_EQ(sets.Length(), 3u);
    EXPECT_EQ(sets.Tree().WordCount(), 9u);
    EXPECT_EQ(StoredStrings(sets, lang),
              (std::set<std::string>{"a", "b", "c", "aa", "ab", "ac", "bc", "aab", "abc"}));
    EXPECT_TRUE(Contains(sets, lang, "ab"));
    EXPECT_FALSE(Contains(sets, lang, "ba")) << "keys must be sorted";
    EXPECT_FALSE(Contains(sets, lang, "bb"));
    EXPECT_FALSE(Contains(sets, lang, "cc")) << "words of other lengths contribute nothing";
    // The empty key is never stored.
    EXPECT_FALSE(Contains(sets, lang, ""));
}

TEST(SetDictionary, OneWordGivesEachDistinctSubMultisetOnce)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    sc::SetDictionary sets;
    sets.Load(BuildSets(dir, lang, {"aab"}, 3).c_str());
    // Both a's of "aab" give the same key "a", so five strings remain.
    EXPECT_EQ(sets.Tree().WordCount(), 5u);
    EXPECT_EQ(StoredStrings(sets, lang), (std::set<std::string>{"a", "b", "aa", "ab", "aab"}));
}

// The file of the word "aab" with k = 3 over the alphabet a, b: the header,
// then the main-dictionary image of the strings a, b, aa, ab, aab. Rows are
// numbered as the minimizer interns them, deepest first: node 1 is the row
// after "aa" (b ends a word), node 2 the row after "a", node 0 the root.
TEST(SetDictionary, WritesTheSetHeaderAndTheMainDictionaryImage)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(2);
    // Only "aab" has length 3; "ab" and "bbbb" add nothing.
    const std::string bytes = ReadBytes(BuildSets(dir, lang, {"aab", "ab", "bbbb"}, 3));
    const size_t treeAt = WordCountAtFor(0);
    // After the header come ten 32-bit fields: the word, node and bitmap counts, one bitmap word
    // and the packed length, then five row slots making up those 20 bytes.
    ASSERT_EQ(bytes.size(), treeAt + 40);
    EXPECT_EQ(bytes.substr(0, 12), U32(0x345AA544) + U32(3) + U32(0xA472D78F));
    // A slot packs the child node times 2 plus the word-end bit, so 5 is node 2 with a word ending
    // and 1 is a word end with no child.
    EXPECT_EQ(bytes.substr(treeAt), U32(5) + U32(3) + U32(1) + U32(0xDC000000) + U32(20) + // counts, bitmap
                                        U32(2 * 2 + 1) + U32(1) + // root: a -> node 2 and a word, b a word
                                        U32(1) +                  // node 1: b a word
                                        U32(1 * 2 + 1) + U32(1)); // node 2: a -> node 1 and a word, b a word
}

TEST(SetDictionary, NoWordOfTheSetLengthGivesAnEmptyDictionary)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    sc::SetDictionary sets;
    // No word has length 4, so the tree is empty, but the file still records the set length.
    sets.Load(BuildSets(dir, lang, {"ab", "abc"}, 4).c_str());
    EXPECT_EQ(sets.Length(), 4u);
    EXPECT_EQ(sets.Tree().WordCount(), 0u);
    for (const char* key : {"a", "ab", "abc", "c"})
        EXPECT_FALSE(Contains(sets, lang, key)) << key;
}

TEST(SetDictionary, LookupsOfCodesOutsideTheFilesAlphabetAnswerFalse)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    sc::SetDictionary sets;
    sets.Load(BuildSets(dir, lang, {"abc"}, 3).c_str());
    // Code 4 lies past the three letters, 128 is BlankCode and 131 is a blank-marked letter; all
    // of them answer false.
    for (const unsigned char key : {4, 31, 127, 128, 131, 255}) {
        const unsigned char codes[] = {1, key, 0};
        EXPECT_FALSE(sets.Contains(codes)) << int(key);
    }
}

// The oracle: a sorted key is stored exactly when some word of the set length
// holds each of its letters at least as often.
bool SomeWordHolds(const std::vector<std::string>& words, unsigned setLength, const std::string& key)
{
    for (const std::string& w : words) {
        if (w.size() != setLength)
            continue;
        bool holds = true;
        for (char c : key)
            holds = holds && std::count(key.begin(), key.end(), c) <= std::count(w.begin(), w.end(), c);
        if (holds)
            return true;
    }
    return false;
}

// Every sorted string of 1..maxLength letters over the first `letters` letters.
void SortedKeys(unsigned letters, unsigned maxLength, std::string& key, std::vector<std::string>& out)
{
    // Each prefix is emitted before it is extended, and each extension starts at the last letter,
    // so every key is non-decreasing; for two letters and length 2 the order is a, aa, ab, b, bb.
    if (!key.empty())
        out.push_back(key);
    if (key.size() == maxLength)
        return;
    const char from = key.empty() ? 'a' : key.back();
    for (char c = from; c < static_cast<char>('a' + letters); ++c) {
        key.push_back(c);
        SortedKeys(letters, maxLength, key, out);
        key.pop_back();
    }
}

TEST(SetDictionary, AgreesWithBruteForceMultisetInclusionOnRandomLists)
{
    TempDir dir;
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 rng(20261214);
    for (int round = 0; round < 40; ++round) {
        const unsigned letters = 3 + rng() % 3;
        const unsigned setLength = 2 + rng() % 4;
        const sc::Language lang = SmallAlphabet(letters);
        const std::set<std::string> unique = dicttest::RandomWords(rng, letters, 2 + rng() % 25, setLength + 1);
        // Passing through a set leaves the list sorted and without repeats, which is the order the
        // builder demands.
        const std::vector<std::string> words(unique.begin(), unique.end());
        sc::SetDictionary sets;
        sets.Load(BuildSets(dir, lang, words, setLength).c_str());

        std::vector<std::string> keys;
        std::string scratch;
        // Keys run one letter longer than the set length, so keys that no word can hold are
        // checked too.
        SortedKeys(letters, setLength + 1, scratch, keys);
        std::set<std::string> expected;
        for (const std::string& key : keys) {
            const bool stored = SomeWordHolds(words, setLength, key);
            if (stored)
                expected.insert(key);
            ASSERT_EQ(Contains(sets, lang, key), stored) << "round " << round << " key " << key;
            // A reversed key that differs is unsorted and must never be found.
            std::string reversed(key.rbegin(), key.rend());
            if (reversed != key) {
                ASSERT_FALSE(Contains(sets, lang, reversed)) << "round " << round << " key " << reversed;
            }
        }
        // Equal string sets and an equal word count show that the tree holds no extra strings.
        ASSERT_EQ(StoredStrings(sets, lang), expected) << "round " << round;
        ASSERT_EQ(sets.Tree().WordCount(), expected.size()) << "round " << round;
    }
}

// ---- the builder's progress and file replacement

TEST(SetDictionaryBuilder, ReportsItsStepsAndEveryTwentyThousandWords)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(26);
    std::vector<std::string> words;
    // The loops allow 26 * 26 * 26 * 3 = 52728 words, cut at 45000, which is enough to cross two
    // 20000-word steps.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            for (char c = 'a'; c <= 'z'; ++c)
                for (char d = 'a'; d <= 'c'; ++d)
                    if (words.size() < 45000)
                        words.push_back(std::string{a, b, c, d});
    // ProgressCalls is shared, so it is cleared before the build whose calls it alone must hold.
    ProgressCalls().clear();
    BuildSets(dir, lang, words, 7, RecordProgress);

    // Steps come at 0, 20000 and 40000 of 45000, and the tree-building message carries the last
    // step's count.
    const std::vector<ProgressCall> expected = {
        {"Tworzenie s\xB3ownika sk\xB3" "ad\xF3w", mn::progStart, 1},
        {"Czytanie listy s\xB3\xF3w", mn::progMessage, 1},
        {"Szukanie sk\xB3" "ad\xF3w", mn::progStart, 45000},
        {"Szukanie sk\xB3" "ad\xF3w", mn::progStep, 0},
        {"Szukanie sk\xB3" "ad\xF3w", mn::progStep, 20000},
        {"Szukanie sk\xB3" "ad\xF3w", mn::progStep, 40000},
        {"Budowanie drzewa", mn::progMessage, 40000},
        {"Zapisywanie pliku", mn::progMessage, 0},
        {"Zako\xF1" "czono", mn::progEnd, 1},
    };
    EXPECT_EQ(ProgressCalls(), expected);
}

TEST(SetDictionaryBuilder, AFailedBuildKeepsTheOldFile)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    const std::string out = BuildSets(dir, lang, {"abc"}, 3);
    // The first build must leave a non-empty file to compare against.
    const std::string before = ReadBytes(out);
    ASSERT_FALSE(before.empty());

    try {
        // "b" before "a" breaks the sort order; the message names index 1, the first word out of
        // order.
        BuildSets(dir, lang, {"b", "a"}, 3);
        FAIL() << "an unsorted list must fail";
    } catch (const mn::mexception& e) {
        EXPECT_STREQ(e.msg().c_str(), "Order violated at index 1");
    }
    // A missing input list fails too.
    EXPECT_THROW(DictMaker().BuildSetsDictionary(lang, dir.File("missing.txt").c_str(), 3, out.c_str(), nullptr),
                 mn::mexception);
    // Neither failure touched the existing 7set.dic.
    EXPECT_EQ(ReadBytes(out), before);
    // Only the output and the list remain, so a failed build leaves no other file in the
    // directory.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("")))
        EXPECT_TRUE(entry.path().filename() == "7set.dic" || entry.path().filename() == "sets.txt")
            << "left behind: " << entry.path();
}

// ---- the loader on damaged files

// Field offsets in a 7set.dic over an alphabet with an empty name.
const size_t MainMagicAt = 8;
// The letter count follows the main magic and the language block's own magic.
const size_t LetterCountAt = MainMagicAt + 8;
const size_t WordCountAt = WordCountAtFor(0);
const size_t NodeCountAt = WordCountAt + 4;
const size_t BitmapCountAt = NodeCountAt + 4;

// Overwrites four bytes in place with U32's encoding.
void PutU32(std::string& bytes, size_t at, uint32_t v)
{
    bytes.replace(at, 4, U32(v));
}

uint32_t GetU32(const std::string& bytes, size_t at)
{
    // Reads little-endian, so the byte at at + 3 ends up highest.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

size_t PackedLengthAt(const std::string& bytes)
{
    // The packed length follows the bitmap words, so its place depends on the bitmap count; with
    // one bitmap word it lies 8 bytes past that count.
    return BitmapCountAt + 4 + 4 * size_t(GetU32(bytes, BitmapCountAt));
}

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    // Which message a damaged load must give.
    enum { Corrupted, Outdated, WrongMagic } expect;
};

TEST(SetDictionaryLoad, RejectsDamagedFilesWithTheirMessages)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(3);
    const std::string good = ReadBytes(BuildSets(dir, lang, {"aab", "abc", "bbc"}, 3));
    // "aab", "abc" and "bbc" give a, b, c, aa, ab, ac, bb, bc, aab, abc and bbc, eleven strings.
    ASSERT_EQ(GetU32(good, WordCountAt), 11u);

    // Former magics are reported as an outdated dictionary and foreign ones as the wrong magic.
    // Every other case breaks a count, a length or a child index, or cuts the file short, and is
    // reported as a corrupted file.
    const std::vector<DamageCase> cases = {
        {"former magic", [](std::string& b) { PutU32(b, 0, 0x34566544); }, DamageCase::Outdated},
        {"foreign magic", [](std::string& b) { PutU32(b, 0, 0xA472D78F); }, DamageCase::WrongMagic},
        {"former main magic", [](std::string& b) { PutU32(b, MainMagicAt, 0x2453DCEF); }, DamageCase::Outdated},
        {"foreign main magic", [](std::string& b) { PutU32(b, MainMagicAt, 0x345AA544); }, DamageCase::WrongMagic},
        {"set length past any word", [](std::string& b) { PutU32(b, 4, 51); }, DamageCase::Corrupted},
        {"letter count above 127", [](std::string& b) { PutU32(b, LetterCountAt, 200); }, DamageCase::Corrupted},
        {"no nodes with words", [](std::string& b) { PutU32(b, NodeCountAt, 0); }, DamageCase::Corrupted},
        {"node count whose slots overflow", [](std::string& b) { PutU32(b, NodeCountAt, 0xFFFFFFFF); },
         DamageCase::Corrupted},
        {"one bitmap word too many", [](std::string& b) { PutU32(b, BitmapCountAt, GetU32(b, BitmapCountAt) + 1); },
         DamageCase::Corrupted},
        {"bitmap count past the end", [](std::string& b) { PutU32(b, BitmapCountAt, 0x40000000); },
         DamageCase::Corrupted},
        {"packed block past the end",
         [](std::string& b) { PutU32(b, PackedLengthAt(b), GetU32(b, PackedLengthAt(b)) + 4); },
         DamageCase::Corrupted},
        {"child outside the table", [](std::string& b) { PutU32(b, PackedLengthAt(b) + 4, 99 * 2); },
         DamageCase::Corrupted},
        {"row that is its own child",
         [](std::string& b) { PutU32(b, b.size() - 4, (GetU32(b, NodeCountAt) - 1) * 2 + 1); },
         DamageCase::Corrupted},
        {"truncated packed block", [](std::string& b) { b.resize(b.size() - 3); }, DamageCase::Corrupted},
    };
    const std::string path = dir.File("damaged.dic");
    for (const DamageCase& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes(path, bytes);
        // Corrupted cases name the path in their message; the others use fixed texts.
        const std::string expected = c.expect == DamageCase::Corrupted ? "File '" + path + "' is corrupted."
                                     : c.expect == DamageCase::Outdated ? sc::OutdatedDictionaryMessage
                                                                        : sc::WrongMagicMessage;
        sc::SetDictionary sets;
        // The good file is loaded first, so the checks below show a failed load clearing Length,
        // the root and lookups instead of keeping the old tree.
        sets.Load(dir.File("7set.dic").c_str());
        try {
            sets.Load(path.c_str());
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const mn::mexception& e) {
            EXPECT_EQ(std::string(e.msg().c_str()), expected) << c.name;
        }
        EXPECT_EQ(sets.Length(), 0u) << c.name;
        EXPECT_EQ(sets.Tree().Root(), nullptr) << c.name;
        EXPECT_FALSE(Contains(sets, lang, "a")) << c.name;
    }
}

// Whatever the bytes, a load either succeeds or throws the program's own
// exception, and never reads outside what it allocated (the sanitizers watch).
TEST(SetDictionaryLoad, SurvivesEveryTruncationAndRandomByteDamage)
{
    TempDir dir;
    const sc::Language lang = SmallAlphabet(4);
    const std::string good = ReadBytes(BuildSets(dir, lang, {"aabd", "abcd", "bbcc", "dddd"}, 4));
    const std::string path = dir.File("damaged.dic");
    auto tryLoad = [&](const std::string& bytes) {
        WriteBytes(path, bytes);
        sc::SetDictionary sets;
        try {
            sets.Load(path.c_str());
        } catch (const mn::mexception&) {
            // A refused file must leave no tree behind.
            EXPECT_EQ(sets.Tree().Root(), nullptr);
            return;
        }
        // A file that loads must answer lookups; the answers vary with the damage, so they are not
        // checked.
        for (const char* key : {"a", "ab", "abcd", "dddd", "aaaa"})
            Contains(sets, lang, key);
    };
    // Every prefix of the file is loaded, from no bytes up to one byte short.
    for (size_t n = 0; n < good.size(); ++n)
        tryLoad(good.substr(0, n));
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Random damage lands only from the word count onward, leaving the header before it alone.
        const size_t from = WordCountAt + rng() % (bytes.size() - WordCountAt);
        bytes[from] = static_cast<char>(rng());
        tryLoad(bytes);
    }
}

} // namespace
