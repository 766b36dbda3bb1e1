/*
 * Checks sc::Dictionary in three ways: against dictionaries the program's own builder makes from
 * small word lists, against hand-written file images, and against std::set over random word lists.
 * Tree, Chain and ChainChildFirst write the tree part of a file image, and Image puts the magic
 * and an alphabet's language block in front of it. Each damaged image must be refused with its
 * exact message and must leave the dictionary empty. A walk result has two bits, as ExpectedWalk
 * works them out from a set of words: 1 when the text is a word, 2 when a longer word starts with
 * it. Collector and AcceptIf adapt the enumeration and random-word callbacks so the tests can
 * check them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictTestUtil.h"
#include "dictionary/Codepage.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Random.h"

namespace {

using dicttest::Encode;
using dicttest::TempDir;
using dicttest::U32;

// Records every index and word it is handed. It returns false, which stops Enumerate, at index
// refuseAt_; with the default of -1 it never does.
class Collector : public sc::WordHandler {
public:
    explicit Collector(int refuseAt = -1) : refuseAt_(refuseAt) {}
    bool Handle(int index, const char* word) override
    {
        indexes.push_back(index);
        words.push_back(word);
        return index != refuseAt_;
    }
    std::vector<int> indexes;
    std::vector<std::string> words;

private:
    int refuseAt_;
};

// Wraps a lambda as a qualifier, used to limit which words GetRandomWord may return.
class AcceptIf : public sc::WordQualifier {
public:
    explicit AcceptIf(std::function<bool(const std::string&)> test) : test_(std::move(test)) {}
    bool Accept(const char* word) override { return test_(word); }

private:
    std::function<bool(const std::string&)> test_;
};

// Returns the load's message, or "" when Load succeeds.
std::string LoadError(sc::Dictionary& dict, const std::string& path)
{
    try {
        dict.Load(path.c_str());
    } catch (const mn::mexception& e) {
        return e.msg().c_str();
    }
    return "";
}

// The words "ab", "abc", "b" over the alphabet a, b, c.
class SmallDictionary : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dicttest::BuildDictionary(dir, abc, {"ab", "abc", "b"});
        dict.Load(path.c_str());
    }
    std::string Codes(const std::string& text) const { return Encode(abc, text); }
    // Runs WalkWord and WalkWordRecursive from fresh cursors and fails when they differ. For
    // example, "a" gives 2 (only a prefix), "ab" gives 3 (a word that "abc" continues), "abc"
    // gives 1 and "c" gives 0.
    unsigned Walk(const std::string& text) const
    {
        sc::SearchStatus status(dict);
        const std::string codes = Codes(text);
        const unsigned result = sc::WalkWord(codes.c_str(), status);
        sc::SearchStatus again(dict);
        EXPECT_EQ(sc::WalkWordRecursive(codes.c_str(), again), result) << text;
        return result;
    }

    TempDir dir;
    sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    std::string path;
    sc::Dictionary dict;
};

TEST_F(SmallDictionary, LookupsAndWalks)
{
    EXPECT_EQ(dict.WordCount(), 3u);
    for (const char* w : {"ab", "abc", "b"})
        EXPECT_TRUE(dict.Contains(Codes(w).c_str())) << w;
    for (const char* w : {"a", "ba", ""})
        EXPECT_FALSE(dict.Contains(Codes(w).c_str())) << w;
    EXPECT_EQ(Walk("a"), 2u);
    EXPECT_EQ(Walk("ab"), 3u);
    EXPECT_EQ(Walk("abc"), 1u);
    EXPECT_EQ(Walk("c"), 0u);
    EXPECT_EQ(Walk(""), 0u);
    EXPECT_EQ(Walk("ca"), 0u);
}

TEST_F(SmallDictionary, StepFromCursor)
{
    sc::SearchStatus root(dict), next;
    // StepFrom returns the same two bits for a single letter. a (code 1) from the root gives 2 and
    // a live cursor one level deep, and b then gives 3. b from the root gives 1 and a null row,
    // since no word continues "b".
    EXPECT_EQ(sc::StepFrom(1, root, next), 2u);
    EXPECT_EQ(next.depth, 1u);
    EXPECT_NE(next.row, nullptr);
    sc::SearchStatus after;
    EXPECT_EQ(sc::StepFrom(2, next, after), 3u);
    EXPECT_EQ(after.depth, 2u);
    EXPECT_EQ(sc::StepFrom(2, root, next), 1u);
    EXPECT_EQ(next.row, nullptr);
    // A dead cursor yields 0 and leaves the target alone.
    sc::SearchStatus untouched = root;
    EXPECT_EQ(sc::StepFrom(1, next, untouched), 0u);
    EXPECT_EQ(untouched.row, root.row);
    EXPECT_EQ(sc::Step(1, next), 0u);
}

// Codes outside 1..L are never words and never index a row.
TEST_F(SmallDictionary, CodesOutsideTheAlphabetAreNoWords)
{
    for (const std::string& codes : {std::string("\x04"), std::string("\x01\x02\x7F"), std::string("\x01\xFF"),
                                     std::string("\x80"), std::string("\x82")})
        EXPECT_FALSE(dict.Contains(codes.c_str()));
    // Once bound, ContainsText reads characters in either case. A character outside the alphabet,
    // or a 60-letter text (longer than the 50-letter longest word), is never a word.
    dict.SetLanguage(&abc);
    EXPECT_TRUE(dict.ContainsText("ab"));
    EXPECT_TRUE(dict.ContainsText("AbC"));
    EXPECT_FALSE(dict.ContainsText("ab1"));
    EXPECT_FALSE(dict.ContainsText("d"));
    EXPECT_FALSE(dict.ContainsText(std::string(60, 'a').c_str()));
}

TEST_F(SmallDictionary, Enumerate)
{
    Collector all;
    EXPECT_EQ(dict.Enumerate(all), 3);
    EXPECT_EQ(all.words, (std::vector<std::string>{Codes("ab"), Codes("abc"), Codes("b")}));
    EXPECT_EQ(all.indexes, (std::vector<int>{0, 1, 2}));

    Collector fromAb;
    // Enumerating from a word lists only the words after it, and the return value counts only
    // those.
    EXPECT_EQ(dict.Enumerate(fromAb, Codes("ab").c_str()), 2);
    EXPECT_EQ(fromAb.words, (std::vector<std::string>{Codes("abc"), Codes("b")}));

    // Refusing at index 0 stops after the first word, which is still counted.
    Collector refusing(0);
    EXPECT_EQ(dict.Enumerate(refusing), 1);
}

TEST_F(SmallDictionary, BindingToAnotherAlphabetEmptiesIt)
{
    const sc::Language sameCount = dicttest::SmallAlphabet(3, "");
    // An alphabet with the same letter count binds without trouble, whatever its name.
    dict.SetLanguage(&sameCount);
    EXPECT_EQ(dict.WordCount(), 3u);

    const sc::Language polish(sc::Language::Polish1250);
    try {
        // Binding to an alphabet of another size throws and drops the tree, but the new binding
        // stays, and it then refuses the 3-letter file as well.
        dict.SetLanguage(&polish);
        ADD_FAILURE() << "no exception";
    } catch (const mn::mexception& e) {
        EXPECT_STREQ(e.msg().c_str(), "Letter sets dont match");
    }
    EXPECT_EQ(dict.Root(), nullptr);
    EXPECT_FALSE(dict.Contains(Codes("ab").c_str()));
    EXPECT_EQ(dict.BoundLanguage(), &polish);
    // Loading while bound to an alphabet of another size fails the same way.
    EXPECT_EQ(LoadError(dict, path), "Letter sets dont match");
    EXPECT_EQ(dict.Root(), nullptr);
}

TEST(Dictionary, EnglishFileWhileBoundToPolish)
{
    TempDir dir;
    const sc::Language english(sc::Language::English);
    const sc::Language polish(sc::Language::Polish1250);
    const std::string path = dicttest::BuildDictionary(dir, english, {"cat", "dog"});
    sc::Dictionary dict;
    dict.SetLanguage(&polish);
    EXPECT_EQ(LoadError(dict, path), "Letter sets dont match");
    // Unbinding with nullptr lets a file of any alphabet load.
    dict.SetLanguage(nullptr);
    EXPECT_EQ(LoadError(dict, path), "");
    EXPECT_TRUE(dict.Contains(Encode(english, "dog").c_str()));
    dict.SetLanguage(&english);
    EXPECT_TRUE(dict.ContainsText("cat"));
}

TEST(Dictionary, EmptyWordCountLoadsEmpty)
{
    TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string path = dicttest::BuildDictionary(dir, abc, {});
    sc::Dictionary dict;
    dict.Load(path.c_str());
    // An empty dictionary answers every query as empty: its root row is null, and a step from it
    // yields 0.
    EXPECT_EQ(dict.WordCount(), 0u);
    EXPECT_FALSE(dict.Contains("\x01"));
    Collector all;
    EXPECT_EQ(dict.Enumerate(all), 0);
    mn::mstring word;
    EXPECT_FALSE(dict.GetRandomWord(nullptr, word));
    sc::SearchStatus status(dict);
    EXPECT_EQ(status.row, nullptr);
    EXPECT_EQ(sc::Step(1, status), 0u);
}

// ------------------------------------------------------------ damaged files

// A main.dic image over the alphabet a, b, c with the given tree fields.
std::string Image(const std::string& tree, uint32_t magic = sc::Dictionary::Magic, unsigned letters = 3)
{
    // The magic first, then the language block this alphabet writes, then the tree.
    return U32(magic) + dicttest::LanguageBlock(dicttest::SmallAlphabet(letters, "abc")) + tree;
}

// Words, nodes, the bitmap and the packed slots of rows given in file form.
std::string Tree(uint32_t words, const std::vector<std::vector<uint32_t>>& rows, int bitmapWordsDelta = 0)
{
    // The letters per row come from the first row's width, or 3 when there are no rows. As
    // HandWrittenTreeLoads bears out, a slot holds twice its child row's index, plus 1 when a word
    // ends there, and 0 when no word takes that letter.
    const unsigned letters = rows.empty() ? 3 : static_cast<unsigned>(rows[0].size());
    const uint32_t slots = static_cast<uint32_t>(rows.size()) * letters;
    // One bit per slot, with the first slot in the top bit: 2 rows of 3 letters give 6 slots and
    // one bitmap word. bitmapWordsDelta lets a case write a wrong word count.
    std::vector<uint32_t> bitmap((slots + 31) / 32 + bitmapWordsDelta, 0);
    std::string packed;
    for (uint32_t k = 0; k < slots; ++k) {
        const uint32_t v = rows[k / letters][k % letters];
        if (v == 0)
            continue;
        bitmap[k / 32] |= 0x80000000u >> (k % 32);
        // Only non-zero slots are stored, in slot order, four bytes each.
        packed += U32(v);
    }
    // The layout is: word count, row count, bitmap word count, the bitmap, the byte length of the
    // packed slots, then the packed slots.
    std::string out = U32(words) + U32(static_cast<uint32_t>(rows.size())) + U32(static_cast<uint32_t>(bitmap.size()));
    for (uint32_t w : bitmap)
        out += U32(w);
    return out + U32(static_cast<uint32_t>(packed.size())) + packed;
}

// A chain of `depth` rows spelling one word of `depth` letters "aaa...".
std::vector<std::vector<uint32_t>> Chain(unsigned depth)
{
    std::vector<std::vector<uint32_t>> rows;
    for (unsigned i = 0; i < depth; ++i)
        rows.push_back({i + 1 < depth ? (i + 1) * 2 : 1u, 0, 0});
    return rows;
}

// The same chain numbered as the builder numbers it: every row after its child.
std::vector<std::vector<uint32_t>> ChainChildFirst(unsigned depth)
{
    std::vector<std::vector<uint32_t>> rows(depth);
    // The root points at the last row and each row j at row j - 1, so row 1 ends the word. For
    // example, depth 3 gives the path row 0, row 2, row 1.
    rows[0] = {depth > 1 ? (depth - 1) * 2 : 1u, 0, 0};
    for (unsigned j = 1; j < depth; ++j)
        rows[j] = {j > 1 ? (j - 1) * 2 : 1u, 0, 0};
    return rows;
}

TEST(Dictionary, HandWrittenTreeLoads)
{
    TempDir dir;
    const std::string path = dir.File("ok.dic");
    // "ab", "b", "cb": the root (slots 2, 1, 2) and one shared row (0, 1, 0).
    dicttest::WriteBytes(path, Image(Tree(3, {{2, 1, 2}, {0, 1, 0}})));
    sc::Dictionary dict;
    dict.Load(path.c_str());
    EXPECT_TRUE(dict.Contains("\x01\x02"));
    EXPECT_TRUE(dict.Contains("\x03\x02"));
    EXPECT_TRUE(dict.Contains("\x02"));
    EXPECT_FALSE(dict.Contains("\x01"));

    // Fifty levels make a 50-letter word, the longest there may be.
    for (const auto& rows : {Chain(50), ChainChildFirst(50)}) {
        dicttest::WriteBytes(path, Image(Tree(1, rows)));
        dict.Load(path.c_str());
        EXPECT_TRUE(dict.Contains(std::string(50, '\x01').c_str()));
        Collector all;
        EXPECT_EQ(dict.Enumerate(all), 1);
    }
}

TEST(Dictionary, DamagedFilesAreRefused)
{
    const std::string corrupted = "corrupted";
    // Cut by two bytes, so the packed block is shorter than its stated length.
    std::string truncatedPacked = Image(Tree(3, {{2, 1, 2}, {0, 1, 0}}));
    truncatedPacked.resize(truncatedPacked.size() - 2);
    // Only a word count follows the language block; there is no node count.
    std::string missingNodes = Image(U32(3));
    // 40 rows of 3 slots need 120 bits, which is four bitmap words; the case built from these rows
    // writes three.
    std::vector<std::vector<uint32_t>> bigRows(40, std::vector<uint32_t>(3, 0));
    bigRows[0][0] = 1;

    // In the hand-made cases below with one row of three slots, 0xE0000000 marks three slots where
    // four packed bytes hold only one, 0x90000000 also marks slot 3 past the three that exist, and
    // a packed length of 5 is not a multiple of four.
    struct Case {
        const char* what;
        std::string bytes;
        std::string message; // "corrupted" stands for "File '<path>' is corrupted."
    } cases[] = {
        {"former magic", Image(Tree(1, {{1, 0, 0}}), sc::Dictionary::FormerMagic), sc::OutdatedDictionaryMessage},
        {"wrong magic", Image(Tree(1, {{1, 0, 0}}), 0x12345678), sc::WrongMagicMessage},
        {"bitmap one word too many", Image(Tree(3, {{2, 1, 2}, {0, 1, 0}}, 1)), corrupted},
        {"bitmap one word too few", Image(Tree(1, bigRows, -1)), corrupted},
        {"no nodes but words", Image(U32(3) + U32(0) + U32(0) + U32(0)), corrupted},
        {"child past the table", Image(Tree(1, {{4, 0, 0}, {1, 0, 0}})), corrupted},
        {"row pointing at itself", Image(Tree(1, {{2, 0, 0}, {2, 1, 0}})), corrupted},
        {"cycle of two rows", Image(Tree(1, {{2, 0, 0}, {4, 1, 0}, {2, 0, 0}})), corrupted},
        {"51 levels", Image(Tree(1, Chain(51))), corrupted},
        {"51 levels numbered child first", Image(Tree(1, ChainChildFirst(51))), corrupted},
        {"letter count above 127",
         U32(sc::Dictionary::Magic) + U32(0x1188EEDD) + U32(200) + std::string(512, '\0') + U32(0) + U32(1), corrupted},
        {"node count overflowing the table", Image(U32(1) + U32(0xFFFFFFFF) + U32(0x0BFFFFFF) + U32(0)), corrupted},
        {"node count times letters wrapping to a small table",
         Image(U32(1) + U32(0x55555556) + U32(1) + U32(0x80000000) + U32(4) + U32(1)), corrupted},
        {"bitmap past the end", Image(U32(1) + U32(1) + U32(1)), corrupted},
        {"packed block past the end", truncatedPacked, corrupted},
        {"truncated before the node count", missingNodes, corrupted},
        {"more marked slots than packed ones",
         Image(U32(1) + U32(1) + U32(1) + U32(0xE0000000) + U32(4) + U32(1)), corrupted},
        {"marked bits past the last slot", Image(U32(1) + U32(1) + U32(1) + U32(0x90000000) + U32(4) + U32(1)),
         corrupted},
        {"packed length not whole slots", Image(U32(1) + U32(1) + U32(1) + U32(0x80000000) + U32(5) + U32(1) + "x"),
         corrupted},
        {"fewer packed slots than nodes",
         Image(U32(1) + U32(2) + U32(1) + U32(0x80000000) + U32(4) + U32(1)), corrupted},
        {"huge name length", U32(sc::Dictionary::Magic) + U32(0x1188EEDD) + U32(3) + std::string(512, '\0') +
                                 U32(0xFFFFFFF0) + U32(1),
         corrupted},
    };
    TempDir dir;
    const std::string path = dir.File("bad.dic");
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dicttest::WriteBytes(path, c.bytes);
        sc::Dictionary dict;
        // Unbound, so only the file's own checks can refuse it.
        dict.SetLanguage(nullptr);
        const std::string expected = c.message == corrupted ? "File '" + path + "' is corrupted." : c.message;
        EXPECT_EQ(LoadError(dict, path), expected);
        // Each refusal must leave no tree, no words and no successful lookups.
        EXPECT_EQ(dict.Root(), nullptr);
        EXPECT_EQ(dict.WordCount(), 0u);
        EXPECT_FALSE(dict.Contains("\x01"));
    }
}

// Paths are UTF-8 and messages the program's text: a dictionary in a folder
// named with Polish letters is named in the message so that the text reads
// back as its path.
TEST(Dictionary, MessagesNameAPathWithPolishLettersInTheProgramsText)
{
    TempDir dir;
    const std::string folder = "s\xC5\x82owniki \xC5\xBC\xC3\xB3\xC5\x82wia";  // "słowniki żółwia"
    std::filesystem::create_directory(dir.File(folder));
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string missing = dir.File(folder + "/s\xC5\x82ownik.dic");        // "słownik.dic"
    const std::string cut = dicttest::BuildDictionary(dir, abc, {"ab", "abc", "b"}, folder + "/ca\xC5\x82y.dic");
    // Cut by two bytes, so the file is refused as corrupted.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 2);
    const struct {
        const char* name;
        std::string path;
        std::string message;  // in UTF-8
    } cases[] = {
        {"missing", missing, "Cannot open file: " + missing},
        {"cut short", cut, "File '" + cut + "' is corrupted."},
    };
    for (const auto& c : cases) {
        sc::Dictionary dict;
        // Messages come in the program's Cp1250 text; converted back to UTF-8, they must name the
        // path exactly.
        EXPECT_EQ(sc::ToUtf8(sc::CodePage::Cp1250, LoadError(dict, c.path)), c.message) << c.name;
    }
}

// A failed load leaves no tree behind, also after a good one.
TEST(Dictionary, FailedLoadDropsThePreviousTree)
{
    TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string good = dicttest::BuildDictionary(dir, abc, {"ab", "b"});
    const std::string bad = dir.File("bad.dic");
    dicttest::WriteBytes(bad, Image(Tree(1, Chain(51))));
    sc::Dictionary dict;
    dict.Load(good.c_str());
    EXPECT_TRUE(dict.Contains("\x02"));
    EXPECT_NE(LoadError(dict, bad), "");
    EXPECT_FALSE(dict.Contains("\x02"));
    EXPECT_EQ(dict.WordCount(), 0u);
}

// ---------------------------------------------------------------- random word

TEST_F(SmallDictionary, RandomWordIsAnAcceptedWord)
{
    mn::randgen gen(false);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Each seed gives one draw, and every word drawn must be a word of the dictionary.
        gen.SetSeed(seed);
        mn::mstring word;
        ASSERT_TRUE(dict.GetRandomWord(nullptr, word, gen));
        EXPECT_TRUE(dict.Contains(word.c_str()));
    }
    mn::mstring word;
    // Without a generator argument, the call still returns a word.
    EXPECT_TRUE(dict.GetRandomWord(nullptr, word));
    EXPECT_TRUE(dict.Contains(word.c_str()));
}

// With fewer accepted words than the random skip, the count wraps over them.
TEST_F(SmallDictionary, RandomWordFalseOnlyWhenNothingIsAccepted)
{
    const std::string only = Codes("abc");
    AcceptIf one([&](const std::string& w) { return w == only; });
    AcceptIf none([](const std::string&) { return false; });
    mn::randgen gen(false);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        gen.SetSeed(seed);
        mn::mstring word;
        // Only "abc" is accepted, so every seed must return it, whatever skip it draws; when no
        // word is accepted, the call returns false.
        ASSERT_TRUE(dict.GetRandomWord(&one, word, gen)) << seed;
        EXPECT_EQ(std::string(word.c_str()), only);
        EXPECT_FALSE(dict.GetRandomWord(&none, word, gen));
    }
}

// ------------------------------------------------------------------- oracles

// The walk result the tree must give for `s`, from the set of words.
unsigned ExpectedWalk(const std::set<std::string>& words, const std::string& s)
{
    // upper_bound gives the first word greater than the prefix. Any longer word starting with the
    // prefix is greater than it, and such words sort before every greater word without the prefix,
    // so checking that one word is enough.
    auto continues = [&](const std::string& prefix) {
        auto it = words.upper_bound(prefix);
        return it != words.end() && it->compare(0, prefix.size(), prefix) == 0;
    };
    // The empty text gives 0, as Walk("") expects.
    if (s.empty())
        return 0;
    // The walk dies at the first prefix that no word continues, and only then is the result 0.
    for (size_t i = 1; i < s.size(); ++i)
        if (!continues(s.substr(0, i)))
            return 0;
    // For example, with {ab, abc, b}: "ab" is a word and "abc" continues it, so the result is 3.
    return (words.count(s) ? 1u : 0u) | (continues(s) ? 2u : 0u);
}

// The letter sets kept beside the tree against the rows' slots, for every
// row reachable from the root, over alphabets of many sizes (the row number is
// found by a multiply and shift that must divide exactly for each).
TEST(DictionaryOracle, RowLettersMatchTheSlots)
{
    std::mt19937 rng(1412);
    TempDir dir;
    for (const unsigned letters : {1u, 2u, 3u, 5u, 7u, 16u, 17u, 25u, 26u}) {
        SCOPED_TRACE(letters);
        const std::set<std::string> words = dicttest::RandomWords(rng, letters, 400, 8);
        const sc::Language lang = dicttest::SmallAlphabet(letters);
        sc::Dictionary dict;
        dict.Load(dicttest::BuildDictionary(dir, lang, std::vector<std::string>(words.begin(), words.end())).c_str());
        ASSERT_TRUE(dict.HasRowLetters());
        std::set<const sc::NodeSeg*> seen;
        std::vector<const sc::NodeSeg*> rows{dict.Root()};
        while (!rows.empty()) {
            const sc::NodeSeg* row = rows.back();
            rows.pop_back();
            // Rows can be shared, so each one is checked only once.
            if (!seen.insert(row).second)
                continue;
            uint64_t expected = 0;
            for (unsigned j = 0; j < letters; ++j) {
                // Letter code j + 1 maps to bit j + 1, so bit 0 stays clear.
                expected |= uint64_t(row[j] != 0) << (j + 1);
                if (const sc::NodeSeg* child = sc::ChildRow(row, row[j]))
                    rows.push_back(child);
            }
            ASSERT_EQ(dict.RowLetters(row), expected);
        }
        // Every row is reachable from the root.
        EXPECT_EQ(seen.size(), dict.NodeCount());

        // Swap moves the letter sets along with the tree, and Clear drops them.
        sc::Dictionary other;
        other.Swap(dict);
        EXPECT_TRUE(other.HasRowLetters());
        EXPECT_FALSE(dict.HasRowLetters());
        other.Clear();
        EXPECT_FALSE(other.HasRowLetters());
    }
}

TEST(DictionaryOracle, RandomListsAgainstStdSet)
{
    std::mt19937 rng(20261214);
    TempDir dir;
    for (int round = 0; round < 60; ++round) {
        // Alphabets of 3 to 5 letters, in turn.
        const unsigned letters = 3 + round % 3;
        const std::set<std::string> words = dicttest::RandomWords(rng, letters, 1 + rng() % 300, 1 + rng() % 9);
        const sc::Language lang = dicttest::SmallAlphabet(letters);
        const std::string path =
            dicttest::BuildDictionary(dir, lang, std::vector<std::string>(words.begin(), words.end()));
        sc::Dictionary dict;
        dict.Load(path.c_str());
        SCOPED_TRACE(round);
        ASSERT_EQ(dict.WordCount(), words.size());

        // Enumerate from the top: every word, in order.
        Collector all;
        ASSERT_EQ(dict.Enumerate(all), static_cast<int>(words.size()));
        std::vector<std::string> expected;
        for (const std::string& w : words)
            expected.push_back(Encode(lang, w));
        ASSERT_EQ(all.words, expected);

        // Probes: words, prefixes, random strings (also with letters past the alphabet).
        const std::set<std::string> probes = dicttest::RandomWords(rng, letters + 1, 200, 10);
        for (const std::string& probe : probes) {
            const std::string codes = Encode(lang, probe);
            const bool inAlphabet = probe.find(static_cast<char>('a' + letters)) == std::string::npos;
            ASSERT_EQ(dict.Contains(codes.c_str()), words.count(probe) == 1) << probe;
            if (inAlphabet) {
                sc::SearchStatus status(dict);
                ASSERT_EQ(sc::WalkWord(codes.c_str(), status), ExpectedWalk(words, probe)) << probe;
            }
            Collector after;
            // From any probe, whether a word or not, Enumerate lists exactly the words after it,
            // in order.
            dict.Enumerate(after, codes.c_str());
            std::vector<std::string> later;
            for (auto it = words.upper_bound(probe); it != words.end(); ++it)
                later.push_back(Encode(lang, *it));
            ASSERT_EQ(after.words, later) << "start " << probe;
        }
    }
}

} // namespace
