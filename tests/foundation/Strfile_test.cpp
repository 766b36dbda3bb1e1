/*
 * Tests the string tables read from binary files. In a packed block, each record is an optional
 * prefix, the string's bytes and a one-byte length, and the block is parsed from its end.
 * strfile_buf reads a count, a block size and a packed block. strfile_off reads a count, one end
 * offset per string, the data size and the data, and later fetches strings through its own file
 * handle. TableBytes, BufTable and OffTable write these layouts byte by byte. Each test checks
 * that reading stops just past the table and that damaged layouts throw corruptfile_ex.
 */
#include "foundation/Strfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MstringText.h"
#include "ScratchDir.h"
#include "foundation/Mexception.h"

namespace {

using lxtest::S;
using mn::mstring;

// The table writer of these tests: the file forms byte by byte.
struct TableBytes {
    std::string data;

    // Writes little-endian, low byte first: 0x1234 becomes 34 12 00 00.
    TableBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    TableBytes& Raw(const std::string& s)
    {
        data += s;
        return *this;
    }
};

// Each record ends with its length in one byte, so a string can be at most 255 bytes long.
std::string PackedBlock(const std::vector<std::string>& strings, const std::string& prefix = "")
{
    std::string block;
    for (const std::string& s : strings)
        block += prefix + s + static_cast<char>(s.size());
    return block;
}

TableBytes& BufTable(TableBytes& b, const std::vector<std::string>& strings)
{
    std::string block = PackedBlock(strings);
    return b.U32(static_cast<uint32_t>(strings.size())).U32(static_cast<uint32_t>(block.size())).Raw(block);
}

TableBytes& OffTable(TableBytes& b, const std::vector<std::string>& strings)
{
    std::string data;
    b.U32(static_cast<uint32_t>(strings.size()));
    for (const std::string& s : strings) {
        data += s;
        b.U32(static_cast<uint32_t>(data.size()));
    }
    return b.U32(static_cast<uint32_t>(data.size())).Raw(data);
}

std::string S(const mn::mbuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(PackedBlock, ParsesFromTheEnd)
{
    std::string bytes = "ab\x02"
                        "c\x01";
    mn::array<const char*> out;
    // Records are read backwards from the last byte: 0x01 takes "c", then 0x02 takes "ab". The
    // pointers lead into the bytes, which the parser receives writable, and each reads as a
    // terminated string. They still come out in block order.
    ParsePackedBlock(reinterpret_cast<unsigned char*>(bytes.data()), 5, 0, 2, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_STREQ(out[0], "ab");
    EXPECT_STREQ(out[1], "c");
    EXPECT_EQ(mn::CountPackedRecords(reinterpret_cast<const unsigned char*>("ab\x02"
                                                                            "c\x01"),
                  5, 0),
        2u);
}

TEST(PackedBlock, DamagedBlocksAreCorrupt)
{
    struct Case {
        std::string bytes;
        uint32_t prefix, count;
    } cases[] = {
        {std::string("ab\x02"
                     "c\x01"),
            0, 3}, // fewer records than strings
        {std::string("ab\x02"
                     "c\x01"),
            0, 1}, // more records than strings
        {std::string("x\x05"), 0, 1}, // a length longer than the data before it
        {std::string("x\x01"), 4, 1}, // no room for the prefix
        {std::string("\x00\x00", 2), 0, 3}, // count above the block size
    };
    for (Case& c : cases) {
        mn::array<const char*> out;
        auto* data = reinterpret_cast<unsigned char*>(c.bytes.data());
        auto size = static_cast<uint32_t>(c.bytes.size());
        EXPECT_THROW(ParsePackedBlock(data, size, c.prefix, c.count, out), mn::corruptfile_ex) << c.count;
    }
    EXPECT_THROW(
        mn::CountPackedRecords(reinterpret_cast<const unsigned char*>("x\x05"), 2, 0), mn::corruptfile_ex);
    // An empty block yields zero records, even with a null pointer and a four-byte prefix.
    EXPECT_EQ(mn::CountPackedRecords(nullptr, 0, 4), 0u);
}

// Random blocks hold up to seven strings, each up to four copies of one letter, with a four-byte
// prefix before every record. The count must match, and each pointer must have the prefix just in
// front of it.
TEST(PackedBlock, PrefixedRecordsAgreeWithWriterOnRandomBlocks)
{
    std::mt19937 gen(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> strings(gen() % 8);
        for (std::string& s : strings)
            s = std::string(gen() % 5, static_cast<char>('a' + gen() % 26));
        std::string prefix = "PRE!";
        std::string block = PackedBlock(strings, prefix);
        auto* data = reinterpret_cast<unsigned char*>(block.data());
        auto size = static_cast<uint32_t>(block.size());
        ASSERT_EQ(mn::CountPackedRecords(data, size, 4), strings.size());
        mn::array<const char*> out;
        ParsePackedBlock(data, size, 4, static_cast<uint32_t>(strings.size()), out);
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(out[static_cast<uint32_t>(i)], strings[i]);
            EXPECT_EQ(std::string(out[static_cast<uint32_t>(i)] - 4, 4), prefix);
        }
    }
}

struct StrfileFixture : ::testing::Test {
    ScratchDir dir;
    std::string Write(const TableBytes& b) { return dir.Write("t.bin", b.data); }
};

TEST_F(StrfileFixture, BufTableReadsEveryString)
{
    std::vector<std::string> strings = {"", "rzeczownik", "x", std::string(255, 'z')};
    TableBytes b;
    // The 0xABCD after the table shows where reading stops.
    BufTable(b, strings).U32(0xABCD);
    mn::rfile f(Write(b).c_str());
    mn::strfile_buf table;
    table.Read(f);
    ASSERT_EQ(table.size(), strings.size());
    for (uint32_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i], strings[i]);
    EXPECT_EQ(mn::ReadU32(f), 0xABCDu); // left right after the table
    // Index 4 equals the size, so it is the first index out of range.
    EXPECT_THROW(table[4], mn::outofrange_ex);
}

TEST_F(StrfileFixture, DamagedBufTables)
{
    std::vector<TableBytes> files(3);
    // The header announces 5 block bytes, but the file ends after 4.
    files[0]
        .U32(2)
        .U32(5)
        .Raw("ab\x02"
             "c\x01")
        .data.pop_back(); // truncated block
    files[1].U32(3).U32(5).Raw("ab\x02"
                               "c\x01"); // count does not match
    files[2].U32(1).U32(0xFFFFFFF0u).Raw("a\x01"); // huge block size
    for (const TableBytes& b : files) {
        mn::rfile f(Write(b).c_str());
        mn::strfile_buf table;
        EXPECT_THROW(table.Read(f), mn::corruptfile_ex);
    }
}

TEST_F(StrfileFixture, OffTableGetsStringsAndRanges)
{
    TableBytes b;
    // Count 3, the end offsets 3, 3 and 7 of "abc", "" and "defg", the data size 7, the data, then
    // a 0x1234 marker.
    b.U32(3).U32(3).U32(3).U32(7).U32(7).Raw("abcdefg").U32(0x1234);
    mn::rfile f(Write(b).c_str());
    mn::strfile_off table;
    table.Read(f);
    EXPECT_EQ(mn::ReadU32(f), 0x1234u); // positioned after the table
    f.Close(); // the table reads through its own handle

    ASSERT_EQ(table.size(), 3u);
    mstring s;
    table.Get(0, s);
    EXPECT_EQ(S(s), "abc");
    table.Get(1, s);
    EXPECT_EQ(S(s), "");
    EXPECT_STREQ(table.Get(2), "defg");
    mn::mbuffer range;
    // A range names its first and last index, both included, and returns their data joined.
    table.GetRange(0, 2, range);
    EXPECT_EQ(S(range), "abcdefg");
    table.GetRange(2, 2, range);
    EXPECT_EQ(S(range), "defg");

    // Returns the message of an outofrange_ex, or "no exception". Any other exception escapes and
    // fails the test.
    auto message = [](auto call) {
        try {
            call();
        } catch (const mn::outofrange_ex& e) {
            return S(e.msg());
        }
        return std::string("no exception");
    };
    // An out-of-range Get, a range ending or starting past the last index, and a reversed range
    // all report the class name.
    EXPECT_EQ(message([&] { table.Get(3, s); }), "strfile_off");
    EXPECT_EQ(message([&] { table.GetRange(0, 3, range); }), "strfile_off");
    EXPECT_EQ(message([&] { table.GetRange(3, 3, range); }), "strfile_off");
    EXPECT_EQ(message([&] { table.GetRange(2, 1, range); }), "strfile_off");
}

TEST_F(StrfileFixture, DamagedOffTables)
{
    std::vector<TableBytes> files(5);
    files[0].U32(3).U32(3).U32(2).U32(7).U32(7).Raw("abcdefg"); // decreasing offsets
    files[1].U32(2).U32(3).U32(8).U32(7).Raw("abcdefg"); // offset past the data
    files[2].U32(2).U32(3).U32(7).U32(9).Raw("abcdefg"); // data past the end of the file
    // The count asks for 0x40000000 four-byte offsets, far more than the file holds.
    files[3].U32(0x40000000u).U32(1); // count past the end of the file
    files[4].U32(2).U32(3); // offsets cut short
    for (const TableBytes& b : files) {
        mn::rfile f(Write(b).c_str());
        mn::strfile_off table;
        EXPECT_THROW(table.Read(f), mn::corruptfile_ex);
    }
}

// An offset table, a buffer table and a second offset table follow each other, with 77 at the end.
// The marker shows that the first table's Gets between reads did not move the shared file. 500
// random lookups then compare both tables with their strings.
TEST_F(StrfileFixture, TablesOnOneFileDoNotDisturbEachOtherOrTheFile)
{
    std::mt19937 gen(5);
    // Strings reach 299 bytes, beyond what the one-byte lengths of a packed block allow.
    std::vector<std::string> first(40), second(30);
    for (auto* list : {&first, &second})
        for (std::string& s : *list)
            s = std::string(gen() % 300, static_cast<char>('a' + gen() % 26));
    TableBytes b;
    OffTable(b, first);
    BufTable(b, {"mid"});
    OffTable(b, second);
    b.U32(77);

    mn::rfile f(Write(b).c_str());
    mn::strfile_off one, two;
    one.Read(f);
    mstring s;
    one.Get(7, s); // a read between the tables must not move the file
    mn::strfile_buf mid;
    mid.Read(f);
    EXPECT_STREQ(mid[0], "mid");
    two.Read(f);
    one.Get(3, s);
    EXPECT_EQ(mn::ReadU32(f), 77u);

    for (int k = 0; k < 500; ++k) {
        uint32_t i = gen() % 40, j = gen() % 30;
        one.Get(i, s);
        EXPECT_EQ(S(s), first[i]);
        two.Get(j, s);
        EXPECT_EQ(S(s), second[j]);
    }
    mn::mbuffer range;
    two.GetRange(5, 9, range);
    // Indexes 5 to 9 joined: a range spans several records with no separators between them.
    EXPECT_EQ(S(range), second[5] + second[6] + second[7] + second[8] + second[9]);
}

TEST_F(StrfileFixture, RereadingATableReplacesIt)
{
    TableBytes b;
    OffTable(b, {"one", "two"});
    OffTable(b, {"x"});
    mn::rfile f(Write(b).c_str());
    mn::strfile_off table;
    table.Read(f);
    // The second Read takes the next table, and the first table's strings are gone.
    table.Read(f);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_STREQ(table.Get(0), "x");
}

} // namespace
