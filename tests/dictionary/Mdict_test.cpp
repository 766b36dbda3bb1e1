// The meanings dictionary reader, on files made by a small writer of the
// tests' own (the program only reads mean.dic).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DictTestUtil.h"
#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "foundation/Mexception.h"

namespace {

using dicttest::TempDir;
using dicttest::U32;
using dicttest::WriteBytes;

// ---- the tests' mean.dic writer

struct Entry {
    // The base goes into the low 24 bits and the relation into the top byte of the packed record
    // key, so a base must stay under 2^24 and a relation under 256.
    uint32_t base;
    uint32_t relation;
    std::string text;
};

// Each record is written as four bytes: the class, a zero, the flags, a zero.
struct Info {
    unsigned char wordClass;
    unsigned char flags;
};

// Bytes lays the parts out in this order: magic, relation texts, class texts, information records,
// meaning offset table, word texts, entry block offset table.
struct MeanFile {
    std::vector<std::string> relations;
    std::vector<std::string> classes;
    std::vector<Info> info;
    std::vector<std::string> meanings;
    std::vector<std::string> words;                // sorted
    std::vector<std::vector<Entry>> entries;       // one block per word, plus the one after the last
    std::vector<std::string> rawBlocks;            // when set, the entry blocks as they stand

    std::string Bytes() const
    {
        std::string out = U32(sc::MeanDict::Magic);
        out += Buf(relations) + Buf(classes);
        out += U32(static_cast<uint32_t>(info.size()));
        for (const Info& i : info)
            out += std::string{static_cast<char>(i.wordClass), 0, static_cast<char>(i.flags), 0};
        out += Off(meanings) + Buf(words);
        // When rawBlocks is not empty it replaces the encoded entries, so a test can place blocks
        // that Block would never produce.
        std::vector<std::string> blocks = rawBlocks;
        if (blocks.empty())
            for (const std::vector<Entry>& block : entries)
                blocks.push_back(Block(block));
        return out + Off(blocks);
    }

    // A packed record: the prefix, the text, its length byte.
    static std::string Record(const std::string& prefix, const std::string& text)
    {
        // A text must stay under 256 bytes for its length to fit the trailing byte.
        return prefix + text + static_cast<char>(text.size());
    }
    static std::string Block(std::vector<Entry> block)
    {
        // Records sort by text, and stable_sort keeps records of equal text in their given order;
        // the lookup tests read that order back as block order.
        std::stable_sort(block.begin(), block.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
        std::string bytes;
        for (const Entry& e : block)
            bytes += Record(U32((e.relation << 24) | e.base), e.text);
        return bytes;
    }
    static std::string Buf(const std::vector<std::string>& strings)
    {
        std::string block;
        for (const std::string& s : strings)
            block += Record("", s);
        // A string buffer: the count of strings, the byte size of the records, then the records.
        return U32(static_cast<uint32_t>(strings.size())) + U32(static_cast<uint32_t>(block.size())) + block;
    }
    // An offset table: the count, the end offset of each string, the total size, then the data;
    // for {"ab", "c"} it is 2, 2, 3, 3 and "abc".
    static std::string Off(const std::vector<std::string>& strings)
    {
        std::string out = U32(static_cast<uint32_t>(strings.size()));
        std::string data;
        for (const std::string& s : strings) {
            data += s;
            out += U32(static_cast<uint32_t>(data.size()));
        }
        return out + U32(static_cast<uint32_t>(data.size())) + data;
    }
};

// Words: "dom" (headword of entry 0), "domy" (entry 1, also a form of "dom"),
// "kot" (entry 2) and "kota" (a form of "kot" only).
MeanFile SampleFile()
{
    // Base b stands for words[b] and info[b], and in the expected results its meaning is
    // meanings[b + 1], so no base uses meanings[0]. Relation names 0 and 1 are empty because the
    // reader gives its own texts for those indexes.
    MeanFile m;
    m.relations = {"", "", "l. mn.", "dop.", "cel.", "forma"};
    m.classes = {"rzecz.", "czas."};
    m.info = {{0, 1}, {1, 3}, {0, 0}};
    m.meanings = {"", "budynek mieszkalny", "domowa sprawa", "zwierz\xEA domowe"};
    m.words = {"dom", "domy", "kot", "kota"};
    // One block per word in word order, plus the empty spare block on which the last word's range
    // ends.
    m.entries = {
        {{0, 0, "dom"}},
        {{1, 0, "domy"}, {0, 5, "domy"}},
        {{2, 0, "kot"}, {2, 3, "kot-ek"}},
        {{2, 3, "kota"}},
        {},
    };
    return m;
}

class MeanDictTest : public ::testing::Test {
protected:
    // Each file goes into the fixture's TempDir; Load replaces the dictionary's contents with that
    // file.
    std::string Write(const MeanFile& m, const std::string& name = "mean.dic")
    {
        const std::string path = dir.File(name);
        WriteBytes(path, m.Bytes());
        return path;
    }
    void Load(const MeanFile& m) { dict.Load(Write(m).c_str()); }

    TempDir dir;
    sc::MeanDict dict;
};

// The texts Lookup gives for relation indexes 0 and 1, whose names in the file are empty.
const char RelationBase[] = "has\xB3o podst.";
const char RelationPart[] = "cz\xEA\x9C\xE6 has\xB3" "a podst.";

// Flattens a description so that a whole record compares in one EXPECT_EQ.
std::vector<std::string> Fields(const sc::WordDesc& d)
{
    return {d.word.c_str(), d.headword.c_str(), d.relation.c_str(), d.meaning.c_str(), d.wordClass.c_str(),
            d.flag.c_str()};
}

TEST_F(MeanDictTest, DescribesEachEntryRecordOfTheWord)
{
    Load(SampleFile());
    EXPECT_EQ(dict.WordCount(), 4u);
    sc::WordDescList out;
    // "domy" has two records: its own entry with base 1, and a form of "dom" with base 0 and
    // relation 5.
    ASSERT_TRUE(dict.Lookup("domy", out));
    ASSERT_EQ(out.size(), 2u);
    // Records come in block order; both have the text "domy".
    const std::vector<std::vector<std::string>> expected = {
        {"domy", "domy", RelationBase, "domowa sprawa", "czas.", "tak; mo\xBFliwa te\xBF nieodm."},
        {"domy", "dom", "forma", "budynek mieszkalny", "rzecz.", "tak"},
    };
    EXPECT_EQ(Fields(out[0]), expected[0]);
    EXPECT_EQ(Fields(out[1]), expected[1]);

    ASSERT_TRUE(dict.Lookup("kot", out));
    ASSERT_EQ(out.size(), 1u) << "the record of another text in the block is not the word's";
    EXPECT_EQ(Fields(out[0]), (std::vector<std::string>{"kot", "kot", RelationBase, "zwierz\xEA domowe", "rzecz.", "nie"}));

    ASSERT_TRUE(dict.Lookup("kota", out)) << "the last word reads the spare block after it";
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].relation, mn::mstring("dop."));
}

TEST_F(MeanDictTest, GivesTheRelationAndFlagTexts)
{
    struct Case {
        uint32_t relation;
        unsigned char flags;
        const char* relationText;
        const char* flagText;
    };
    const Case cases[] = {
        {0, 0, RelationBase, "nie"},
        {1, 1, RelationPart, "tak"},
        {2, 2, "l. mn.", "nie"},
        {4, 3, "cel.", "tak; mo\xBFliwa te\xBF nieodm."},
        {5, 7, "forma", "tak"},
    };
    for (const Case& c : cases) {
        // Each case changes only the first word's flags and relation, so the rest of the sample
        // stays valid.
        MeanFile m = SampleFile();
        m.info[0].flags = c.flags;
        m.entries[0] = {{0, c.relation, "dom"}};
        Load(m);
        sc::WordDescList out;
        ASSERT_TRUE(dict.Lookup("dom", out));
        ASSERT_EQ(out.size(), 1u);
        // Flags 0 and 2 give "nie", 1 and 7 give "tak", and 3 gives the longer text; relations 0
        // and 1 give the reader's own texts and the others give their names from the file.
        EXPECT_EQ(out[0].relation, mn::mstring(c.relationText)) << c.relation;
        EXPECT_EQ(out[0].flag, mn::mstring(c.flagText)) << int(c.flags);
    }
}

TEST_F(MeanDictTest, UnknownWordsGiveAnEmptyListAndAnEmptyDictionaryFalse)
{
    Load(SampleFile());
    sc::WordDescList out;
    // With words loaded, every absent word answers true with an empty list: the empty string,
    // words sorting before and after the stored ones, a prefix of "dom" and an extension of "kot".
    for (const char* word : {"a", "do", "dolina", "kotek", "zebra", ""}) {
        EXPECT_TRUE(dict.Lookup(word, out)) << word;
        EXPECT_EQ(out.size(), 0u) << word;
    }

    MeanFile empty;
    // With only the spare block there are no words, so Lookup answers false, as it does for a
    // dictionary never loaded.
    empty.entries = {{}};
    Load(empty);
    EXPECT_FALSE(dict.Lookup("dom", out));
    sc::MeanDict unloaded;
    EXPECT_FALSE(unloaded.Lookup("dom", out));
}

TEST_F(MeanDictTest, TheLastWordNeedsTheSpareEntryString)
{
    MeanFile m = SampleFile();
    // Dropping the spare block leaves the last word's entry range without an end offset.
    m.entries.pop_back();
    Load(m);
    sc::WordDescList out;
    // Earlier words still find both ends of their range.
    EXPECT_TRUE(dict.Lookup("dom", out));
    try {
        dict.Lookup("kota", out);
        FAIL() << "the range of the last word reads past the table";
    } catch (const mn::outofrange_ex& e) {
        EXPECT_EQ(e.msg(), mn::mstring("strfile_off"));
    }
}

TEST_F(MeanDictTest, RejectsAForeignMagicAndDamagedTables)
{
    const std::string good = SampleFile().Bytes();
    // The information count stands after the magic and the two string buffers.
    const size_t infoAt = 4 + MeanFile::Buf(SampleFile().relations).size() + MeanFile::Buf(SampleFile().classes).size();
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool wrongMagic;
    };
    // The cases, in order: the magic that the sets file carries as its main magic, 7 relations
    // over 6 records, a relation block size far past the file, an information count whose records
    // cannot fit, and entry data two bytes short.
    const Case cases[] = {
        {"foreign magic", [](std::string& b) { b.replace(0, 4, U32(0xA472D78F)); }, true},
        {"relation count above the records", [](std::string& b) { b.replace(4, 4, U32(7)); }, false},
        {"relation block past the end", [](std::string& b) { b.replace(8, 4, U32(0x7FFFFFF0)); }, false},
        {"info count past the end", [&](std::string& b) { b.replace(infoAt, 4, U32(0x40000000)); }, false},
        {"truncated word entries", [](std::string& b) { b.resize(b.size() - 2); }, false},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        const std::string path = dir.File("damaged.dic");
        WriteBytes(path, bytes);
        // A good file is loaded first, so the check below shows that a failed load empties the
        // dictionary instead of keeping the old words.
        Load(SampleFile());
        try {
            dict.Load(path.c_str());
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const mn::mexception& e) {
            // A foreign magic gives WrongMagicMessage; every other case gives the corrupted-file
            // message with the path.
            const std::string expected = c.wrongMagic ? sc::WrongMagicMessage : "File '" + path + "' is corrupted.";
            EXPECT_EQ(std::string(e.msg().c_str()), expected) << c.name;
        }
        sc::WordDescList out;
        EXPECT_FALSE(dict.Lookup("dom", out)) << c.name << ": a failed load leaves the dictionary empty";
    }
}

TEST_F(MeanDictTest, DamagedEntryDataFoundByALookupIsNeverFollowed)
{
    struct Case {
        const char* name;
        std::function<void(MeanFile&)> damage;
        bool outOfRange;
        const char* unharmed; // a word whose records the damage leaves alone
    };
    // These files load, and the damage shows only when Lookup reads the first word's records. Base
    // 4 and base 2 pass the four words and the two information records left. Relation 6 passes the
    // six names, class 2 passes the two class texts, and a one-byte block holding 7 claims a
    // record longer than itself.
    const Case cases[] = {
        {"base entry past the words", [](MeanFile& m) { m.entries[0] = {{4, 0, "dom"}}; }, false, "kota"},
        {"base entry past the information",
         [](MeanFile& m) {
             m.info.pop_back();
             m.entries[0] = {{2, 0, "dom"}};
         },
         false, "domy"},
        {"relation past the names", [](MeanFile& m) { m.entries[0] = {{0, 6, "dom"}}; }, false, "kota"},
        {"class past the texts", [](MeanFile& m) { m.info[0].wordClass = 2; }, false, "kota"},
        {"record longer than its block",
         [](MeanFile& m) {
             for (const auto& block : m.entries)
                 m.rawBlocks.push_back(MeanFile::Block(block));
             m.rawBlocks[0] = "\x07";
         },
         false, "kota"},
        {"meaning past its table", [](MeanFile& m) { m.meanings.resize(1); }, true, nullptr},
    };
    for (const Case& c : cases) {
        MeanFile m = SampleFile();
        c.damage(m);
        Load(m);
        sc::WordDescList out;
        if (c.outOfRange)
            EXPECT_THROW(dict.Lookup("dom", out), mn::outofrange_ex) << c.name;
        else
            EXPECT_THROW(dict.Lookup("dom", out), mn::corruptfile_ex) << c.name;
        // A lookup that throws leaves the list empty rather than holding some of the records.
        EXPECT_EQ(out.size(), 0u) << c.name;
        // Damage confined to one word's data leaves lookups of other words working.
        if (c.unharmed != nullptr) {
            EXPECT_TRUE(dict.Lookup(c.unharmed, out)) << c.name;
            EXPECT_NE(out.size(), 0u) << c.name << ": other words still answer";
        }
    }
}

TEST_F(MeanDictTest, LookupsOnSeveralThreadsReadTheirOwnTexts)
{
    // The file is removed right after loading, so every lookup below runs on what Load kept.
    const std::string path = Write(SampleFile());
    dict.Load(path.c_str());
    std::filesystem::remove(path);
    // Each thread repeats one lookup 300 times and keeps its flag true only while the first
    // record's meaning is still its own word's, so a text crossing between threads turns the flag
    // false.
    auto worker = [this](const char* word, const char* meaning, bool* ok) {
        sc::WordDescList out;
        for (int i = 0; i < 300; ++i)
            *ok = *ok && dict.Lookup(word, out) && out.size() >= 1 && out[0].meaning == mn::mstring(meaning);
    };
    // Each flag is written by one thread and read only after all three joins.
    bool ok[3] = {true, true, true};
    std::thread a(worker, "dom", "budynek mieszkalny", &ok[0]);
    std::thread b(worker, "domy", "domowa sprawa", &ok[1]);
    std::thread c(worker, "kota", "zwierz\xEA domowe", &ok[2]);
    a.join();
    b.join();
    c.join();
    EXPECT_TRUE(ok[0] && ok[1] && ok[2]);
}

} // namespace
