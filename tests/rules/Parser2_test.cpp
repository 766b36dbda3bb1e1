// The plain-text and HTML record importer: the layout pinned by one
// hand-written record, the reading errors as a table, the pieces of the
// placement reconstruction on small positions, and round trips of random
// legal games drawn as record pages and imported back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "rules/Parser2.h"
#include "tests/rules/ImportTestSupport.h"
#include "tests/rules/RandomGame.h"
#include "tests/rules/RecordTestSupport.h"
#include "foundation/ScratchDir.h"

namespace {

using gp::Parser2;
using lxtest::M;
using lxtest::S;

const sc::Language& Cp1250()
{
    static const sc::Language lang(sc::Language::Polish1250);
    return lang;
}

const sc::Language& Iso()
{
    static const sc::Language lang(sc::Language::PolishIso8859_2);
    return lang;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string BoardRow(const std::string& letters)
{
    std::string row = "| ";
    for (int c = 0; c < 15; ++c)
        row += (c < static_cast<int>(letters.size()) ? letters[static_cast<size_t>(c)] : ' ') + std::string(" ");
    return row + "|\n";
}

// anna lays "kot" across the centre; jan lays "oka" down from its o, the k
// by a blank on a double-letter square; anna exchanges z, a and b; jan
// passes.
std::string HandRecord()
{
    std::string text = "Zapis partii\nGracz 1: anna\nGracz 2: jan\nWynik: 10:2\n";
    text += "+-------------------------------+\n";
    const std::string empty(15, ' ');
    for (int r = 0; r < 15; ++r) {
        std::string letters = empty;
        if (r == 7)
            letters.replace(7, 3, "kot");
        if (r == 8)
            letters[8] = 'K';  // a blank, drawn as the capital here; it reads as k
        if (r == 9)
            letters[8] = 'a';
        text += BoardRow(letters);
    }
    text += "+-------------------------------+\n\n";
    text += "Litery\tRuch\tPunkty\tSuma\tLitery\tRuch\tPunkty\tSuma\n";
    text += "kotaeiz\tkot\t10\t10\t_labcde\toka\t2\t2\n";
    text += "aeizabc\t*wymiana* zab\t0\t10\tlbcdefg\t*pas*\t0\t2\n";
    return text;
}

gp::Game HandGame()
{
    gp::Game game;
    game.players.resize(2);
    game.players[0] = gp::Player("anna", 10);
    game.players[1] = gp::Player("jan", 2);
    std::vector<gp::Move> moves = {
        lxtest::WordMove("kotaeiz", 7, 7, false, {"kot"}, {1, 2, 3}, 10),
        lxtest::WordMove("_labcde", 7, 8, true, {"oka"}, {0, 1, 3}, 2),
        lxtest::OtherMove(gp::Move::Exchange, "aeizabc", 0, {3, 0, 5}),
        lxtest::OtherMove(gp::Move::Pass, "lbcdefg"),
    };
    game.moves.resize(static_cast<unsigned>(moves.size()));
    for (unsigned i = 0; i < moves.size(); ++i) {
        moves[i].round = static_cast<int>(i);
        game.moves[i] = moves[i];
    }
    return game;
}

gp::Game Import(const std::string& text, const sc::Language& lang = Cp1250())
{
    gp::Game game;
    Parser2::Parse(lang, M(text), game);
    return game;
}

std::string ImportError(const std::string& text)
{
    gp::Game game;
    try {
        Parser2::Parse(Cp1250(), M(text), game);
    } catch (const mn::mexception& e) {
        return S(e.msg());
    }
    return "(no error)";
}

// A fresh temporary folder for the imported files.
class TempFolder {
public:
    mn::mstring Write(const std::string& name, const std::string& bytes) const
    {
        return M(dir_.Write(name, bytes));
    }

private:
    ScratchDir dir_;
};

TEST(Parser2Layout, HandWrittenRecordReadsAsPlainText)
{
    TempFolder folder;
    gp::Game game;
    Parser2::ReadText(folder.Write("record.txt", HandRecord()), game);
    lxtest::ExpectSameGame(HandGame(), game);
}

TEST(Parser2Layout, LineEndsWithCarriageReturnsReadTheSame)
{
    std::string text;
    for (char c : HandRecord())
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    lxtest::ExpectSameGame(HandGame(), Import(text));
}

TEST(Parser2Layout, HtmlPageReadsAsThePlainText)
{
    TempFolder folder;
    gp::Game game;
    Parser2::ReadHtml(folder.Write("record.html", S(lxtest::WrapHtml(M(HandRecord())))), game);
    lxtest::ExpectSameGame(HandGame(), game);
}

TEST(Parser2Layout, HtmlPageIsReadInIso8859_2)
{
    // "ząb" and the name "Świętosław" in ISO 8859-2, where ą and Ś differ
    // from code page 1250.
    const std::string zab = "z\xB1" "b";
    std::string text = "<p>Gracz 1: <b>\xA6wi\xEAtos\xB3" "aw</b></p>\nGracz 2: jan\nWynik: 18:0\n";
    text += "+-------------------------------+\n";
    for (int r = 0; r < 15; ++r)
        text += BoardRow(r == 7 ? std::string(6, ' ') + zab : std::string());
    text += "+-------------------------------+\n<table><tr><td>Litery</td><td>Ruch</td></tr>\n";
    text += "<tr><td>" + zab + "cdef</td><td>" + zab +
            "</td><td>18</td><td>18</td><td>abc</td><td>*pas*</td><td>0</td><td>0</td></tr>\n</table>\n";
    TempFolder folder;
    gp::Game game;
    Parser2::ReadHtml(folder.Write("page.html", text), game);
    EXPECT_EQ("\x8Cwi\xEAtos\xB3" "aw", S(game.GetPlayer(0).name));
    ASSERT_EQ(2, game.MoveCount());
    const gp::Move& move = game.GetMove(0);
    EXPECT_EQ("z\xB9" "b", S(move.words[0]));
    EXPECT_EQ("z\xB9" "bcdef", S(move.rack));
    EXPECT_EQ(7, move.start.row);
    EXPECT_EQ(6, move.start.col);
    EXPECT_EQ(18, move.points);  // (z 1 + ą 5 + b 3) x 2 on the centre
}

TEST(Parser2Layout, MissingFileIsReported)
{
    gp::Game game = HandGame();
    try {
        Parser2::ReadText(M("/nonexistent/folder/record.txt"), game);
        FAIL() << "no error";
    } catch (const mn::mexception& e) {
        EXPECT_EQ("Cannot open file: /nonexistent/folder/record.txt", S(e.msg()));
    }
    lxtest::ExpectSameGame(HandGame(), game);
}

struct ErrorCase {
    const char* name;
    std::string from;
    std::string to;
    std::string message;
};

TEST(Parser2Errors, DamagedRecordsFailWithTheirMessage)
{
    const std::string row7 = BoardRow(std::string(7, ' ') + "kot");
    const std::vector<ErrorCase> cases = {
        {"board row of 29 characters", row7, "| " + std::string(7, ' ') + "kot" + std::string(16, ' ') + "|\n",
         "Invalid game format"},
        {"no Litery line", "Litery\tRuch", "Ruchy\tRuch", "Invalid game format"},
        {"score joined by a minus sign", "Wynik: 10:2", "Wynik: 10-2", "Invalid game format"},
        {"no score line", "Wynik: 10:2", "Remis", "Invalid game format"},
        {"first score beyond the int range", "Wynik: 10:2", "Wynik: 99999999999:2", "Invalid game format"},
        {"second score beyond the int range", "Wynik: 10:2", "Wynik: 10:-2147483649", "Invalid game format"},
        {"seven cells", "\t*pas*\t0\t2\n", "\t*pas*\t0\n", "Not enough tokens"},
        {"bare exchange marker", "*wymiana* zab", "*wymiana*", "Invalid game format"},
        {"exchanged tiles not in the rack", "*wymiana* zab", "*wymiana* zzb", "Invalid exchanged tiles"},
        {"frame line only once", "+\n\nLitery", "|\n\nLitery", "Not enough tokens"},
        {"no second player", "Gracz 2: ", "Gracz: ", "Marker not found: Gracz 2: "},
        {"board character outside the alphabet", row7, BoardRow(std::string(7, ' ') + "k#t"), "Invalid game format"},
        {"rack longer than the rules' rack", "kotaeiz\t", "kotaeizx\t", "Invalid game format"},
        {"rack character outside the alphabet", "kotaeiz\t", "kot1eiz\t", "Invalid game format"},
        {"word character outside the alphabet", "\toka\t", "\to1a\t", "Invalid game format"},
        {"only the bonus marker", "\toka\t", "\t*premia*\t", "Invalid game format"},
        {"empty move cell", "\toka\t", "\t\t", "Not enough tokens"},
        {"word not on the board", "\toka\t", "\toko\t", "Nie znaleziono na planszy s\xB3owa: oko"},
        {"cross word never formed", "\toka\t", "\toka/ok\t", "Nie mo\xBFna odtworzy\xE6 przebiegu gry."},
        {"word on the board but inside a longer run", "\tkot\t", "\tot\t", "Nie mo\xBFna odtworzy\xE6 przebiegu gry."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, ImportError(Replaced(HandRecord(), c.from, c.to)));
    }
}

TEST(Parser2Errors, FailedImportLeavesTheGameAsItWas)
{
    const gp::Game before = HandGame();
    for (const std::string& text : {Replaced(HandRecord(), "\toka\t", "\toka/ok\t"),  // reconstruction fails
                                    Replaced(HandRecord(), "*wymiana* zab", "*wymiana*")}) {  // reading fails
        gp::Game game = before;
        EXPECT_THROW(Parser2::Parse(Cp1250(), M(text), game), mn::mexception);
        lxtest::ExpectSameGame(before, game);
    }
}

TEST(Parser2Cells, MoveCellsGiveTheirKinds)
{
    const struct {
        const char* cell;
        unsigned char kind;
    } markers[] = {
        {"*pas*", gp::Move::Pass},      {"*strata*", gp::Move::BadWord}, {"*koniec czasu*", gp::Move::Timeout},
        {"-", gp::Move::Timeout},       {"*litery*", gp::Move::EndRack},
    };
    for (const auto& m : markers) {
        const gp::Move move = Parser2::ParseMoveCell(Cp1250(), M("a b"), M(m.cell), M("-7"), 7);
        EXPECT_EQ(m.kind, move.kind) << m.cell;
        EXPECT_EQ(-7, move.points);
        EXPECT_EQ(std::string("\x01\x03", 2), S(move.rack));  // spaces removed, encoded
        EXPECT_TRUE(move.encoded);
    }
}

TEST(Parser2Cells, ExchangeMapsItsLettersToTheRack)
{
    const gp::Move move = Parser2::ParseMoveCell(Cp1250(), M("abcdefg"), M("*wymiana* abc"), M("0"), 7);
    EXPECT_EQ(gp::Move::Exchange, move.kind);
    ASSERT_EQ(3u, move.tilemap.size());
    EXPECT_EQ(0, move.tilemap[0]);
    EXPECT_EQ(1, move.tilemap[1]);
    EXPECT_EQ(2, move.tilemap[2]);
}

TEST(Parser2Cells, BonusMarkerIsDroppedFromTheWords)
{
    gp::Move move = Parser2::ParseMoveCell(Cp1250(), M("kotabcd"), M("kot/ok/*premia*"), M("62"), 7);
    EXPECT_EQ(gp::Move::Word, move.kind);
    EXPECT_EQ(62, move.points);
    ASSERT_EQ(2u, move.words.size());
    GValidator::DecodeMove(Cp1250(), move);
    EXPECT_EQ("kot", S(move.words[0]));
    EXPECT_EQ("ok", S(move.words[1]));
}

TEST(Parser2Cells, StripTagsDropsEveryTag)
{
    EXPECT_EQ("ab\tc", S(Parser2::StripTags(M("<td>a<b>b</b>\t<i a=\"1\">c</i>"))));
    EXPECT_EQ("a < b", S(Parser2::StripTags(M("a < b"))));
    EXPECT_EQ("x<y", S(Parser2::StripTags(M("<p>x</p><y"))));
}

TEST(Parser2Cells, TimeoutsPassTheirRacksOn)
{
    // Player 2 times out twice: the second time-out keeps the first one's
    // rack; the final "*litery*" gives its rack to that time-out and, being
    // player 2's last cell, takes its place.
    std::string text = "Gracz 1: a\nGracz 2: b\nWynik: 0:0\n+-------------------------------+\n";
    for (int r = 0; r < 15; ++r)
        text += BoardRow("");
    text += "+-------------------------------+\nLitery\n";
    text += "abc\t*pas*\t0\t0\tdef\t*koniec czasu*\t0\t0\n";
    text += "abc\t*pas*\t0\t0\tghi\t-\t0\t0\n";
    text += "abc\t*litery*\t3\t3\tjkl\t*litery*\t-3\t-3\n";
    const gp::Game game = Import(text);
    ASSERT_EQ(5, game.MoveCount());
    EXPECT_EQ(gp::Move::Timeout, game.GetMove(1).kind);
    EXPECT_EQ("def", S(game.GetMove(1).rack));
    EXPECT_EQ(gp::Move::EndRack, game.GetMove(3).kind);  // replaced the second time-out
    EXPECT_EQ("jkl", S(game.GetMove(3).rack));
    EXPECT_EQ(5, game.GetMove(3).round);
    EXPECT_EQ(gp::Move::EndRack, game.GetMove(4).kind);
    EXPECT_EQ(3, game.GetPlayer(0).number);
    EXPECT_EQ(-3, game.GetPlayer(1).number);
}

// --- Placement pieces -------------------------------------------------------

wg::Rules Rules()
{
    return Parser2::ImportRules(Cp1250());
}

Parser2::Board BoardWith(const std::vector<std::pair<mn::coord<int>, std::string> >& words)
{
    Parser2::Board board(15, 15, 0);
    for (const auto& w : words) {
        mn::mstring codes = M(w.second);
        sc::LangConv(&Cp1250()).Encode(codes);
        for (unsigned i = 0; i < codes.length(); ++i)
            board[w.first.row][w.first.col + static_cast<int>(i)] = static_cast<unsigned char>(codes[i]);
    }
    return board;
}

gp::Move Encoded(gp::Move move)
{
    GValidator::EncodeMove(Cp1250(), move);
    return move;
}

std::vector<std::pair<int, int> > Starts(const std::vector<Parser2::Placement>& placements, int dRow)
{
    std::vector<std::pair<int, int> > out;
    for (const Parser2::Placement& p : placements)
        if (p.direction.row == dRow)
            out.push_back({p.start.row, p.start.col});
    return out;
}

TEST(Parser2Placement, EveryOccurrenceIsACandidateOverlappingOnesToo)
{
    const Parser2::Board board = BoardWith({{{3, 2}, "aaa"}, {{4, 2}, "a"}, {{9, 0}, "xaa"}});
    std::vector<Parser2::Placement> found;
    Parser2::FindPlacements(board, Encoded(lxtest::WordMove("aa", 0, 0, false, {"aa"}, {}, 0)), found);
    const std::vector<std::pair<int, int> > across = {{3, 2}, {3, 3}, {9, 1}};
    const std::vector<std::pair<int, int> > down = {{3, 2}};
    EXPECT_EQ(across, Starts(found, 0));
    EXPECT_EQ(down, Starts(found, 1));
    ASSERT_EQ(4u, found.size());
    EXPECT_EQ(0, found[2].direction.row);  // rows are searched before columns
    EXPECT_EQ(1, found[3].direction.row);
}

TEST(Parser2Placement, OneBlankAndOneEGiveBothWaysOfPlacingTheBlank)
{
    // Rack e, blank, x: "ee" laid from (7, 7) across. The blank goes on
    // the first e, then on the second.
    const gp::Move move = Encoded(lxtest::WordMove("e_x", 7, 7, false, {"ee"}, {}, 0));
    const Parser2::Board empty(15, 15, 0);
    std::vector<unsigned char> variants;
    ASSERT_EQ(2, Parser2::Expand(empty, move, Parser2::Placement{{7, 7}, {0, 1}}, variants));
    const std::vector<unsigned char> expected = {2, 1, 1, 2};
    EXPECT_EQ(expected, variants);
}

TEST(Parser2Placement, BlanksOfTwoLettersVaryWithTheLastLetterFastest)
{
    // Rack a, b, blank, blank; word "abab": a's squares 0 and 2 share the real
    // a (position 0) and one blank, b's squares 1 and 3 the real b
    // (position 1) and the other blank.
    const gp::Move move = Encoded(lxtest::WordMove("ab__", 7, 4, false, {"abab"}, {}, 0));
    const Parser2::Board empty(15, 15, 0);
    std::vector<unsigned char> variants;
    ASSERT_EQ(4, Parser2::Expand(empty, move, Parser2::Placement{{7, 4}, {0, 1}}, variants));
    const std::vector<unsigned char> expected = {
        3, 4, 1, 2,  // a's blank first, b's blank first
        3, 2, 1, 4,  // a's blank first, b's blank second
        1, 4, 3, 2,
        1, 2, 3, 4,
    };
    EXPECT_EQ(expected, variants);
}

TEST(Parser2Placement, NoVariantWithoutTilesOrWithoutAnEmptySquare)
{
    const Parser2::Board board = BoardWith({{{7, 7}, "ko"}});
    std::vector<unsigned char> variants;
    EXPECT_EQ(0, Parser2::Expand(board, Encoded(lxtest::WordMove("abc", 7, 7, false, {"kot"}, {}, 0)),
                                 Parser2::Placement{{7, 7}, {0, 1}}, variants));
    EXPECT_EQ(0, Parser2::Expand(board, Encoded(lxtest::WordMove("t", 7, 7, false, {"ko"}, {}, 0)),
                                 Parser2::Placement{{7, 7}, {0, 1}}, variants));
    EXPECT_TRUE(variants.empty());
    EXPECT_EQ(1, Parser2::Expand(board, Encoded(lxtest::WordMove("t", 7, 7, false, {"kot"}, {}, 0)),
                                 Parser2::Placement{{7, 7}, {0, 1}}, variants));
}

TEST(Parser2Placement, TryMoveWantsTheWholeRunOfLetters)
{
    // "ko" on the board; "t" laid after it makes "kot", so a record word
    // "ot" from (7, 8) is not what was formed, and neither is "ko" + "t"
    // read as "ko" from (7, 7).
    const wg::Rules rules = Rules();
    const Parser2::Board board = BoardWith({{{7, 7}, "ko"}});
    Parser2::Board after;
    EXPECT_FALSE(Parser2::TryMove(rules, Encoded(lxtest::WordMove("t", 7, 8, false, {"ot"}, {0, 1}, 3)), board,
                                  after, true));
    EXPECT_TRUE(Parser2::TryMove(rules, Encoded(lxtest::WordMove("t", 7, 7, false, {"kot"}, {0, 0, 1}, 5)), board,
                                 after, false));
    EXPECT_EQ(board[7][7], after[7][7]);
    EXPECT_EQ(Cp1250().CharToCode('t'), after[7][9]);
}

TEST(Parser2Placement, TryMoveChecksConnectionPointsAndWords)
{
    const wg::Rules rules = Rules();
    const Parser2::Board board = BoardWith({{{7, 7}, "ko"}});
    Parser2::Board after;
    // Far from everything: not connected, even relaxed.
    EXPECT_FALSE(Parser2::TryMove(rules, Encoded(lxtest::WordMove("ab", 0, 0, false, {"ab"}, {1, 2}, 4)), board,
                                  after, true));
    // "ta" down under the k would continue the k's column: the word formed
    // is "kta", not the record's "ta".
    EXPECT_FALSE(Parser2::TryMove(rules, Encoded(lxtest::WordMove("ta", 8, 7, true, {"ta"}, {1, 2}, 3)), board,
                                  after, true));
    // "at" across at (8, 7): cross words "ka" and "ot". Points: a 1 + t 2 on
    // (8, 8) letter x 2 = 5; crosses ka (2 + 1) and ot (1 + 4) = 8; 13.
    const gp::Move parallel = Encoded(lxtest::WordMove("at", 8, 7, false, {"at", "ka", "ot"}, {1, 2}, 13));
    EXPECT_TRUE(Parser2::TryMove(rules, parallel, board, after, false));
    gp::Move wrongPoints = parallel;
    wrongPoints.points = 12;
    EXPECT_FALSE(Parser2::TryMove(rules, wrongPoints, board, after, false));
    EXPECT_TRUE(Parser2::TryMove(rules, wrongPoints, board, after, true));
    gp::Move reordered = Encoded(lxtest::WordMove("at", 8, 7, false, {"at", "ot", "ka"}, {1, 2}, 13));
    EXPECT_TRUE(Parser2::TryMove(rules, reordered, board, after, false));
    gp::Move missing = Encoded(lxtest::WordMove("at", 8, 7, false, {"at", "ka"}, {1, 2}, 13));
    EXPECT_FALSE(Parser2::TryMove(rules, missing, board, after, true));
}

TEST(Parser2Placement, LayMoveMarksBlanks)
{
    Parser2::Board board(15, 15, 0);
    Parser2::LayMove(Encoded(lxtest::WordMove("_e", 7, 7, false, {"ee"}, {2, 1}, 0)), board);
    const unsigned char e = Cp1250().CharToCode('e');
    EXPECT_EQ(e, board[7][7]);
    EXPECT_EQ(sc::MarkBlank(e), board[7][8]);
}

// --- Reconstruction -----------------------------------------------------------

TEST(Parser2Replay, FirstWordIsTheCandidateOnTheStartSquare)
{
    // anna lays "ok" down from the centre; jan's "rok" across row 8 ends on
    // its k. The rows are searched first, so the "ok" inside "rok" is the
    // first candidate of anna's move; it is not connected on the empty board.
    std::string text = "Gracz 1: anna\nGracz 2: jan\nWynik: 6:5\n+-------------------------------+\n";
    for (int r = 0; r < 15; ++r)
        text += BoardRow(r == 7 ? "       o" : r == 8 ? "     rok" : "");
    text += "+-------------------------------+\nLitery\nokabcde\tok\t6\t6\trobcdef\trok\t5\t5\n";
    const gp::Game game = Import(text);
    const gp::Move& first = game.GetMove(0);
    EXPECT_EQ(7, first.start.row);
    EXPECT_EQ(7, first.start.col);
    EXPECT_EQ(1, first.direction.row);
    const gp::Move& second = game.GetMove(1);
    EXPECT_EQ(8, second.start.row);
    EXPECT_EQ(5, second.start.col);
    EXPECT_EQ(0, second.direction.row);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 0}), std::vector<unsigned char>(second.tilemap.begin(), second.tilemap.end()));
}

TEST(Parser2Replay, WrongPointsAreKeptWhenOnlyTheRelaxedPassFits)
{
    Parser2::Effort effort;
    gp::Game game;
    Parser2::Parse(Cp1250(), M(Replaced(HandRecord(), "\tkot\t10\t", "\tkot\t12\t")), game,
                   Parser2::DefaultWorkBudget, &effort);
    EXPECT_EQ(1, effort.pass);
    EXPECT_EQ(12, game.GetMove(0).points);
    EXPECT_EQ(12, game.GetPlayer(0).number);  // sums of the moves, not the "Wynik" line
    gp::Game expected = HandGame();
    expected.moves[0].points = 12;
    expected.players[0].number = 12;
    lxtest::ExpectSameGame(expected, game);
}

TEST(Parser2Replay, AdversarialRecordEndsWithinItsBudget)
{
    for (int64_t budget : {int64_t(2000), int64_t(20000)}) {
        Parser2::Effort effort;
        gp::Game game;
        try {
            Parser2::Parse(Cp1250(), lxtest::AdversarialRecord(10), game, budget, &effort);
            FAIL() << "no error";
        } catch (const mn::mexception& e) {
            EXPECT_EQ(Parser2::CannotReplayMessage, S(e.msg()));
        }
        EXPECT_EQ(-1, effort.pass);
        EXPECT_LE(effort.tries + effort.expansions, 2 * budget);
        EXPECT_GT(effort.tries, budget / 2);  // it did search
    }
}

// --- Round trips ----------------------------------------------------------------

// The tiles a word move lays: (row, column, rack position) of each.
std::vector<std::vector<int> > LaidTiles(const gp::Move& move)
{
    std::vector<std::vector<int> > laid;
    for (unsigned i = 0; i < move.tilemap.size(); ++i)
        if (move.tilemap[i] != 0)
            laid.push_back({move.start.row + move.direction.row * static_cast<int>(i),
                            move.start.col + move.direction.col * static_cast<int>(i), move.tilemap[i] - 1});
    return laid;
}

// One tile that forms the same word in both directions: the record cannot
// tell which of the two is the main word, and either reading is the move.
bool EitherWayRound(const gp::Move& move)
{
    return LaidTiles(move).size() == 1 && move.words.size() == 2 && move.words[0] == move.words[1];
}

// A game in code form drawn as a page and imported back must give the same
// moves: kinds, racks, words, points, start squares, directions and tile
// maps (a one-tile move whose two words are equal may come back read the
// other way round, laying the same tile on the same square).
void ExpectRoundTrip(const wg::Rules& rules, const gp::Game& source, bool html)
{
    const gp::Game original = lxtest::ImportableGame(source);
    gp::Game expected = original;
    GValidator::DecodeMoves(Cp1250(), expected);
    gp::Game imported;
    if (html) {
        TempFolder folder;
        const mn::mstring page = lxtest::WrapHtml(lxtest::RenderPlainText(rules, Iso(), original));
        Parser2::ReadHtml(folder.Write("game.html", S(page)), imported);
    } else {
        Parser2::Parse(Cp1250(), lxtest::RenderPlainText(rules, Cp1250(), original), imported);
    }
    ASSERT_EQ(expected.MoveCount(), imported.MoveCount());
    for (int i = 0; i < expected.MoveCount(); ++i) {
        gp::Move& want = expected.GetMove(i);
        const gp::Move& got = imported.GetMove(i);
        if (want.kind != gp::Move::Word || got.kind != gp::Move::Word || !EitherWayRound(want) ||
            LaidTiles(want) != LaidTiles(got))
            continue;
        want.start = got.start;
        want.direction = got.direction;
        want.tilemap = got.tilemap;
    }
    lxtest::ExpectSameGame(expected, imported);
}

// Whether a word move laid a blank as a letter that the mover also held and
// kept. The reconstruction gives real tiles out before blanks, so it reads
// such a move as laying the real tile (in the pass that does not compare
// points): those games cannot come back move for move.
bool BlankPlaysAKeptLetter(const gp::Game& game)
{
    for (const gp::Move& move : game.moves) {
        if (move.kind != gp::Move::Word)
            continue;
        std::vector<bool> laid(move.rack.length(), false);
        for (unsigned char k : move.tilemap)
            if (k != 0)
                laid[k - 1u] = true;
        for (unsigned i = 0; i < move.tilemap.size(); ++i) {
            const unsigned k = move.tilemap[i];
            if (k == 0 || static_cast<unsigned char>(move.rack[k - 1]) != sc::Language::BlankCode)
                continue;
            for (unsigned p = 0; p < move.rack.length(); ++p)
                if (!laid[p] && move.rack[p] == move.words[0][i])
                    return true;
        }
    }
    return false;
}

TEST(Parser2RoundTrip, RandomGamesComeBackMoveForMove)
{
    const wg::Rules rules = lxtest::PolishRules();
    int skipped = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        lxtest::RandomGame maker(rules, seed);
        const gp::Game game = maker.Make(seed % 2 ? 30 : 60);
        if (BlankPlaysAKeptLetter(game)) {
            ++skipped;
            continue;
        }
        ExpectRoundTrip(rules, game, seed % 4 == 0);
        if (HasFailure())
            break;
    }
    EXPECT_LE(skipped, 5);
}

TEST(Parser2RoundTrip, RecordReaderGameComesBack)
{
    const wg::Rules rules = lxtest::PolishRules();
    const std::string record =
        "#1 anna : 0\n#2 jan : 0\n"
        "1. kotaeiz: h8- kot +10\n"
        "_labcde: i8+ o[k]a +2\n"
        "2. aeizabc: zab -> ___\n"
        "lbcdefg: P\n";
    gp::Game game;
    gp::GParser(&rules).ParseText(M(record), game);
    GValidator::EncodeMoves(rules.Language, game);
    ExpectRoundTrip(rules, game, false);
    ExpectRoundTrip(rules, game, true);
}

}  // namespace
