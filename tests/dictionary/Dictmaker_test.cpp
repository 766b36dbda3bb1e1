/*
 * Tests for the dictionary builder: loading a word list, building and minimizing the node graph,
 * the saved file, progress reports, timing logs and error handling. Word-list tests write text to
 * a temporary file and read back what LoadWordList produced, converted into the alphabet's letter
 * codes. NodeMap tests compare the graph that Build makes from a sorted list with the one Minimize
 * makes from a FullWordTree, row by row. File-level tests go through BuildMainDictionary or the
 * dicttest helpers and check the bytes and files left on disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DictTestUtil.h"
#include "dictionary/Codepage.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"

namespace {

using dicttest::ProgressCall;
using dicttest::ProgressCalls;
using dicttest::RecordProgress;
using dicttest::TempDir;
using dicttest::U32;

// Loads text as a word list and copies each word into a std::string. The copy is needed because
// the words point into buffer, which is destroyed when the function returns.
std::vector<std::string> LoadList(const sc::Language& lang, const std::string& text)
{
    TempDir dir;
    const std::string path = dir.File("list.txt");
    dicttest::WriteBytes(path, text);
    mn::mbuffer buffer;
    mn::array<const char*> words;
    DictMaker().LoadWordList(lang, path.c_str(), buffer, words);
    std::vector<std::string> out;
    for (const char* w : words)
        out.push_back(w);
    return out;
}

// Returns the message of the exception thrown by loading text, or an empty string if the load
// succeeds.
std::string OrderError(const std::string& text)
{
    try {
        LoadList(dicttest::SmallAlphabet(3), text);
    } catch (const mn::mexception& e) {
        return e.msg().c_str();
    }
    return "";
}

TEST(WordList, OrderIsChecked)
{
    // The check is strict: a word equal to the one before it fails just like a smaller one. In the
    // third list, index 7 is "cb" after "cc", so the error names that index.
    EXPECT_EQ(OrderError("b a"), "Order violated at index 1");
    EXPECT_EQ(OrderError("a a"), "Order violated at index 1");
    EXPECT_EQ(OrderError("a ab b c ca cb cc cb"), "Order violated at index 7");
    // Words in rising order that share a prefix, like "a" then "ab", pass.
    EXPECT_EQ(OrderError("a ab b"), "");
}

TEST(WordList, TokensAreConvertedOrDropped)
{
    const sc::Language pl(sc::Language::Polish1250);
    const std::vector<std::string> expected = {dicttest::Encode(pl, "ala"), dicttest::Encode(pl, "kot")};
    // Upper case is folded to lower case, and any run of whitespace separates tokens.
    EXPECT_EQ(LoadList(pl, "Ala kot"), expected);
    EXPECT_EQ(LoadList(pl, "\nAla\r\n\tkot\n\n"), expected);
    // A token with a non-letter ("a1") is dropped, and so is a 51-letter token. The words around
    // them are kept.
    EXPECT_EQ(LoadList(pl, "a1 Ala " + std::string(51, 'z') + " kot"), expected);
    const std::string fifty(50, 'z');
    // Fifty letters is the longest token still kept.
    EXPECT_EQ(LoadList(pl, "Ala kot " + fifty).back(), dicttest::Encode(pl, fifty));
    EXPECT_TRUE(LoadList(pl, "").empty());
    EXPECT_TRUE(LoadList(pl, " \n\t").empty());
    // Both tokens are dropped here, so the result is empty rather than an error.
    EXPECT_TRUE(LoadList(pl, "q1 x").empty());
}

// Every layout of separators and token lengths, the last token with or
// without a separator after it: the words come out whole, and under the
// sanitizers nothing is written past the buffer.
TEST(WordList, ConversionInPlaceKeepsEveryWord)
{
    const sc::Language abc = dicttest::SmallAlphabet(3);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        // Words come from a std::set, so they are unique and arrive in sorted order.
        const std::set<std::string> words = dicttest::RandomWords(rng, 3, 1 + rng() % 20, 1 + rng() % 60);
        // Odd rounds start with no leading separator and even rounds with one.
        std::string text = round % 2 ? "" : " ";
        std::vector<std::string> expected;
        for (const std::string& w : words) {
            // Each word gets one to three copies of a single separator chosen from space, newline,
            // carriage return and tab.
            text += w + std::string(1 + rng() % 3, " \n\r\t"[rng() % 4]);
            // Only words of at most 50 letters are expected back. Longer ones must vanish without
            // taking a neighbour with them.
            if (w.size() <= 50)
                expected.push_back(dicttest::Encode(abc, w));
        }
        // Every third round strips all trailing separators, so the text ends right on the last
        // word's final letter.
        if (round % 3 == 0)
            text.pop_back();
        while (round % 3 == 0 && !text.empty() && std::strchr(" \n\r\t", text.back()))
            text.pop_back();
        ASSERT_EQ(LoadList(abc, text), expected) << text;
    }
}

// The three words "ab", "b", "cb": one shared row below the root.
TEST(DictMaker, GoldenBytesOfSmallDictionary)
{
    TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string path = dicttest::BuildDictionary(dir, abc, {"ab", "b", "cb"});
    const std::string bytes = dicttest::ReadBytes(path);

    const std::string block = dicttest::LanguageBlock(abc);
    // For three letters the language block is 527 bytes.
    ASSERT_EQ(block.size(), 524u + 3u);
    // The file is the magic number, the language block, then the words and rows the builder
    // writes.
    const std::string expected = U32(0xA472D78F) + block + U32(3) + U32(2) + U32(1) + U32(0xE8000000) + U32(16) +
                                 U32(2) + U32(1) + U32(2) + U32(1);
    EXPECT_EQ(bytes, expected);

    NodeMap map(3);
    mn::array<const char*> words(3);
    words[0] = "\x01\x02";
    words[1] = "\x02";
    words[2] = "\x03\x02";
    // Rebuilds the same three words directly as letter codes 1..3, so the rows can be checked
    // without parsing the file.
    map.Build(words);
    ASSERT_EQ(map.NodeCount(), 2u);
    // Row 0 has one slot per letter, 3 in all.
    EXPECT_EQ(std::vector<uint32_t>(map.Node(0), map.Node(0) + 3), (std::vector<uint32_t>{2, 1, 2}));
    EXPECT_EQ(std::vector<uint32_t>(map.Node(1), map.Node(1) + 3), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(map.WordCount(), 3u);
}

TEST(DictMaker, EmptyListWritesOnlyTheWordCount)
{
    TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    // "x1" holds a digit and "dd" a letter outside "abc", so both are dropped and the list is
    // empty.
    const std::string path = dicttest::BuildDictionary(dir, abc, {"x1", "dd"});
    const std::string bytes = dicttest::ReadBytes(path);
    // 4 bytes of magic, a 527-byte block and a 4-byte count. Offset 531 is where the count starts.
    ASSERT_EQ(bytes.size(), 4u + 527u + 4u);
    EXPECT_EQ(bytes.substr(0, 4), U32(0xA472D78F));
    EXPECT_EQ(bytes.substr(531), U32(0));
}

TEST(NodeMap, HashAndInterning)
{
    NodeMap map(3);
    map.Reset();
    const uint32_t row[3] = {0, 5, 0};
    // Slot 1 holds 5: (5 + 1) rotated left by 1.
    EXPECT_EQ(map.Hash(row), 12u);
    const uint32_t full[3] = {1, 1, 1};
    // From both hashes: each nonzero slot i XORs in (value + i) rotated left by i, and zero slots
    // add nothing. For {1,1,1} that is 1 ^ 4 ^ 12 = 9.
    EXPECT_EQ(map.Hash(full), 1u ^ (2u << 1) ^ (3u << 2));
    // After Reset, ids start at 1. Interning an equal row again returns its existing id.
    EXPECT_EQ(map.Intern(row), 1);
    EXPECT_EQ(map.Intern(full), 2);
    EXPECT_EQ(map.Intern(row), 1);
    // Rows of one bucket chain through the overflow entries.
    const uint32_t same[3] = {12, 0, 0};
    ASSERT_EQ(map.Hash(same) % NodeMap::BucketCount, map.Hash(row) % NodeMap::BucketCount);
    EXPECT_EQ(map.Intern(same), 3);
    EXPECT_EQ(map.Intern(same), 3);
    EXPECT_EQ(map.Intern(row), 1);
    // Three distinct rows, yet the count is 4: it includes the id 0 below the first interned row.
    EXPECT_EQ(map.NodeCount(), 4u);
}

// Minimizing the full tree of a list gives the graph of the sorted-list build,
// node for node.
TEST(NodeMap, FullTreeMinimizationMatchesSortedBuild)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        // Alphabets of 3, 4 and 5 letters, with up to 400 words of up to 8 letters each.
        const unsigned letters = 3 + round % 3;
        std::set<std::string> words = dicttest::RandomWords(rng, letters, 1 + rng() % 400, 1 + rng() % 8);
        std::vector<std::string> codes;
        for (const std::string& w : words)
            codes.push_back(dicttest::Encode(dicttest::SmallAlphabet(letters), w));
        mn::array<const char*> list(static_cast<uint32_t>(codes.size()));
        FullWordTree tree(letters);
        for (uint32_t i = 0; i < codes.size(); ++i) {
            list[i] = codes[i].c_str();
            // The tree gets the same sorted codes that Build gets as a list.
            tree.Add(codes[i].c_str());
        }
        NodeMap built(letters), minimized(letters);
        built.Build(list);
        minimized.Minimize(tree);
        SCOPED_TRACE(round);
        ASSERT_EQ(built.NodeCount(), minimized.NodeCount());
        ASSERT_EQ(built.WordCount(), minimized.WordCount());
        for (uint32_t n = 0; n < built.NodeCount(); ++n)
            ASSERT_EQ(0, std::memcmp(built.Node(n), minimized.Node(n), letters * sizeof(uint32_t))) << n;
    }
}

// Strings that are not 1..50 letters of the alphabet never reach a row.
TEST(NodeMap, ForeignStringsAreLeftOut)
{
    const std::string tooLong(51, '\x01');
    const std::string longest(50, '\x02');
    FullWordTree tree(3);
    // Code 4 is outside a 3-letter alphabet, 0x81 is no letter code, and the empty and 51-letter
    // strings are out of range. Only "\x01" and the 50-letter string count.
    for (const char* s : {"\x01\x04", "\x81", "", tooLong.c_str(), "\x01", longest.c_str()})
        tree.Add(s);
    NodeMap minimized(3);
    minimized.Minimize(tree);
    EXPECT_EQ(minimized.WordCount(), 2u);

    // Build gets the same mix, kept in sorted order, and must skip the same strings.
    mn::array<const char*> words(4);
    words[0] = "\x01";
    words[1] = "\x01\x04";
    words[2] = tooLong.c_str();
    words[3] = longest.c_str();
    NodeMap built(3);
    built.Build(words);
    ASSERT_EQ(built.NodeCount(), minimized.NodeCount());
    for (uint32_t n = 0; n < built.NodeCount(); ++n)
        EXPECT_EQ(0, std::memcmp(built.Node(n), minimized.Node(n), 3 * sizeof(uint32_t))) << n;
}

// The sub-multisets of "aab" (k = 3): a, b, aa, ab, aab.
TEST(NodeMap, MinimizedSetTree)
{
    FullWordTree tree(3);
    // A tree with nothing added has no root.
    EXPECT_EQ(tree.Root(), nullptr);
    // "\x01\x02" is added twice, and the duplicate is counted once, giving 5 words.
    for (const char* s : {"\x01", "\x02", "\x01\x01", "\x01\x02", "\x01\x01\x02", "\x01\x02"})
        tree.Add(s);
    NodeMap map(3);
    map.Minimize(tree);
    EXPECT_EQ(map.WordCount(), 5u);
    TempDir dir;
    const std::string path = dir.File("sets.dic");
    {
        // Writes the same layout as the builder's file: the magic number, the language block, then
        // the saved map.
        mn::wfile f;
        f.Create(path.c_str());
        f.Write(U32(sc::Dictionary::Magic).data(), 4);
        dicttest::SmallAlphabet(3, "abc").Write(f);
        map.Save(f);
        f.Close();
    }
    sc::Dictionary dict;
    dict.Load(path.c_str());
    for (const char* s : {"\x01", "\x02", "\x01\x01", "\x01\x02", "\x01\x01\x02"})
        EXPECT_TRUE(dict.Contains(s)) << s;
    // Sequences outside the set are rejected, including a third "\x01" and letters in another
    // order.
    for (const char* s : {"\x02\x01", "\x02\x02", "\x03", "\x01\x01\x01"})
        EXPECT_FALSE(dict.Contains(s)) << s;
}

TEST(DictMaker, ProgressTitlesAndPhases)
{
    TempDir dir;
    const std::string list = dir.File("list.txt");
    dicttest::WriteBytes(list, "ab b\n");
    // The record is shared between tests, so it is cleared before the build.
    ProgressCalls().clear();
    DictMaker().BuildMainDictionary(dicttest::SmallAlphabet(3), list.c_str(), dir.File("main.dic").c_str(),
                                    RecordProgress);
    // Going by the numbers, the second field is 0 for the opening call, 1 for each of the three
    // phases and 2 at the end. The third is the phase index, with 3 on the first and last calls.
    const std::vector<ProgressCall> expected = {
        {"Tworzenie podst. s\xB3ownika", 0, 3}, {"Czytanie listy s\xB3\xF3w", 1, 0}, {"Budowanie drzewa", 1, 1},
        {"Zapisywanie pliku", 1, 2},          {"Zako\xF1" "czono", 2, 3},
    };
    EXPECT_EQ(ProgressCalls(), expected);
}

// Logger that collects finished lines. Text written after the last NewLine stays in current and is
// not counted in lines.
class LineLog : public ut::Logger {
public:
    void Write(const char* text) override { current += text; }
    void NewLine() override
    {
        lines.push_back(current);
        current.clear();
    }
    void Clear() override { lines.clear(); }
    std::vector<std::string> lines;
    std::string current;
};

TEST(DictMaker, TimingLinesGoToTheLogger)
{
    TempDir dir;
    const std::string list = dir.File("list.txt");
    dicttest::WriteBytes(list, "ab b\n");
    LineLog log;
    mn::mbuffer text;
    mn::array<const char*> words;
    DictMaker(&log).LoadWordList(dicttest::SmallAlphabet(3), list.c_str(), text, words);
    // One heading line followed by one timing line per step.
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "LoadWordList");
    const char* steps[] = {"LoadFile: ", "ConvertToOffsets: ", "CreateWordArray: ", "AssertWordOrdering: "};
    for (int i = 0; i < 4; ++i) {
        // Each timing line starts with its step's name and ends in " ms". The number in between is
        // not checked.
        EXPECT_EQ(log.lines[i + 1].rfind(steps[i], 0), 0u) << log.lines[i + 1];
        EXPECT_EQ(log.lines[i + 1].substr(log.lines[i + 1].size() - 3), " ms");
    }
}

// A failed build (list out of order, list missing) keeps the old main.dic whole
// and leaves no other file behind.
TEST(DictMaker, FailedBuildKeepsTheOldDictionary)
{
    TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string out = dicttest::BuildDictionary(dir, abc, {"ab", "b"});
    const std::string before = dicttest::ReadBytes(out);
    const std::string list = dir.File("bad.txt");
    dicttest::WriteBytes(list, "b a\n");
    // The out-of-order list raises mn::mexception, and the missing list raises the more specific
    // mn::io_mexception.
    EXPECT_THROW(DictMaker().BuildMainDictionary(abc, list.c_str(), out.c_str(), nullptr), mn::mexception);
    EXPECT_THROW(DictMaker().BuildMainDictionary(abc, dir.File("none.txt").c_str(), out.c_str(), nullptr),
                 mn::io_mexception);
    EXPECT_EQ(dicttest::ReadBytes(out), before);
    std::set<std::string> files;
    // Lists the folder holding out, which is dir. Any leftover from the failed builds would show
    // up next to the three expected files.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(out).parent_path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"main.dic", "main.dic.txt", "bad.txt"}));
    // An output folder that does not exist: the build fails and writes nothing.
    const std::string nowhere = dir.File("missing/main.dic");
    // The list written by the earlier build is reused here, so only the missing folder can cause
    // the failure.
    EXPECT_THROW(DictMaker().BuildMainDictionary(abc, dir.File("main.dic.txt").c_str(), nowhere.c_str(), nullptr),
                 mn::io_mexception);
}

// The builder's file errors name a word list or a target with Polish letters
// in the program's text, which reads back as the path.
TEST(DictMaker, FileErrorsNameAPathWithPolishLettersInTheProgramsText)
{
    dicttest::TempDir dir;
    const sc::Language abc = dicttest::SmallAlphabet(3, "abc");
    const std::string list = dir.File("s\xC5\x82owa.txt");                       // "słowa.txt"
    const std::string target = dir.File("\xC5\xBC\xC3\xB3\xC5\x82w/main.dic");    // "żółw/main.dic", no such folder
    // Builds from `from` into `to` and returns the error message converted from code page 1250 to
    // UTF-8, or an empty string on success.
    const auto failure = [&](const std::string& from, const std::string& to) {
        try {
            DictMaker().BuildMainDictionary(abc, from.c_str(), to.c_str(), nullptr);
        } catch (const mn::mexception& e) {
            return sc::ToUtf8(sc::CodePage::Cp1250, e.msg().c_str());
        }
        return std::string();
    };
    // The list does not exist yet, so opening it fails first.
    EXPECT_EQ(failure(list, dir.File("main.dic")), "Cannot open file: " + list);
    dicttest::WriteBytes(list, "ab\nb\n");
    // Once the list exists, the build reaches the output and fails on the missing folder.
    EXPECT_EQ(failure(list, target), "Cannot create file: " + target);
}

} // namespace
