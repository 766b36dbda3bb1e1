/*
 * Tests GParser, which reads game records in two text variants from a string, a file or an HTTP
 * address and writes them back, together with its helpers ConvertUtf8 and MapToRack. Read tests
 * compare parsed games with hand-built expected games. Write tests check the exact CR LF text, and
 * that parse, write and parse again gives the same game, random finished games included. Failure
 * tests require a plain mn::mexception with an exact message, never the parser's own badformat,
 * and require the target game to stay as it was. Rules are optional: without them, letters are
 * kept as written and variant 1 scores stay 0.
 */
#include "rules/Gparser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/foundation/LoopbackServer.h"
#include "tests/rules/RandomGame.h"
#include "tests/rules/RecordTestSupport.h"
#include "foundation/ScratchDir.h"

using lxtest::M;
using lxtest::OtherMove;
using lxtest::PolishRules;
using lxtest::S;
using lxtest::WordMove;

namespace {

// Code page 1250 bytes of the Polish letters used below.
const std::string kL = "\xB3";  // ł
const std::string kZ = "\xBF";  // ż

// A variant 0 record with every kind of move line: a blank in brackets
// (playing a letter given in UTF-8), a word through a board letter, an
// exchange with a UTF-8 letter in the rack, a pass, the three lost turns and
// the two end lines, the last one with the empty rack of a player who went
// out.
const std::string kRecord0 =
    "#1 anna : 35\n"
    "#2 jan : 12\n"
    "\n"
    "1. kotaleb: h8- kot +10\n"
    "_kdeizw: i7+ [\xC5\x82]ok +5\r\n"
    "2. a\xC5\xBC" "eblnr: ab -> __\n"
    "  deizwst: P  \n"
    "3. abcde: (C)\n"
    "fghij: (W)\n"
    "\n"
    "4. klmno: (T)\n"
    "dei: L -4\n"
    "5. : L +4\n";

// Positions are zero-based with the row first: h8 gives (7, 7) and i7 gives (6, 8), and + means
// down. Word tile maps hold one-based rack positions, with 0 for a letter already on the board.
// Exchange maps hold zero-based positions, so a and b in the rack give 0 and 3. Padding around a
// line, a CR before LF, and blank lines between moves are ignored.
gp::Game ExpectedRecord0()
{
    gp::Game game;
    game.players.resize(2);
    game.players[0] = gp::Player("anna", 35);
    game.players[1] = gp::Player("jan", 12);
    std::vector<gp::Move> moves = {
        WordMove("kotaleb", 7, 7, false, {"kot"}, {1, 2, 3}, 10),
        WordMove("_kdeizw", 6, 8, true, {kL + "ok"}, {1, 0, 2}, 5),
        OtherMove(gp::Move::Exchange, "a" + kZ + "eblnr", 0, {0, 3}),
        OtherMove(gp::Move::Pass, "deizwst"),
        OtherMove(gp::Move::Challenge, "abcde"),
        OtherMove(gp::Move::BadWord, "fghij"),
        OtherMove(gp::Move::Timeout, "klmno"),
        OtherMove(gp::Move::EndRack, "dei", -4),
        OtherMove(gp::Move::EndRack, "", 4),
    };
    return lxtest::WithMoves(game, moves);
}

// Variant 1: racks left out ("?"), scores left out and computed on the
// built-in Scrabble board, row letters and column numbers.
const std::string kRecord1 =
    "fmt=1\n"
    "#1 anna\n"
    "#2 jan extra tokens\n"
    "?: a8+ kot\n"     // (0, 7) down: k on word x3, (2 + 1 + 2) x 3 = 15
    "?: b6- [a]so\n"   // (1, 5) right: blank on letter x3 counts 0, s 1, o 1 = 2
    "?: a6+ ma\n"      // (0, 5) down through the blank: m 2 + blank 0 = 2
    "?: E abc\n"
    "kot: L\n"
    "?: P\n"
    "ab: c3- ab 7\n";  // (2, 2) right, the score as given

// A rack given as ? is rebuilt from the tiles the move lays. For [a]so that is _s, since o is
// already on the board from kot, and the map {1, 2, 0} records the blank, then s, then the board
// letter. Missing scores and player numbers become 0, and the extra tokens on the second player
// line are ignored.
gp::Game ExpectedRecord1()
{
    gp::Game game;
    game.players.resize(2);
    game.players[0] = gp::Player("anna", 0);
    game.players[1] = gp::Player("jan", 0);
    std::vector<gp::Move> moves = {
        WordMove("kot", 0, 7, true, {"kot"}, {1, 2, 3}, 15),
        WordMove("_s", 1, 5, false, {"aso"}, {1, 2, 0}, 2),
        WordMove("m", 0, 5, true, {"ma"}, {1, 0}, 2),
        OtherMove(gp::Move::Exchange, "abc", 0, {0, 1, 2}),
        OtherMove(gp::Move::EndRack, "kot", 0),
        OtherMove(gp::Move::Pass, ""),
        WordMove("ab", 2, 2, false, {"ab"}, {1, 2}, 7),
    };
    return lxtest::WithMoves(game, moves);
}

gp::Game Parse(const wg::Rules* rules, const std::string& text)
{
    // A fresh parser per call, so no state carries over between parses.
    gp::GParser parser(rules);
    gp::Game game;
    parser.ParseText(M(text), game);
    return game;
}

// The message of the plain mn::mexception a read fails with; a format error
// must not leave the reader as its own type.
std::string ReadFailure(const wg::Rules* rules, const std::string& text)
{
    gp::GParser parser(rules);
    gp::Game game;
    // badformat is caught first, so it is reported as having escaped even if it shares a base with
    // mn::mexception. An empty message in a case means a plain failure whose text is empty.
    try {
        parser.ParseText(M(text), game);
    } catch (const gp::GParser::badformat& e) {
        return "badformat left the reader: " + S(e.msg());
    } catch (const mn::mexception& e) {
        return S(e.msg());
    }
    return "no failure";
}

// A fresh temporary folder, removed with its files when the test ends.
using TempDir = ScratchDir;

std::string ReadBytes(const std::string& path)
{
    // Binary mode stops any newline translation, so the comparison sees exactly the bytes written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(GParserRead, Variant0RecordGivesEveryKindOfMove)
{
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseText(M(kRecord0), game);
    EXPECT_EQ(0, parser.RecordFormat());
    lxtest::ExpectSameGame(ExpectedRecord0(), game);
}

TEST(GParserRead, Variant0WithoutRulesKeepsLettersAsWritten)
{
    // The reader's own example: a blank in brackets and a cross word that no
    // alphabet is asked about.
    const gp::Game game = Parse(nullptr, "#1 anna : 0\n#2 jan : 0\n1. ab_defg: h8+ ab[c]/xy +20\n");
    // The word after the slash is a cross word. The blank plays c, which stays as written, and the
    // round comes from the 1. prefix.
    ASSERT_EQ(1, game.MoveCount());
    gp::Move expected = WordMove("ab_defg", 7, 7, true, {"abc", "xy"}, {1, 2, 3}, 20);
    lxtest::ExpectSameMove(expected, game.GetMove(0), 0);
    EXPECT_EQ(1, game.GetMove(0).round);
}

TEST(GParserRead, Variant1RecordFillsRacksAndScores)
{
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseText(M(kRecord1), game);
    EXPECT_EQ(1, parser.RecordFormat());
    lxtest::ExpectSameGame(ExpectedRecord1(), game);
}

TEST(GParserRead, Variant1WithoutRulesLeavesScoresOut)
{
    // Without rules the rack is still rebuilt from the laid tiles, but no board is scored, so the
    // points stay 0.
    const gp::Game game = Parse(nullptr, "fmt=1\n#1 anna\n#2 jan\n?: a8+ kot\n");
    ASSERT_EQ(1, game.MoveCount());
    EXPECT_EQ(0, game.GetMove(0).points);
    EXPECT_EQ("kot", S(game.GetMove(0).rack));
}

TEST(GParserRead, FormatLineOutsideZeroAndOneReadsAsVariant0)
{
    gp::GParser parser(nullptr);
    gp::Game game;
    // With fmt=7 the player line is read in variant 0 form, with its number after the colon.
    parser.ParseText(M("fmt=7\n#1 anna : 3\n"), game);
    EXPECT_EQ(0, parser.RecordFormat());
    ASSERT_EQ(1, game.PlayerCount());
    EXPECT_EQ(3, game.GetPlayer(0).number);
}

TEST(GParserRead, PlayersOnlyGiveAGameWithoutMoves)
{
    const gp::Game game = Parse(nullptr, "\n#1 anna : 10\n#2 jan : 20\n\n");
    EXPECT_EQ(2, game.PlayerCount());
    EXPECT_EQ(0, game.MoveCount());
}

// A NUL byte from outside is an ordinary character of its line: the lines
// still end at their line feeds, and the written record reads back.
TEST(GParserRead, NulByteStaysInsideItsLine)
{
    // The length 28 is given explicitly; the constructor taking only a pointer would stop at the
    // NUL.
    const std::string text("#1 an\0na : 10\r\n#2 jan : 20\r\n", 28);
    const gp::Game game = Parse(nullptr, text);
    ASSERT_EQ(2, game.PlayerCount());
    EXPECT_EQ(std::string("an\0na", 5), S(game.GetPlayer(0).name));
    EXPECT_EQ(10, game.GetPlayer(0).number);
    EXPECT_EQ("jan", S(game.GetPlayer(1).name));
    const gp::Game again = Parse(nullptr, S(gp::GParser::FormatGame(game)));
    lxtest::ExpectSameGame(game, again);
}

// Records from outside that the writer once put out in a form that read back
// as another game.
TEST(GParserWrite, UnusualRecordsReadBackAfterWriting)
{
    // Scores written as -3 and as +-3, and an exchange of 254 tiles, one below the length that
    // fails as Invalid exchange in the malformed cases. The first must still read as -3.
    const std::string records[] = {
        "#1 anna : 1\n#2 jan : 0\n1. ab: h8- ab -3\n",
        "#1 anna : 1\n#2 jan : 0\n1. ab: h8- ab +-3\n",
        "fmt=1\n#1 anna\n#2 jan\n?: E " + std::string(254, 'a') + "\n",
    };
    for (const std::string& text : records) {
        SCOPED_TRACE(text);
        const gp::Game game = Parse(nullptr, text);
        const gp::Game again = Parse(nullptr, S(gp::GParser::FormatGame(game)));
        lxtest::ExpectSameGame(game, again);
    }
    EXPECT_EQ(-3, Parse(nullptr, records[0]).GetMove(0).points);
}

TEST(GParserRead, Utf8StaysInPlayerLinesAndIsConvertedInMoveLines)
{
    // Player names keep their UTF-8 bytes, while move lines are converted before parsing, so the
    // rack holds the single byte kZ.
    const gp::Game game = Parse(nullptr, "#1 \xC5\xBC" "aba : 1\n" "\xC5\xBC" "ab: \xC5\xBC" "ab -> ___\n");
    EXPECT_EQ("\xC5\xBC" "aba", S(game.GetPlayer(0).name));
    EXPECT_EQ(kZ + "ab", S(game.GetMove(0).rack));
}

TEST(GParserRead, ConvertUtf8MapsTheNineSmallPolishLetters)
{
    // Each of the nine two-byte sequences becomes one byte, so 18 bytes shrink to 9.
    mn::mstring line = M("\xC3\xB3\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC5\x9B\xC5\xBA\xC5\xBC");
    gp::GParser::ConvertUtf8(line);
    EXPECT_EQ("\xF3\xB9\xE6\xEA\xB3\xF1\x9C\x9F\xBF", S(line));

    // Capitals, other two-byte forms and a lead byte at the end stay.
    mn::mstring other = M("a\xC5\x81\xC3\xA9z\xC5");
    gp::GParser::ConvertUtf8(other);
    EXPECT_EQ("a\xC5\x81\xC3\xA9z\xC5", S(other));
}

TEST(GParserRead, MalformedTextsFailWithTheirMessages)
{
    const wg::Rules rules = PolishRules();
    const std::string players = "#1 anna : 0\n#2 jan : 0\n";
    const std::string players1 = "fmt=1\n#1 anna\n#2 jan\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message is compared exactly and often ends with the offending token or line. Cases with
    // an empty message are the unbalanced, empty or nested brackets. o8- abc runs right from the
    // last column, and the last three cases have letters the rules do not know.
    const Case cases[] = {
        {"", "Unexpected end of file"},
        {" \n\t\r\n\n", "Unexpected end of file"},
        {"fmt=1\n", "Unexpected end of file"},
        {"1. abc: h8+ abc +5\n", "No players found"},
        {"#1 anna\n", "Not enough tokens: #1 anna"},
        {"#1 anna - 5\n", "Invalid tokens: #1 anna - 5"},
        {"fmt=1\n#1\n", "Not enough tokens: #1"},
        {players + "abc h8+ abc +5\n", "Invalid rack: abc"},
        {players + "1. abc:\n", "Not enough tokens: 1. abc:"},
        {players + "abc:\n", "Not enough tokens: abc:"},
        {players1 + "1. ?: E\n", "Not enough tokens: 1. ?: E"},
        {players1 + "1. ab: c3-\n", "Not enough tokens: 1. ab: c3-"},
        {players + "abc: X\n", "unrecognized move type: X"},
        {players1 + "abc: X\n", "unrecognized move type: X"},
        {players + "abc: ab -> c\n", "Invalid exchange"},
        {players + "ab: abc -> ___\n", "Invalid exchange"},
        {players1 + "?: E " + std::string(255, 'a') + "\n", "Invalid exchange"},
        {players + "abc: 8h+ abc +5\n", "invalid start point: 8h+"},
        {players + "abc: h8 abc +5\n", "invalid start point: h8"},
        {players + "abc: h+ abc +5\n", "invalid start point: h+"},
        {players + "abc: h16+ abc +5\n", "Starting point lies outside array"},
        {players + "abc: h0+ abc +5\n", "Starting point lies outside array"},
        {players + "abc: h264+ abc +5\n", "Starting point lies outside array"},  // row 263 would narrow to 7
        {players + "abc: z1+ abc +5\n", "Starting point lies outside array"},
        {players1 + "abc: p1+ abc\n", "Starting point lies outside array"},  // variant 1: the letter names the row
        {players + "abc: h8+ / +5\n", "Not enough tokens: /"},
        {players + "abc: h8+ a[b +5\n", ""},
        {players + "abc: h8+ a[]bc +5\n", ""},
        {players + "abc: h8+ [a[b]]c +5\n", ""},
        {players + "abc: h8+ ab]c +5\n", ""},
        {players + "abcdefg: o8- abc +5\n", "word out of bounds: abc"},
        {players + "abcdefg: h8+ ab[c] +20\n", "Invalid exchanged tiles"},
        {players + "abc: h8+ abd +5\n", "Invalid exchanged tiles"},
        {players + "abc: h8+ ab +5\nabc: h9- bcd +5\n", "Invalid exchanged tiles"},
        {players + "abq: P\n", "Invalid letter: abq:"},
        {players + "abc: h8+ ab/qa +5\n", "Invalid letter: ab/qa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, ReadFailure(&rules, c.text)) << "text: " << c.text;
}

// A record text comes from the server: a start row at the ends of the int
// range is off the board like any other, with or without rules.
TEST(GParserRead, StartRowsAtTheEndsOfTheIntRangeAreOffTheBoard)
{
    const wg::Rules rules = PolishRules();
    // No row, including the int range ends and -1, may wrap around into the board when it is made
    // zero-based. The paths with rules and without rules must both refuse it.
    for (const std::string row : {"-2147483648", "2147483647", "-1"}) {
        const std::string text = "#1 anna : 0\n#2 jan : 0\nabc: h" + row + "+ abc +5\n";
        EXPECT_EQ(ReadFailure(&rules, text), "Starting point lies outside array") << row;
        EXPECT_EQ(ReadFailure(nullptr, text), "Starting point lies outside array") << row;
    }
}

TEST(GParserRead, FailedReadLeavesTheGameAsItWas)
{
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseText(M(kRecord0), game);
    // The three texts fail at different stages: a letter not in the rack, an unknown move after
    // one player, and empty input. In every case the game keeps the record read before, so nothing
    // may reach the game before the whole text has parsed.
    for (const std::string bad : {"#1 x : 1\n#2 y : 2\nabc: h8+ abd +5\n", "#1 x : 1\nabc: Q\n", ""}) {
        EXPECT_THROW(parser.ParseText(M(bad), game), mn::mexception);
        lxtest::ExpectSameGame(ExpectedRecord0(), game);
    }
}

TEST(GParserRead, MissingFileFailsWithItsPath)
{
    TempDir dir;
    const std::string path = dir.File("none.txt");
    gp::GParser parser(nullptr);
    gp::Game game;
    try {
        parser.ParseFile(M(path), game);
        FAIL() << "no failure";
    } catch (const mn::mexception& e) {
        // The message ends with the path exactly as it was passed.
        EXPECT_EQ("Cannot open file: " + path, S(e.msg()));
    }
}

TEST(GParserWrite, FormatsVariant0WithCrLf)
{
    // Writing normalizes the text: CR LF after every line, one empty line after the players, no
    // blank lines between moves, no padding, and round numbers only where a round starts.
    const std::string expected =
        "#1 anna : 35\r\n#2 jan : 12\r\n\r\n"
        "1. kotaleb: h8- kot +10\r\n"
        "_kdeizw: i7+ [" + kL + "]ok +5\r\n"
        "2. a" + kZ + "eblnr: ab -> __\r\n"
        "deizwst: P\r\n"
        "3. abcde: (C)\r\n"
        "fghij: (W)\r\n"
        "4. klmno: (T)\r\n"
        "dei: L -4\r\n"
        "5. : L +4\r\n";
    EXPECT_EQ(expected, S(gp::GParser::FormatGame(ExpectedRecord0())));
}

TEST(GParserWrite, FormatsMoveKinds)
{
    // End-rack points always carry a sign, so 0 becomes +0, while word scores show only the minus.
    // An exchange lists its letters by zero-based positions, so 2 and 0 in abca give ca, followed
    // by one underscore each. The bracketed blank is placed by the tile map, not by the word: in
    // x[b]a the map {0, 2, 1} puts the blank second.
    EXPECT_EQ("ab: L -3", S(gp::GParser::FormatMove(OtherMove(gp::Move::EndRack, "ab", -3))));
    EXPECT_EQ("ab: L +0", S(gp::GParser::FormatMove(OtherMove(gp::Move::EndRack, "ab", 0))));
    EXPECT_EQ("ab: c4- ab -3", S(gp::GParser::FormatMove(WordMove("ab", 3, 2, false, {"ab"}, {1, 2}, -3))));
    EXPECT_EQ("abca: ca -> __", S(gp::GParser::FormatMove(OtherMove(gp::Move::Exchange, "abca", 0, {2, 0}))));
    EXPECT_EQ("ab: ", S(gp::GParser::FormatMove(OtherMove(gp::Move::Invalid, "ab"))));
    EXPECT_EQ("a_c: c4- a[b]/bo/xy +12",
              S(gp::GParser::FormatMove(WordMove("a_c", 3, 2, false, {"ab", "bo", "xy"}, {1, 2}, 12))));
    EXPECT_EQ("a_c: o15+ x[b]a +3",
              S(gp::GParser::FormatMove(WordMove("a_c", 14, 14, true, {"xba"}, {0, 2, 1}, 3))));
}

TEST(GParserWrite, ParseWriteParseGivesTheSameGame)
{
    const wg::Rules rules = PolishRules();
    for (const std::string& text : {kRecord0, kRecord1}) {
        const gp::Game first = Parse(&rules, text);
        // Parsing the written text must give the game the first parse produced, for both variants.
        const gp::Game second = Parse(&rules, S(gp::GParser::FormatGame(first)));
        lxtest::ExpectSameGame(first, second);
    }
}

TEST(GParserWrite, WrittenFileReadsBack)
{
    TempDir dir;
    const std::string path = dir.File("game.txt");
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    parser.Write(M(path), ExpectedRecord0());
    // The file holds exactly the FormatGame bytes, with nothing added.
    EXPECT_EQ(S(gp::GParser::FormatGame(ExpectedRecord0())), ReadBytes(path));

    gp::Game game;
    parser.ParseFile(M(path), game);
    lxtest::ExpectSameGame(ExpectedRecord0(), game);
}

TEST(GParserWrite, GameWithoutPlayersIsRefused)
{
    TempDir dir;
    const std::string path = dir.File("empty.txt");
    gp::Game game;
    game.moves.resize(1);
    gp::GParser parser(nullptr);
    try {
        // Write throws before creating anything, so no file is left at the path.
        parser.Write(M(path), game);
        FAIL() << "no failure";
    } catch (const mn::mexception& e) {
        EXPECT_EQ("No players found", S(e.msg()));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GParserWrite, RandomFinishedGamesReadBack)
{
    // Oracle: games made move by move by the validator, written and read
    // again, must come back field for field (tile maps included, which the
    // reader finds on its own board).
    const wg::Rules rules = PolishRules();
    // A fixed seed makes the 40 games repeatable from run to run.
    lxtest::RandomGame maker(rules, 7);
    int finished = 0;
    for (int n = 0; n < 40; ++n) {
        gp::Game game = maker.Make(200);
        // The game is decoded with the rules' language before it is written, and the copy read
        // back must equal that decoded form.
        GValidator::DecodeMoves(rules.Language, game);
        const gp::Game read = Parse(&rules, S(gp::GParser::FormatGame(game)));
        lxtest::ExpectSameGame(game, read);
        // A game counts as finished when its last move has an empty rack; at least one must, so
        // that line form is covered.
        if (game.MoveCount() > 0 && game.GetMove(game.MoveCount() - 1).rack.empty())
            ++finished;
        // Stops at the first failing game to keep the output short.
        if (HasFailure())
            break;
    }
    EXPECT_GT(finished, 0);
}

TEST(GParserUrl, ReadsARecordFromTheServer)
{
    lxtest::LoopbackServer server([](const std::string& request) {
        // The prefix test with a trailing space matches id=5 only, not id=50. Any other request
        // gets 404.
        if (request.rfind("GET /record?id=5 ", 0) == 0)
            return lxtest::CannedReply{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + kRecord0};
        return lxtest::CannedReply{"HTTP/1.0 404 Not Found\r\n\r\n"};
    });
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseUrl(M(server.Url("/record?id=5")), game);
    lxtest::ExpectSameGame(ExpectedRecord0(), game);

    // The 404 must throw and leave the game read before unchanged.
    EXPECT_THROW(parser.ParseUrl(M(server.Url("/record?id=6")), game), mn::mexception);
    lxtest::ExpectSameGame(ExpectedRecord0(), game);
}

TEST(GParserUrl, MalformedRecordFromTheServerIsAFormatError)
{
    // A 200 reply whose body is malformed must fail with the parser's message as a plain
    // mn::mexception.
    lxtest::LoopbackServer server(lxtest::CannedReply{"HTTP/1.0 200 OK\r\n\r\n#1 anna : 0\nabc: Q\n"});
    gp::GParser parser(nullptr);
    gp::Game game;
    try {
        parser.ParseUrl(M(server.Url("/r")), game);
        FAIL() << "no failure";
    } catch (const gp::GParser::badformat&) {
        FAIL() << "badformat left the reader";
    } catch (const mn::mexception& e) {
        EXPECT_EQ("unrecognized move type: Q", S(e.msg()));
    }
}

TEST(GParserMapToRack, TakesTheFirstFreePositionOfEachLetter)
{
    mn::array<unsigned char> positions;
    // Each letter takes the first unused position of that letter in the rack, zero-based: b takes
    // 1, _ takes 4, the second b takes 3 and a takes 0. Asking for two a from ab throws badformat
    // directly from this helper.
    gp::GParser::MapToRack(M("abab_"), M("b_ba"), positions);
    ASSERT_EQ(4u, positions.size());
    EXPECT_EQ(1, positions[0]);
    EXPECT_EQ(4, positions[1]);
    EXPECT_EQ(3, positions[2]);
    EXPECT_EQ(0, positions[3]);
    EXPECT_THROW(gp::GParser::MapToRack(M("ab"), M("aa"), positions), gp::GParser::badformat);
}

}  // namespace
