/*
 * Pins the behaviour of mn::rfile, wfile and rwfile: the byte layout of every serialised kind,
 * refusal of truncated or oversized input, positioning and line reading, error texts, and how
 * writes reach the disk. A plain wfile writes to a temporary that replaces the target only on
 * Close; an append or an rwfile writes in place. The fixture gives each test its own folder and
 * reads and writes files through std streams, so checks do not depend on the code under test.
 * IoError turns an expected io_mexception into a value that a test can compare.
 */
#include "foundation/Mfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ByteVector = std::vector<unsigned char>;

// A fresh folder per test, removed afterwards.
class FileTest : public ::testing::Test {
protected:
    // The folder name joins the test name and the process id, so concurrent runs do not share
    // files. Removing it first clears anything left by a crashed earlier run.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("lexoran_mfile_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes the exact bytes through std::ofstream, bypassing mn::wfile, so input files are not
    // shaped by the code under test.
    void Put(const std::string& name, const ByteVector& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Put(const std::string& name, const std::string& text) const
    {
        Put(name, ByteVector(text.begin(), text.end()));
    }

    ByteVector Get(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return ByteVector(std::istreambuf_iterator<char>(in), {});
    }
    std::string Text(const std::string& name) const
    {
        const ByteVector b = Get(name);
        return std::string(b.begin(), b.end());
    }

    // Names in the folder: a rewrite must leave no temporary behind.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Runs f and returns the io_mexception it throws, failing when it throws none.
mn::io_mexception IoError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const mn::io_mexception& e) {
        return e;
    }
    ADD_FAILURE() << "no io_mexception";
    return mn::io_mexception("");
}

// ---- The binary convention, pinned byte by byte ----

struct Sample {
    int32_t i = -2;
    uint32_t u = 0x01020304;
    bool b = true;
    char c = 'x';
    signed char sc = -1;
    unsigned char uc = 0xAB;
    mn::coord<int> ci{1, -1};
    mn::coord<unsigned char> cu{3, 4};
    mn::coord<signed char> cs{-1, 2};
    mn::mstring empty;
    mn::mstring text{"ab"};
    mn::array<uint32_t> numbers{3};
    mn::array<mn::mstring> words{2};
    // Two rows by three columns; after reading, rows() is 2 and cols() is 3.
    mn::array2<unsigned char> grid{2, 3};
    mn::mbuffer buffer{3};

    Sample()
    {
        for (uint32_t k = 0; k < 3; ++k)
            numbers[k] = k + 1;
        words[0] = "a";
        words[1] = "bc";
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t c2 = 0; c2 < 3; ++c2)
                grid[r][c2] = static_cast<unsigned char>(10 * r + c2);
        for (uint32_t k = 0; k < 3; ++k)
            buffer.data()[k] = static_cast<unsigned char>(0xF0 + k);
    }
    void Write(mn::wfile& f) const
    {
        f << i << u << b << c << sc << uc << ci << cu << cs << empty << text << numbers << words << grid << buffer;
    }
    void Read(mn::rfile& f)
    {
        f >> i >> u >> b >> c >> sc >> uc >> ci >> cu >> cs >> empty >> text >> numbers >> words >> grid >> buffer;
    }
};

// Numbers are little-endian, so -2 in two's complement is FE FF FF FF. Strings, arrays and buffers
// start with a 32-bit count and have no terminator. A bool takes one byte, a coord stores the row
// then the column, and array2 stores rows, then columns, then its cells row by row.
const ByteVector kSampleBytes = {
    0xFE, 0xFF, 0xFF, 0xFF,                          // int32 -2
    0x04, 0x03, 0x02, 0x01,                          // uint32 0x01020304
    0x01,                                            // bool
    'x', 0xFF, 0xAB,                                 // char, signed char, unsigned char
    0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // coord<int> row 1, col -1
    0x03, 0x04,                                      // coord<unsigned char>
    0xFF, 0x02,                                      // coord<signed char>
    0x00, 0x00, 0x00, 0x00,                          // empty string
    0x02, 0x00, 0x00, 0x00, 'a', 'b',                // "ab"
    0x03, 0x00, 0x00, 0x00,                          // array of 3 uint32
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00,                          // array of 2 strings
    0x01, 0x00, 0x00, 0x00, 'a', 0x02, 0x00, 0x00, 0x00, 'b', 'c',
    0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // array2 2 x 3
    0, 1, 2, 10, 11, 12,
    0x03, 0x00, 0x00, 0x00, 0xF0, 0xF1, 0xF2,        // buffer
};

TEST_F(FileTest, ConventionWritesTheGoldenBytes)
{
    // The bytes reach s.bin only through Close, so the comparison has to follow it.
    mn::wfile f(Path("s.bin").c_str());
    f << Sample();
    f.Close();
    EXPECT_EQ(Get("s.bin"), kSampleBytes);
}

// Every field is first set to a wrong value or a wrong size, so passing shows that reading
// replaces contents and resizes containers. BytesLeft of 0 shows that nothing was skipped or left
// over.
TEST_F(FileTest, ConventionReadsBackEveryField)
{
    Put("s.bin", kSampleBytes);
    Sample s;
    s.i = 0;
    s.u = 0;
    s.b = false;
    s.text = "old";
    s.numbers.resize(7);
    s.words.resize(5);
    s.grid.resize(1, 1);
    s.buffer.Resize(1);
    mn::rfile f(Path("s.bin").c_str());
    f >> s;
    const Sample want;
    EXPECT_EQ(s.i, want.i);
    EXPECT_EQ(s.u, want.u);
    EXPECT_TRUE(s.b);
    EXPECT_EQ(s.c, 'x');
    EXPECT_EQ(s.sc, -1);
    EXPECT_EQ(s.uc, 0xAB);
    EXPECT_TRUE(s.ci == want.ci);
    EXPECT_TRUE(s.cu == want.cu);
    EXPECT_TRUE(s.cs == want.cs);
    EXPECT_TRUE(s.empty.empty());
    EXPECT_EQ(s.text, "ab");
    ASSERT_EQ(s.numbers.size(), 3u);
    EXPECT_EQ(s.numbers[2], 3u);
    ASSERT_EQ(s.words.size(), 2u);
    EXPECT_EQ(s.words[1], "bc");
    ASSERT_EQ(s.grid.rows(), 2u);
    ASSERT_EQ(s.grid.cols(), 3u);
    EXPECT_EQ(s.grid[1][2], 12);
    ASSERT_EQ(s.buffer.size(), 3u);
    EXPECT_EQ(s.buffer.data()[2], 0xF2);
    EXPECT_EQ(f.BytesLeft(), 0);
}

// The helpers must give the same layout as the operators: 7 as four bytes, then "hey" after its
// count 3, then the buffer after its count 2.
TEST_F(FileTest, BasicRowHelpersMatchTheOperators)
{
    mn::wfile w(Path("h.bin").c_str());
    mn::WriteU32(w, 7);
    mn::WriteString(w, "hey");
    mn::mbuffer b(2);
    b.data()[0] = 1;
    b.data()[1] = 2;
    mn::WriteBuffer(w, b);
    w.Close();
    EXPECT_EQ(Get("h.bin"), (ByteVector{7, 0, 0, 0, 3, 0, 0, 0, 'h', 'e', 'y', 2, 0, 0, 0, 1, 2}));

    mn::rfile r(Path("h.bin").c_str());
    mn::mstring s;
    mn::mbuffer back;
    EXPECT_EQ(mn::ReadU32(r), 7u);
    mn::ReadString(r, s);
    mn::ReadBuffer(r, back);
    EXPECT_EQ(s, "hey");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.data()[1], 2);
}

// 5000 values make 20000 bytes of payload. k * 2654435761u wraps in 32 bits, so neighbouring
// values differ and a shifted or repeated block shows as a mismatch. ASSERT stops at the first bad
// index.
TEST_F(FileTest, LargePlainArrayCrossesTheBlockBuffer)
{
    mn::array<int32_t> a(5000);
    for (uint32_t k = 0; k < a.size(); ++k)
        a[k] = int32_t(k * 2654435761u);
    mn::wfile w(Path("a.bin").c_str());
    w << a;
    w.Close();
    mn::array<int32_t> back;
    mn::rfile r(Path("a.bin").c_str());
    r >> back;
    ASSERT_EQ(back.size(), a.size());
    for (uint32_t k = 0; k < a.size(); ++k)
        ASSERT_EQ(back[k], a[k]) << k;
}

// ---- Damaged files ----

// Every proper prefix of a valid file is a truncated file: reading it must end
// in "Read error", never in a crash or an overlong read.
TEST_F(FileTest, EveryTruncationOfAFileIsAReadError)
{
    // n runs from 0, the empty file, to one byte short of the whole. Each prefix therefore cuts
    // inside some field of Sample, whether a count or the payload after it.
    for (size_t n = 0; n < kSampleBytes.size(); ++n) {
        Put("t.bin", ByteVector(kSampleBytes.begin(), kSampleBytes.begin() + long(n)));
        mn::rfile f(Path("t.bin").c_str());
        Sample s;
        const auto e = IoError([&] { f >> s; });
        EXPECT_EQ(e.msg(), "Read error") << n;
        EXPECT_EQ(e.where(), "rfile::Read") << n;
    }
}

// Counts far beyond the file must be refused before anything is allocated
// (under AddressSanitizer a 4 GiB allocation would abort the test).
TEST_F(FileTest, HugeCountsAreRefusedBeforeAllocating)
{
    // huge claims a count of 4294967295 with only 2 bytes behind it, and oneTooMany claims 3 with
    // 2 behind it. bigGrid is 65536 by 65536, whose product wraps to 0 in 32 bits. wideGrid is all
    // ones, whose product wraps to 1 while an int32 cell needs 4 bytes. A count check done in
    // 32-bit arithmetic would therefore wrongly pass the grids.
    const ByteVector huge = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    const ByteVector oneTooMany = {0x03, 0x00, 0x00, 0x00, 'a', 'b'};
    const ByteVector bigGrid = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 7};  // 65536 x 65536
    const ByteVector wideGrid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7};
    const struct {
        const char* name;
        ByteVector bytes;
        std::function<void(mn::rfile&)> read;
    } cases[] = {
        {"string", huge, [](mn::rfile& f) { mn::mstring s; f >> s; }},
        {"string one byte short", oneTooMany, [](mn::rfile& f) { mn::mstring s; f >> s; }},
        {"buffer", huge, [](mn::rfile& f) { mn::mbuffer b; f >> b; }},
        {"plain array", huge, [](mn::rfile& f) { mn::array<uint32_t> a; f >> a; }},
        {"string array", huge, [](mn::rfile& f) { mn::array<mn::mstring> a; f >> a; }},
        {"array of arrays", huge, [](mn::rfile& f) { mn::array<mn::array<int32_t>> a; f >> a; }},
        {"grid past 32 bits", bigGrid, [](mn::rfile& f) { mn::array2<unsigned char> g; f >> g; }},
        {"grid of all ones", wideGrid, [](mn::rfile& f) { mn::array2<int32_t> g; f >> g; }},
    };
    // Each case reopens the file, so no position or cached size carries over from the previous
    // case.
    for (const auto& c : cases) {
        Put("d.bin", c.bytes);
        mn::rfile f(Path("d.bin").c_str());
        const auto e = IoError([&] { c.read(f); });
        EXPECT_EQ(e.msg(), "Read error") << c.name;
    }
}

// ---- Reading ----

TEST_F(FileTest, ReadPastTheEndThrowsAndZeroBytesAtTheEndSucceed)
{
    Put("r.bin", ByteVector{1, 2, 3, 4, 5, 6});
    mn::rfile f(Path("r.bin").c_str());
    // Origins 0 and 2 measure from the start and the end, as with fseek. From offset 4 in a 6-byte
    // file, 4 bytes would end at 8, so the read must fail rather than return a short read.
    f.Seek(4, 0);
    unsigned char buf[4];
    const auto e = IoError([&] { f.Read(buf, 4); });
    EXPECT_EQ(e.msg(), "Read error");
    EXPECT_EQ(e.where(), "rfile::Read");

    // A zero-byte read at the very end is not an error and leaves the position at 6.
    f.Seek(0, 2);
    f.Read(buf, 0);
    EXPECT_EQ(f.Tell(), 6);
}

// ReadAll takes everything from the current position to the end. A second ReadAll at the end
// yields an empty buffer, not an error.
TEST_F(FileTest, PositionSizeAndReadAll)
{
    Put("r.bin", std::string("0123456789"));
    mn::rfile f(Path("r.bin").c_str());
    EXPECT_EQ(f.Size(), 10);
    f.Skip(3);
    EXPECT_EQ(f.Tell(), 3);
    EXPECT_EQ(f.BytesLeft(), 7);
    mn::mstring rest;
    f.ReadAll(rest);
    EXPECT_EQ(rest, "3456789");
    f.Seek(-2, 2);
    mn::mbuffer tail;
    f.ReadAll(tail);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail.data()[0], '8');
    f.ReadAll(tail);
    EXPECT_EQ(tail.size(), 0u);
}

// Size is measured on first use and then cached. Bytes appended through another stream stay
// invisible until Open measures again, giving 3 + 4 = 7.
TEST_F(FileTest, SizeIsMeasuredOnce)
{
    Put("g.bin", std::string("abc"));
    mn::rfile f(Path("g.bin").c_str());
    EXPECT_EQ(f.Size(), 3);
    {
        std::ofstream grow(Path("g.bin"), std::ios::app | std::ios::binary);
        grow << "defg";
    }
    EXPECT_EQ(f.Size(), 3);
    f.Open(Path("g.bin").c_str());
    EXPECT_EQ(f.Size(), 7);
}

// A line ends only at LF. Every CR is dropped, even inside a line, so "y\rz" reads as "yz". A
// trailing LF gives a final empty line, and an empty file still gives one empty line. The
// 300-character lines check that a line has no fixed length limit.
TEST_F(FileTest, ReadLineSplitsOnLfAndDropsCr)
{
    const std::string longLine(300, 'q');
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b", ""}},
        {"", {""}},
        {"x\r\r\ny\rz", {"x", "yz"}},
        {longLine + "\n" + longLine, {longLine, longLine}},
    };
    for (const auto& c : cases) {
        Put("l.txt", c.text);
        mn::rfile f(Path("l.txt").c_str());
        std::vector<std::string> got;
        mn::mstring line;
        while (f.ReadLine(line))
            got.emplace_back(line.c_str(), line.length());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// After Dup, b has its own position and already knows the size. Closing a must leave b readable.
TEST_F(FileTest, DupGivesAnIndependentReader)
{
    Put("d.bin", std::string("abcdef"));
    mn::rfile a(Path("d.bin").c_str());
    EXPECT_EQ(a.Size(), 6);
    a.Skip(2);
    mn::rfile b;
    a.Dup(b);
    char x[2];
    b.Seek(4, 0);
    b.Read(x, 2);
    EXPECT_EQ(std::string(x, 2), "ef");
    a.Read(x, 2);
    EXPECT_EQ(std::string(x, 2), "cd");
    EXPECT_EQ(b.Size(), 6);
    a.Close();
    b.Seek(0, 0);
    b.Read(x, 1);
    EXPECT_EQ(x[0], 'a');
}

TEST_F(FileTest, BackslashesAreFolderSeparators)
{
    fs::create_directories(dir_ / "sub");
    // Backslashes in the path are taken as separators, so the file lands in sub. WriteLine with
    // true ends the line with LF only.
    mn::wfile w((dir_.string() + "\\sub\\f.txt").c_str());
    w.WriteLine("hi", true);
    w.Close();
    EXPECT_EQ(Text("sub/f.txt"), "hi\n");
}

// ---- Errors, as a table ----

// A path is named in the program's text (code page 1250), whatever the
// letters of its UTF-8.
TEST_F(FileTest, ErrorsCarryTheirTexts)
{
    const std::string missing = Path("missing.bin");
    const std::string noFolder = Path("no/such/f.bin");
    Put("e.bin", std::string("x"));
    fs::create_directories(Path("\xC5\xBC\xC3\xB3\xC5\x82w"));                          // "żółw"
    const std::string missingPl = Path("\xC5\xBC\xC3\xB3\xC5\x82w/\xC5\x82\xC4\x85ka.bin");  // "żółw/łąka.bin"
    const std::string noFolderPl = Path("\xC5\x9B" "cie\xC5\xBCka/f.bin");                // "ścieżka/f.bin"
    const std::string shownMissingPl = dir_.string() + "/\xBF\xF3\xB3w/\xB3\xB9ka.bin";
    const std::string shownNoFolderPl = dir_.string() + "/\x9C" "cie\xBF" "ka/f.bin";
    const struct {
        const char* name;
        std::function<void()> act;
        std::string message;
    } cases[] = {
        {"open missing", [&] { mn::rfile f(missing.c_str()); }, "Cannot open file: " + missing},
        {"open a folder", [&] { mn::rfile f(dir_.string().c_str()); }, "Cannot open file: " + dir_.string()},
        {"create in a missing folder", [&] { mn::wfile f(noFolder.c_str()); }, "Cannot create file: " + noFolder},
        {"create over a folder", [&] { mn::wfile f(dir_.string().c_str()); }, "Cannot create file: " + dir_.string()},
        {"append in a missing folder", [&] { mn::wfile f(noFolder.c_str(), true); }, "Cannot append file: " + noFolder},
        {"open missing, Polish letters", [&] { mn::rfile f(missingPl.c_str()); }, "Cannot open file: " + shownMissingPl},
        {"create in a missing folder, Polish letters", [&] { mn::wfile f(noFolderPl.c_str()); },
         "Cannot create file: " + shownNoFolderPl},
        {"append in a missing folder, Polish letters", [&] { mn::wfile f(noFolderPl.c_str(), true); },
         "Cannot append file: " + shownNoFolderPl},
        {"raw open", [&] { mn::wfile f; f.OpenRaw(missing.c_str(), "rb+"); }, "Cannot open file for writing"},
        {"update a missing file", [&] { mn::rwfile f; f.Open(missing.c_str()); }, "Cannot open file for writing"},
        {"read closed", [] { mn::rfile f; char c; f.Read(&c, 1); }, "File not open"},
        {"read zero bytes closed", [] { mn::rfile f; f.Read(nullptr, 0); }, "File not open"},
        {"read line closed", [] { mn::rfile f; mn::mstring s; f.ReadLine(s); }, "File not open"},
        {"tell closed", [] { mn::rfile f; f.Tell(); }, "File not open"},
        {"write closed", [] { mn::wfile f; f.Write("a", 1); }, "File not open"},
        {"write tell closed", [] { mn::wfile f; f.Tell(); }, "File not open"},
        {"seek before the start", [&] { mn::rfile f(Path("e.bin").c_str()); f.Seek(-5, 0); }, "fseek failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoError(c.act).msg(), c.message.c_str()) << c.name;
}

// Reopening a file that is already open to a missing path leaves it closed rather than still on
// the old file. A later successful Open must still work.
TEST_F(FileTest, FailedOpenLeavesTheFileClosedAndUsable)
{
    Put("ok.txt", std::string("ok"));
    mn::rfile f(Path("ok.txt").c_str());
    IoError([&] { f.Open(Path("missing").c_str()); });
    EXPECT_FALSE(f.IsOpen());
    f.Open(Path("ok.txt").c_str());
    EXPECT_TRUE(f.IsOpen());
}

TEST_F(FileTest, DupOfAClosedFileFails)
{
    mn::rfile a, b;
    EXPECT_EQ(IoError([&] { a.Dup(b); }).msg(), "File not open");
}

// ---- Rewriting a file whole ----

TEST_F(FileTest, RewriteReplacesTheFileOnlyOnClose)
{
    Put("f.txt", std::string("old"));
    mn::wfile w(Path("f.txt").c_str());
    w.WriteLine("new", false);
    EXPECT_EQ(w.Tell(), 5);
    EXPECT_EQ(Text("f.txt"), "old");
    w.Close();
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(Text("f.txt"), "new\r\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"f.txt"});
}

// A rewrite that is never closed, whether destroyed normally, unwound by an exception, or opened
// raw with "wb", must discard its bytes and remove its temporary.
TEST_F(FileTest, AbandonedRewriteKeepsTheOldFile)
{
    Put("f.txt", std::string("old"));
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"destroyed without Close", [&] { mn::wfile w(Path("f.txt").c_str()); w.Write("new", 3); }},
        {"exception before Close",
         [&] {
             try {
                 mn::wfile w(Path("f.txt").c_str());
                 w.Write("ne", 2);
                 throw mn::mexception("stop");
             } catch (const mn::mexception&) {
             }
         }},
        {"raw \"wb\" destroyed without Close",
         [&] {
             mn::wfile w;
             w.OpenRaw(Path("f.txt").c_str(), "wb");
             w.Write("new", 3);
         }},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(Text("f.txt"), "old") << c.name;
        EXPECT_EQ(Listing(), std::vector<std::string>{"f.txt"}) << c.name;
    }
}

// A file size limit makes the disk "full" after 1 KiB: the failure must be
// reported (by Write, or by Close when the bytes were still buffered) and the
// old file must survive it, also when Close is called after a failed Write.
TEST_F(FileTest, FailedRewriteReportsAndKeepsTheOldFile)
{
    Put("f.txt", std::string("old"));
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, exceeding the size limit makes the write fail with an error instead of
    // killing the process. The limit and the handler are restored before the checks below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    // 64 KiB far exceeds the 1 KiB limit, so Write itself must fail, and a later Close must fail
    // again. The test expects the 2000 bytes to be accepted by Write and the failure to surface
    // only at Close.
    const std::string big(64 * 1024, 'x');
    const std::string buffered(2000, 'y');
    std::vector<std::string> failures;
    {
        mn::wfile w(Path("f.txt").c_str());
        const auto e = IoError([&] { w.Write(big.data(), big.size()); });
        failures.push_back(std::string(e.msg().c_str()) + " " + e.where().c_str());
        const auto c = IoError([&] { w.Close(); });
        failures.push_back(std::string(c.msg().c_str()) + " " + c.where().c_str());
    }
    {
        mn::wfile w(Path("f.txt").c_str());
        w.Write(buffered.data(), buffered.size());
        const auto c = IoError([&] { w.Close(); });
        failures.push_back(std::string(c.msg().c_str()) + " " + c.where().c_str());
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failures, (std::vector<std::string>{"Write Error wfile::Write", "Write Error wfile::Close",
                                                  "Write Error wfile::Close"}));
    EXPECT_EQ(Text("f.txt"), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"f.txt"});
}

// The first rewrite creates a missing file. The second must keep the 0640 mode set on the replaced
// file instead of taking a fresh default.
TEST_F(FileTest, RewriteCreatesAMissingFileAndKeepsPermissions)
{
    mn::wfile w(Path("new.bin").c_str());
    w << uint32_t(5);
    w.Close();
    EXPECT_EQ(Get("new.bin"), (ByteVector{5, 0, 0, 0}));

    ::chmod(Path("new.bin").c_str(), 0640);
    w.Create(Path("new.bin").c_str());
    w << uint32_t(6);
    w.Close();
    struct stat st;
    ASSERT_EQ(::stat(Path("new.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Get("new.bin"), (ByteVector{6, 0, 0, 0}));
}

// The link itself must survive as a link. The replacement goes to its target, and no temporary is
// left next to either.
TEST_F(FileTest, RewriteThroughASymbolicLinkReplacesItsTarget)
{
    Put("real.txt", std::string("old"));
    fs::create_symlink(dir_ / "real.txt", dir_ / "link.txt");
    mn::wfile w(Path("link.txt").c_str());
    w.Write("new", 3);
    w.Close();
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(Text("real.txt"), "new");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// Opened raw with "w+b", the temporary can be read back through the handle that r borrows from w.
// The target still holds "old" until w.Close commits "abc".
TEST_F(FileTest, RawRewriteWithReadingCanReadBack)
{
    Put("f.bin", std::string("old"));
    mn::wfile w;
    w.OpenRaw(Path("f.bin").c_str(), "w+b");
    w.Write("abc", 3);
    mn::rfile r;
    r.attach(w.handle());
    r.Seek(1, 0);
    char c = 0;
    r.Read(&c, 1);
    r.detach();
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(Text("f.bin"), "old");
    w.Close();
    EXPECT_EQ(Text("f.bin"), "abc");
}

// Calling Create on an open writer must commit the first file before starting the second.
TEST_F(FileTest, ReopeningAWriterCommitsTheFirstFile)
{
    mn::wfile w(Path("a.txt").c_str());
    w.Write("A", 1);
    w.Create(Path("b.txt").c_str());
    w.Write("B", 1);
    w.Close();
    EXPECT_EQ(Text("a.txt"), "A");
    EXPECT_EQ(Text("b.txt"), "B");
}

// ---- Writing in place ----

TEST_F(FileTest, AppendWritesInPlace)
{
    Put("a.txt", std::string("one"));
    mn::wfile w(Path("a.txt").c_str(), true);
    w.Write("two", 3);
    w.Write("", 0);
    w.Close();
    EXPECT_EQ(Text("a.txt"), "onetwo");
    {
        mn::wfile again(Path("a.txt").c_str(), true);
        again.WriteLine("!", true);
    }  // an append needs no Close to keep its bytes
    EXPECT_EQ(Text("a.txt"), "onetwo!\n");
}

// Reader and Writer share one file and one position. The count 9 is read, then 0x0A0B0C0D is
// appended at offset 6, then byte 4 is overwritten from 1 to 7 and read back. The result is the 10
// bytes expected below.
TEST_F(FileTest, UpdateReadsAndWritesOneFile)
{
    Put("u.bin", ByteVector{9, 0, 0, 0, 1, 2});
    mn::rwfile f;
    f.Open(Path("u.bin").c_str());
    EXPECT_EQ(mn::ReadU32(f.Reader()), 9u);
    f.SeekEnd();
    EXPECT_EQ(f.Tell(), 6);
    f.Writer() << uint32_t(0x0A0B0C0D);
    f.Seek(4);
    f.Writer() << static_cast<unsigned char>(7);
    f.Seek(4);
    unsigned char b = 0;
    f.Reader() >> b;
    EXPECT_EQ(b, 7);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(Get("u.bin"), (ByteVector{9, 0, 0, 0, 7, 2, 0x0D, 0x0C, 0x0B, 0x0A}));
}

// The reader's checks of the bytes left must see what the writer appended
// since the reader last measured the file: a report appended after a read
// would otherwise be refused as running past the end.
TEST_F(FileTest, AnUpdateReadsWhatItsOwnWriterAppended)
{
    // Reading "abc" measures the file at 7 bytes. Appending "defg" adds 4 + 4 bytes, to 15.
    // Reading from offset 7 must use the new size and not the cached 7.
    Put("u.bin", ByteVector{3, 0, 0, 0, 'a', 'b', 'c'});
    mn::rwfile f;
    f.Open(Path("u.bin").c_str());
    mn::mstring s;
    f.Reader() >> s;
    EXPECT_EQ(std::string(s.c_str()), "abc");
    f.SeekEnd();
    f.Writer() << mn::mstring("defg");
    f.Seek(7);
    f.Reader() >> s;
    EXPECT_EQ(std::string(s.c_str()), "defg");
}

}  // namespace
