/*
 * Tests the stored binary forms of game headers, notations and rules entries. Each test writes a
 * value through mn::wfile into a scratch file, reads bytes back through mn::rfile, and compares
 * them with hand-written hex or compares the fields with the original. Damaged records must fail
 * with "Read error" and leave the target value as it was. The last test ties each minimum size the
 * readers check to the smallest form the writers produce.
 */
#include "repository/Gamestypes.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ScratchDir.h"
#include "repository/RepoTestSupport.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

using lxtest::Failure;
using lxtest::Hex;
using lxtest::M;

// Writes to the fixed name x.bin, so each call replaces the previous file; the result is the whole
// file content after Close.
template <class T>
std::string WriteBytes(const ScratchDir& dir, const T& value)
{
    mn::wfile f;
    f.Create(dir.File("x.bin").c_str());
    f << value;
    f.Close();
    return dir.Read("x.bin");
}

// Replaces x.bin with the given bytes before opening it, so a read sees only these bytes; whatever
// the read throws reaches the caller, where Failure can catch it.
template <class T>
void ReadBytes(const ScratchDir& dir, const std::string& bytes, T& value)
{
    dir.Write("x.bin", bytes);
    mn::rfile f(dir.File("x.bin").c_str());
    f >> value;
}

// Every field gets a different value, so two swapped or misplaced fields change the bytes; the
// negative score2 exercises signed storage.
gm::Header DistinctHeader()
{
    gm::Header h;
    h.pid = 1001;
    h.player1 = 2;
    h.player2 = 3;
    h.result = 0;
    h.score1 = 350;
    h.score2 = -5;
    h.time = 0x4A4B4C4D;
    h.length = 12;
    h.savOffset = 4;
    h.anaOffset = 188;
    h.extra = 7;
    h.userIndex = 1;
    h.version = 2;
    return h;
}

const char HeaderHex[] =
    "e9 03 00 00 | 02 00 00 00 | 03 00 00 00 | 00 00 00 00 | 5e 01 00 00 | fb ff ff ff |"
    "4d 4c 4b 4a | 0c 00 00 00 | 04 00 00 00 | bc 00 00 00 | 07 00 00 00 | 01 00 02 00";

TEST(GameHeaderForm, EveryFieldLittleEndianInItsPlace)
{
    ScratchDir dir;
    EXPECT_EQ(WriteBytes(dir, DistinctHeader()), Hex(HeaderHex));
    gm::Header back;
    ReadBytes(dir, Hex(HeaderHex), back);
    // Writing the read-back header again checks that every field, not only the two checked below,
    // landed in its own place.
    EXPECT_EQ(WriteBytes(dir, back), Hex(HeaderHex));
    EXPECT_EQ(back.score2, -5);
    EXPECT_EQ(back.userIndex, 1);
}

// A word move that lays a blank (rack "a" and the blank, the blank playing
// "b") and an exchange of the first rack tile.
gm::Notation SmallNotation()
{
    gm::Notation n;
    n.pid = "7";
    n.game.players.resize(2);
    n.game.players[0] = gp::Player("ab", 10);
    n.game.players[1] = gp::Player("c", -2);
    n.game.moves.resize(2);
    gp::Move& word = n.game.moves[0];
    word.kind = gp::Move::Word;
    word.round = 1;
    word.points = 10;
    word.rack = M("\x01\x80");
    word.tilemap = mn::array<unsigned char>(2);
    word.tilemap[0] = 1;
    word.tilemap[1] = 2;
    word.words = mn::array<mn::mstring>(1);
    word.words[0] = M("\x01\x02");
    word.start = mn::coord<unsigned char>(7, 7);
    word.direction = mn::coord<signed char>(0, 1);
    word.encoded = true;
    gp::Move& exchange = n.game.moves[1];
    exchange.kind = gp::Move::Exchange;
    exchange.round = 1;
    exchange.rack = M("\x03\x04");
    exchange.tilemap = mn::array<unsigned char>(1, 0);
    exchange.encoded = true;
    return n;
}

const char NotationBytes[] =
    "01 00 00 00 37 |"
    "02 00 00 00 | 02 00 00 00 61 62 | 0a 00 00 00 | 01 00 00 00 63 | fe ff ff ff |"
    "02 00 00 00 |"
    "01 00 00 00 | 01 00 00 00 | 0a 00 00 00 | 02 00 00 00 01 80 | 02 00 00 00 01 02 |"
    "01 00 00 00 02 00 00 00 01 02 | 07 07 | 00 01 | 01 | 00 |"
    "06 00 00 00 | 01 00 00 00 | 00 00 00 00 | 02 00 00 00 03 04 | 01 00 00 00 00 |"
    "00 00 00 00 | 00 00 | 00 00 | 01 | 00";

TEST(NotationForm, AWordMoveWithABlankAndAnExchangeByteForByte)
{
    ScratchDir dir;
    EXPECT_EQ(WriteBytes(dir, SmallNotation()), Hex(NotationBytes));
    gm::Notation back;
    ReadBytes(dir, Hex(NotationBytes), back);
    EXPECT_EQ(lxtest::S(back.pid), "7");
    lxtest::ExpectSameGame(back.game, SmallNotation().game);
}

TEST(NotationForm, RackPointsMoveKindIsFourBytes)
{
    ScratchDir dir;
    gm::Notation n;
    n.game.moves.resize(1);
    // Only the kind is set; the test expects its value in four little-endian bytes at offset 12.
    n.game.moves[0].kind = gp::Move::EndRack;
    // pid (4), players (4), moves (4), then the kind.
    EXPECT_EQ(WriteBytes(dir, n).substr(12, 4), Hex("07 00 00 00"));
}

// Twenty seeded games of Make(60), compared field by field rather than byte by byte, since no hex
// is written for them.
TEST(NotationForm, SeededGamesReadBackFieldForField)
{
    const wg::Rules rules = lxtest::PolishRules();
    ScratchDir dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        gm::Notation n;
        n.pid = "123";
        n.game = lxtest::RandomGame(rules, seed).Make(60);
        gm::Notation back;
        ReadBytes(dir, WriteBytes(dir, n), back);
        lxtest::ExpectSameGame(back.game, n.game);
    }
}

// Each damaged record is refused with the read error, and the notation
// read into keeps what it held.
TEST(NotationForm, DamagedRecordsAreRefusedAndChangeNothing)
{
    const std::string good = Hex(NotationBytes);
    // Offsets into NotationBytes.
    const size_t wordKind = 5 + 4 + 10 + 9 + 4;
    // 32 + 12 + 6 + 4 = 54, the first tilemap entry, which "word tile past the rack" sets to 3.
    const size_t wordMap = wordKind + 12 + 6 + 4;
    // 32 + 12 + 6 + 6 + 10 + 6 = 72, where the second move's kind starts.
    const size_t exchangeKind = wordKind + 4 * 3 + 6 + 6 + 10 + 6;
    // 72 + 12 + 6 + 4 = 94, the exchange's only tilemap entry; the encoded flag case writes at 94
    // + 9 = 103.
    const size_t exchangeMap = exchangeKind + 12 + 6 + 4;
    // Each case builds its damaged bytes on demand from a fresh copy of good, so the cases do not
    // affect one another.
    struct Case {
        const char* name;
        std::function<std::string()> make;
    } cases[] = {
        {"kind 8", [&] { std::string b = good; b[wordKind] = 8; return b; }},
        {"kind -1", [&] { std::string b = good; b.replace(wordKind, 4, Hex("ff ff ff ff")); return b; }},
        {"word tile past the rack", [&] { std::string b = good; b[wordMap] = 3; return b; }},
        {"exchanged tile past the rack", [&] { std::string b = good; b[exchangeMap] = 2; return b; }},
        {"encoded flag 2", [&] { std::string b = good; b[exchangeMap + 1 + 4 + 4] = 2; return b; }},
        {"truncated", [&] { return good.substr(0, good.size() - 1); }},
        {"move count beyond the file", [&] { std::string b = good; b[wordKind - 4] = 0x7f; return b; }},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // Starting from a full notation makes the unchanged check meaningful: an empty target
        // would hide a partial read.
        gm::Notation n = SmallNotation();
        EXPECT_EQ(Failure([&] { ReadBytes(dir, c.make(), n); }), "Read error") << c.name;
        lxtest::ExpectSameGame(n.game, SmallNotation().game);
        EXPECT_EQ(lxtest::S(n.pid), "7") << c.name;
    }
}

TEST(RulesEntryForm, BuiltInRulesReadBackWhole)
{
    ScratchDir dir;
    for (int variant = 0; variant < 2; ++variant) {
        gm::RulesEntry e;
        e.name = "kwadryga";
        e.number = 5 + variant;
        e.rules = lxtest::PolishRules(variant);
        e.rules.reserved = 77;
        gm::RulesEntry back;
        ReadBytes(dir, WriteBytes(dir, e), back);
        EXPECT_EQ(lxtest::S(back.name), "kwadryga");
        EXPECT_EQ(back.number, 5 + variant);
        EXPECT_EQ(back.rules.reserved, 77);
        lxtest::ExpectSameRules(back.rules, e.rules);
    }
}

// rows = 4 + 4 + 28 + 1 + 12 + 20 = 69; the bytes "ff ff 00 00" there make a count of 65535.
TEST(RulesEntryForm, ABonusMatrixLargerThanTheFileIsAReadError)
{
    ScratchDir dir;
    gm::RulesEntry e;
    e.rules = lxtest::PolishRules();
    std::string bytes = WriteBytes(dir, e);
    // name (4), number (4), seven i32 (28), flag (1), one start (12), two directions (20)
    const size_t rows = 4 + 4 + 28 + 1 + 12 + 20;
    bytes.replace(rows, 4, Hex("ff ff 00 00"));
    gm::RulesEntry back;
    back.name = "kept";
    // The refusal must come before any field is assigned, which the kept name shows.
    EXPECT_EQ(Failure([&] { ReadBytes(dir, bytes, back); }), "Read error");
    EXPECT_EQ(lxtest::S(back.name), "kept");
}

// Every count of the repository files is checked against the bytes left for
// that many of the smallest element before anything is sized for it. Each
// minimum the readers use is the size of the smallest element the writers
// make, so that a damaged count cannot size a table out of proportion to the
// file (a rules.map of a few megabytes once took hundreds).
TEST(RepositoryForms, CountsAreCheckedAgainstTheSmallestElementTheWritersMake)
{
    // Player and move minimums are size differences against the empty notation, so each one
    // measures the bytes of exactly one default element.
    ScratchDir dir;
    const std::string noGame = WriteBytes(dir, gm::Notation());
    gm::Notation onePlayer;
    onePlayer.game.players.resize(1);
    gm::Notation oneMove;
    oneMove.game.moves.resize(1);
    const struct Case {
        const char* name;
        size_t written;
        uint32_t minimum;
    } cases[] = {
        {"rules entry", WriteBytes(dir, gm::RulesEntry()).size(), gm::RulesEntry::min_file_size},
        {"notation", noGame.size(), gm::Notation::min_file_size},
        {"player", WriteBytes(dir, onePlayer).size() - noGame.size(), gm::MinPlayerFileSize},
        {"move", WriteBytes(dir, oneMove).size() - noGame.size(), gm::MinMoveFileSize},
        {"header", WriteBytes(dir, gm::Header()).size(), mn::serializer<gm::Header>::min_size},
        {"count pair", WriteBytes(dir, gm::IntPair()).size(), mn::serializer<gm::IntPair>::min_size},
        {"login string", WriteBytes(dir, mn::mstring()).size(), mn::serializer<mn::mstring>::min_size},
    };
    // Equality, not "at least": a minimum larger than a real element would refuse valid files, and
    // a smaller one would let a damaged count size a larger table.
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.minimum) << c.name;
}

}  // namespace
