/*
 * Tests GValidator against hand-computed scores, against conversion checks with their exact error
 * messages, and on letter encoding, rack leaves, board replay and moves completed from clicked
 * tiles. It then tests it against an independent plain scorer over random games. Moves come from
 * the shared record helpers and are mostly encoded into letter codes before they reach the
 * validator. Boards are grids of codes in which 0 is an empty square and bit 7 marks a blank.
 * ReferenceScore rescores each word move on the position Replay gives before it, so the replay and
 * Score's arithmetic check each other.
 */
#include "rules/Gvalid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/Gparser.h"
#include "tests/rules/RandomGame.h"
#include "tests/rules/RecordTestSupport.h"

using lxtest::Bytes;
using lxtest::M;
using lxtest::OtherMove;
using lxtest::PolishRules;
using lxtest::S;
using lxtest::WordMove;

namespace {

typedef GValidator::Board Board;
typedef mn::coord<int> Square;

// Letter codes of the built-in Polish alphabet used below.
enum : unsigned char { A = 1, B = 3, C = 4, D = 6, E = 7, I = 12, K = 14, L = 15, LL = 16, M_ = 17, N = 18, O = 20,
                       R = 23, S_ = 24, T = 26, W = 28, Y = 29, Z = 30, ZI = 31, ZZ = 32 };
// Code of a blank tile in an encoded rack, as the encoding test shows for '_'.
constexpr unsigned char kBlank = 0x80;

const std::string kLL = "\xB3";  // ł
const std::string kZI = "\x9F";  // ź
const std::string kZZ = "\xBF";  // ż

// Rows follow Height and columns follow Width; the fill makes every square 0, which the tests and
// ReferenceScore read as empty.
Board EmptyBoard(const wg::Rules& rules)
{
    Board board(static_cast<unsigned>(rules.Height), static_cast<unsigned>(rules.Width));
    board.fill(0);
    return board;
}

// Takes the move by value, so the caller's character-form move is left as it was.
gp::Move Encoded(const wg::Rules& rules, gp::Move move)
{
    GValidator::EncodeMove(rules.Language, move);
    return move;
}

// Builds a byte string of raw codes so that expected racks and words compare directly with S(...);
// codes above 127 come back as the same byte.
std::string Codes(std::initializer_list<int> codes)
{
    std::string out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

// Turns one Convert call into a single string, either the exception's message or "passed", so that
// each table case is one comparison.
std::string ConvertFailure(const wg::Rules& rules, const gp::Move& move)
{
    try {
        GValidator::Convert(rules, move);
    } catch (const mn::mexception& e) {
        return S(e.msg());
    }
    return "passed";
}

// --- Scoring against hand-computed values --------------------------------

TEST(GValidatorScore, LetterAndWordSquaresOnTheStartRow)
{
    // a c b e i (values 1 2 3 1 1) from (7, 3) right: (7, 3) letter x2,
    // (7, 7) word x2: (2 + 2 + 3 + 1 + 1) x 2 = 18.
    const wg::Rules rules = PolishRules();
    gp::Move move = Encoded(rules, WordMove("acbei", 7, 3, false, {"acbei"}, {1, 2, 3, 4, 5}, 0));
    // Score returns whether the move is connected and stores the points in the move.
    EXPECT_TRUE(GValidator::Score(rules, EmptyBoard(rules), move));
    EXPECT_EQ(18, move.points);
}

TEST(GValidatorScore, AllTilesBonusForAFullRack)
{
    // Seven a from (7, 1): 1 + 1 + 2 + 1 + 1 + 1 + 1 = 8, x2 = 16, + 50.
    const wg::Rules rules = PolishRules();
    gp::Move move = Encoded(rules, WordMove("aaaaaaa", 7, 1, false, {"aaaaaaa"}, {1, 2, 3, 4, 5, 6, 7}, 0));
    EXPECT_TRUE(GValidator::Score(rules, EmptyBoard(rules), move));
    // 16 from the letters plus the 50 bonus gives 66.
    EXPECT_EQ(66, move.points);

    gp::Move six = Encoded(rules, WordMove("aaaaaa", 7, 2, false, {"aaaaaa"}, {1, 2, 3, 4, 5, 6}, 0));
    GValidator::Score(rules, EmptyBoard(rules), six);
    // Six tiles earn no bonus: from (7, 2) the letter x2 square falls on the second a, 1 + 2 + 1 +
    // 1 + 1 + 1 = 7, and (7, 7) doubles it to 14.
    EXPECT_EQ(14, six.points);
}

TEST(GValidatorScore, ValueMatchSquaresRewardOnlyTheirValue)
{
    // Kwadrin board: (5, 7) rewards value 3 with the multiplier 3.
    const wg::Rules rules = PolishRules(1);
    gp::Move match = Encoded(rules, WordMove("ba", 5, 7, true, {"ba"}, {1, 2}, 0));
    GValidator::Score(rules, EmptyBoard(rules), match);
    EXPECT_EQ(3 * 3 + 1, match.points);

    gp::Move other = Encoded(rules, WordMove("ca", 5, 7, true, {"ca"}, {1, 2}, 0));
    GValidator::Score(rules, EmptyBoard(rules), other);
    // c is worth 2, which is not the matched value 3, so the square adds nothing: 2 + 1.
    EXPECT_EQ(2 + 1, other.points);
}

TEST(GValidatorScore, WordSquareMultipliesTheCrossWordThroughIt)
{
    // k on (0, 0) word x3 above a board e: cross ke (2 + 1) x 3, main
    // ka (2 + 1) x 3.
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[1][0] = E;
    gp::Move move = Encoded(rules, WordMove("ka", 0, 0, false, {"ka"}, {1, 2}, 0));
    EXPECT_TRUE(GValidator::Score(rules, board, move));
    EXPECT_EQ(18, move.points);

    // CrossWords rewrites move.words as the main word followed by each cross word, all as codes.
    GValidator::CrossWords(rules, board, move);
    ASSERT_EQ(2u, move.words.size());
    EXPECT_EQ(Codes({K, A}), S(move.words[0]));
    EXPECT_EQ(Codes({K, E}), S(move.words[1]));
}

TEST(GValidatorScore, BlankCountsNothingOnALetterSquare)
{
    // A blank playing z on (1, 5) letter x3, then a: 0 + 1.
    const wg::Rules rules = PolishRules();
    gp::Move move = Encoded(rules, WordMove("_a", 1, 5, false, {kZI + "a"}, {1, 2}, 0));
    // Encoding turns '_' into the blank code, while the word keeps the letter the blank stands
    // for, and that letter scores 0.
    EXPECT_EQ(Codes({kBlank, A}), S(move.rack));
    // False because this move touches nothing on an empty board; the points are still filled in.
    EXPECT_FALSE(GValidator::Score(rules, EmptyBoard(rules), move));
    EXPECT_EQ(1, move.points);
}

TEST(GValidatorScore, LetterCrossedBySeveralWordsOnlyCountsBonusesOfNewTiles)
{
    // Board: b (3) on (7, 7) word x2 square; laying a above and t below
    // forms "abt" down; the board b gets no bonus.
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][7] = B;
    // The middle tile map entry 0 takes the board's b, so only the rack tiles a and t are laid.
    gp::Move move = Encoded(rules, WordMove("at", 6, 7, true, {"abt"}, {1, 0, 2}, 0));
    EXPECT_TRUE(GValidator::Score(rules, board, move));
    // (6, 7) and (8, 7) carry no bonus on board 0.
    EXPECT_EQ(1 + 3 + 2, move.points);
}

TEST(GValidatorScore, BlankOnlyContactIsConnected)
{
    // The only board letter is a blank playing a on (5, 5); a blank playing o
    // laid beside it forms the cross word "ao", worth nothing. The move still
    // touches the board.
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    // A blank on the board is stored as its letter with bit 7 set.
    board[5][5] = sc::MarkBlank(A);
    // Vertical from (4, 6): k goes on (4, 6) and the blank as o on (5, 6), right of the board
    // blank on (5, 5); the main word ko scores 2 + 0.
    gp::Move move = Encoded(rules, WordMove("k_", 4, 6, true, {"ko"}, {1, 2}, 0));
    EXPECT_TRUE(GValidator::Score(rules, board, move));
    EXPECT_EQ(2, move.points);

    GValidator::CrossWords(rules, board, move);
    ASSERT_EQ(2u, move.words.size());
    // Cross words are stored as plain letter codes, without the blank mark of the board square.
    EXPECT_EQ(Codes({A, O}), S(move.words[1]));
}

TEST(GValidatorScore, MoveAwayFromEverythingIsNotConnected)
{
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][7] = K;
    gp::Move move = Encoded(rules, WordMove("ab", 2, 2, false, {"ab"}, {1, 2}, 0));
    // Nothing laid on row 2 touches the only board letter on (7, 7).
    EXPECT_FALSE(GValidator::Score(rules, board, move));
}

// --- Checks ---------------------------------------------------------------

TEST(GValidatorConvert, RefusesWhatTheRulesCannotHold)
{
    const wg::Rules rules = PolishRules();
    gp::Move diagonal = WordMove("ab", 0, 0, false, {"ab"}, {1, 2}, 0);
    diagonal.direction = mn::coord<signed char>(1, 1);
    gp::Move encodedBadRack = Encoded(rules, WordMove("ab", 7, 7, false, {"ab"}, {1, 2}, 0));
    encodedBadRack.rack[1] = static_cast<char>(99);
    gp::Move passFarAway = OtherMove(gp::Move::Pass, "abc");
    passFarAway.start = mn::coord<unsigned char>(200, 200);
    struct Case {
        const char* name;
        gp::Move move;
        std::string message;
    };
    // Each case carries the message Convert must throw, or "passed" when the move must be
    // accepted.
    const Case cases[] = {
        {"eight letters", OtherMove(gp::Move::Pass, "abcdefgh"), "Invalid rack size"},
        {"diagonal", diagonal, "Invalid direction"},
        {"past the edge", WordMove("abc", 7, 13, false, {"abc"}, {1, 2, 3}, 0), "Word outside the board"},
        {"letter outside the alphabet in the rack", OtherMove(gp::Move::Pass, "aqb"), "Invalid letter"},
        {"letter outside the alphabet in a word", WordMove("ab", 7, 7, false, {"ab", "qa"}, {1, 2}, 0),
         "Invalid letter"},
        {"code outside the alphabet", encodedBadRack, "Invalid letter"},
        {"tile map past the rack", WordMove("ab", 7, 7, false, {"ab"}, {1, 3}, 0), "Invalid tile map"},
        {"tile map shorter than the word", WordMove("ab", 7, 7, false, {"abc"}, {1, 2}, 0), "Invalid tile map"},
        {"exchange past the rack", OtherMove(gp::Move::Exchange, "ab", 0, {0, 2}), "Invalid tile map"},
        {"pass anywhere", passFarAway, "passed"},
        {"seven letters with a blank", WordMove("abcdef_", 7, 7, false, {"ab"}, {1, 7}, 0), "passed"},
        {"encoded blank", Encoded(rules, WordMove("a_", 7, 7, true, {"ab"}, {1, 2}, 0)), "passed"},
    };
    // The case name is streamed so that a failure shows which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, ConvertFailure(rules, c.move)) << c.name;

    try {
        GValidator::Convert(rules, OtherMove(gp::Move::Pass, "abcdefgh"));
    } catch (const mn::mexception& e) {
        // where() names the function that threw.
        EXPECT_EQ("GValidator::Convert", S(e.where()));
    }
}

TEST(GValidatorConvert, GameStopsAtTheFirstBadMove)
{
    const wg::Rules rules = PolishRules();
    gp::Game game;
    game.moves.resize(2);
    game.moves[0] = OtherMove(gp::Move::Pass, "abc");
    game.moves[1] = OtherMove(gp::Move::Pass, "abcdefgh");
    // Move 0 passes, so the throw can only come from the eight-letter rack of move 1.
    EXPECT_THROW(GValidator::ConvertGame(rules, game), mn::mexception);
    game.moves[1] = WordMove("ab", 7, 7, false, {"ab"}, {1, 2}, 0);
    EXPECT_TRUE(GValidator::ConvertGame(rules, game));
}

TEST(GValidatorCodes, EncodeAndDecodeConvertInPlace)
{
    const wg::Rules rules = PolishRules();
    gp::Move move = WordMove("a_" + kZZ, 7, 7, false, {"a" + kZZ, "ba"}, {1, 3}, 0);
    GValidator::EncodeMove(rules.Language, move);
    EXPECT_TRUE(move.encoded);
    EXPECT_EQ(Codes({A, kBlank, ZZ}), S(move.rack));
    EXPECT_EQ(Codes({A, ZZ}), S(move.words[0]));
    EXPECT_EQ(Codes({B, A}), S(move.words[1]));

    // A second EncodeMove on an encoded move must change nothing.
    const gp::Move once = move;
    GValidator::EncodeMove(rules.Language, move);
    lxtest::ExpectSameMove(once, move, 0);

    GValidator::DecodeMove(rules.Language, move);
    EXPECT_FALSE(move.encoded);
    EXPECT_EQ("a_" + kZZ, S(move.rack));
    EXPECT_EQ("a" + kZZ, S(move.words[0]));
    const gp::Move decoded = move;
    // DecodeMove is likewise a no-op on a move already in character form.
    GValidator::DecodeMove(rules.Language, move);
    lxtest::ExpectSameMove(decoded, move, 0);

    // A code with bit 7 shows as the blank.
    gp::Move marked = once;
    // Any code with bit 7 set decodes as '_', whatever letter it carries.
    marked.rack[0] = static_cast<char>(sc::MarkBlank(A));
    GValidator::DecodeMove(rules.Language, marked);
    EXPECT_EQ("__" + kZZ, S(marked.rack));
}

// --- Letters, racks and replay --------------------------------------------

TEST(GValidatorLetters, PlacedLettersAndRackLeave)
{
    const wg::Rules rules = PolishRules();
    // Vertical from (6, 8): the blank in slot 1 plays ł, o is taken from the board (entry 0), and
    // k comes from slot 2.
    const gp::Move word = Encoded(rules, WordMove("_kdeizw", 6, 8, true, {kLL + "ok"}, {1, 0, 2}, 0));
    // With true the rack tiles come back as held, blank code included; with false they come back
    // as played, the blank as its marked letter.
    EXPECT_EQ(Codes({kBlank, K}), S(GValidator::PlacedLetters(word, true)));
    EXPECT_EQ(Codes({sc::MarkBlank(LL), K}), S(GValidator::PlacedLetters(word, false)));

    // Exchange entries are zero-based, so {3, 0} gives z then d, in map order.
    const gp::Move exchange = Encoded(rules, OtherMove(gp::Move::Exchange, "deizwst", 0, {3, 0}));
    EXPECT_EQ(Codes({Z, D}), S(GValidator::PlacedLetters(exchange, false)));
    EXPECT_EQ("", S(GValidator::PlacedLetters(OtherMove(gp::Move::Pass, "abc"), false)));

    // Filled with 9 so that any slot RackLeave fails to write would show.
    mn::array<unsigned char> slots(7, 9);
    // Used slots become 0 and unused slots keep their rack codes.
    GValidator::RackLeave(word, slots);
    EXPECT_EQ(Codes({0, 0, D, E, I, Z, W}), std::string(slots.begin(), slots.end()));
    GValidator::RackLeave(exchange, slots);
    EXPECT_EQ(Codes({0, E, I, 0, W, S_, T}), std::string(slots.begin(), slots.end()));
    GValidator::RackLeave(Encoded(rules, OtherMove(gp::Move::Pass, "ab")), slots);
    // A pass keeps its whole rack, and the slots past its two letters are zeroed.
    EXPECT_EQ(Codes({A, B, 0, 0, 0, 0, 0}), std::string(slots.begin(), slots.end()));
}

TEST(GValidatorLetters, PlaceLettersSkipsOccupiedSquaresAndStopsAtTheEdge)
{
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][8] = O;
    // Letters go one per free square along the direction; the occupied (7, 8) is stepped over and
    // keeps its O.
    GValidator::PlaceLetters(board, M(Codes({A, B, C})), Square(7, 7), Square(0, 1));
    EXPECT_EQ(A, board[7][7]);
    EXPECT_EQ(O, board[7][8]);
    EXPECT_EQ(B, board[7][9]);
    EXPECT_EQ(C, board[7][10]);

    // From (13, 0) downwards only rows 13 and 14 exist, so C is dropped at the edge without an
    // error.
    GValidator::PlaceLetters(board, M(Codes({A, B, C})), Square(13, 0), Square(1, 0));
    EXPECT_EQ(A, board[13][0]);
    EXPECT_EQ(B, board[14][0]);

    // An empty string places nothing, even from a square off the board; one letter starting at row
    // 15 throws badargs_ex instead.
    GValidator::PlaceLetters(board, mn::mstring(), Square(20, 20), Square(1, 0));
    EXPECT_THROW(GValidator::PlaceLetters(board, M(Codes({A})), Square(15, 0), Square(1, 0)), mn::badargs_ex);
}

// Five moves by two players, from which the replay test below expects one position before each
// move plus the final one.
const std::string kReplayRecord =
    "#1 anna : 0\n#2 jan : 0\n"
    "1. kotaleb: h8- kot +10\n"
    "_kdeizw: i7+ [\xC5\x82]ok +5\n"
    "2. aeblnrs: P\n"
    "deizwst: dz -> __\n"
    "3. abenrsy: h6+ rak/a\xC5\x82 +4\n";

TEST(GValidatorReplay, ShortGamePositionByPosition)
{
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseText(M(kReplayRecord), game);
    GValidator::EncodeMoves(rules.Language, game);
    EXPECT_TRUE(GValidator::ConvertGame(rules, game));

    mn::array<wg::Status> positions;
    // Replay yields one position per move plus the final position, so five moves give 6.
    GValidator::Replay(rules, game, positions);
    ASSERT_EQ(6u, positions.size());

    Board expected = EmptyBoard(rules);
    // Each step pairs the rack expected in that position with the tiles laid since the previous
    // position; moves that lay no tiles add nothing.
    const std::vector<std::pair<std::string, std::vector<std::pair<Square, unsigned char> > > > steps = {
        {Codes({K, O, T, A, L, E, B}), {}},
        {Codes({kBlank, K, D, E, I, Z, W}), {{Square(7, 7), K}, {Square(7, 8), O}, {Square(7, 9), T}}},
        {Codes({A, E, B, L, N, R, S_}), {{Square(6, 8), sc::MarkBlank(LL)}, {Square(8, 8), K}}},
        {Codes({D, E, I, Z, W, S_, T}), {}},
        {Codes({A, B, E, N, R, S_, Y}), {}},
        // The final rack is jan's leave after his exchange of d and z.
        {Codes({0, E, I, 0, W, S_, T}), {{Square(5, 7), R}, {Square(6, 7), A}}},
    };
    for (unsigned i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        for (const auto& laid : steps[i].second)
            expected[laid.first.row][laid.first.col] = laid.second;
        const wg::Status& position = positions[i];
        ASSERT_EQ(expected.rows(), position.board.rows());
        ASSERT_EQ(expected.cols(), position.board.cols());
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + expected.size(), position.board.begin()));
        // Racks are always seven slots wide here.
        ASSERT_EQ(7u, position.rack.size());
        EXPECT_EQ(steps[i].first, std::string(position.rack.begin(), position.rack.end()));
    }
}

TEST(GValidatorReplay, FewerMovesThanPlayersEndWithAnEmptyRack)
{
    const wg::Rules rules = PolishRules();
    gp::GParser parser(&rules);
    gp::Game game;
    parser.ParseText(M("#1 anna : 0\n#2 jan : 0\n1. kotaleb: h8- kot +10\n"), game);
    GValidator::EncodeMoves(rules.Language, game);
    mn::array<wg::Status> positions;
    GValidator::Replay(rules, game, positions);
    ASSERT_EQ(2u, positions.size());
    // Only one move was recorded, so the final rack has nothing to show and is all zeros.
    EXPECT_EQ(std::string(7, '\0'), std::string(positions[1].rack.begin(), positions[1].rack.end()));
    EXPECT_EQ(K, positions[1].board[7][7]);
}

TEST(GValidatorReplay, RackLongerThanTheRulesIsRefused)
{
    wg::Rules rules = PolishRules();
    gp::Game game;
    game.players.resize(1);
    game.moves.resize(1);
    game.moves[0] = Encoded(rules, OtherMove(gp::Move::Pass, "abcdefga"));
    mn::array<wg::Status> positions;
    try {
        GValidator::Replay(rules, game, positions);
        FAIL() << "no failure";
    } catch (const mn::mexception& e) {
        // The eight-letter rack is refused by Replay itself; this game never went through
        // ConvertGame.
        EXPECT_EQ("Invalid rules", S(e.msg()));
    }
}

// --- Moves laid by clicks ---------------------------------------------------

gp::Move Clicked(std::initializer_list<int> rack, std::initializer_list<int> positions, Square start, Square vector)
{
    // Builds an unencoded, unscored word move from raw codes, the clicked rack slots, the first
    // clicked square and the vector from it to the last one.
    gp::Move move;
    move.kind = gp::Move::Word;
    for (int c : rack)
        move.rack += static_cast<char>(c);
    move.tilemap = Bytes(positions);
    move.start = mn::coord<unsigned char>(start);
    move.direction = mn::coord<signed char>(vector);
    return move;
}

TEST(GValidatorComplete, TilesAcrossABoardLetterMakeOneWord)
{
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][8] = O;
    for (const auto& ends : {std::make_pair(Square(7, 7), Square(0, 2)), std::make_pair(Square(7, 9), Square(0, -2))}) {
        gp::Move move = Clicked({A, T, K}, {2, 1}, ends.first, ends.second);
        // CompleteMove encodes the move and fills in its direction, tile map, words and points.
        ASSERT_TRUE(GValidator::CompleteMove(rules, board, move));
        EXPECT_TRUE(move.encoded);
        EXPECT_EQ(7, move.start.row);
        EXPECT_EQ(7, move.start.col);
        EXPECT_EQ(0, move.direction.row);
        EXPECT_EQ(1, move.direction.col);
        // Whichever end the clicks start from, the move is turned to run rightwards from (7, 7);
        // its tile map holds k from slot 3, the board's o as 0 and t from slot 2.
        EXPECT_EQ(std::string("\x03\x00\x02", 3), std::string(move.tilemap.begin(), move.tilemap.end()));
        ASSERT_EQ(1u, move.words.size());
        EXPECT_EQ(Codes({K, O, T}), S(move.words[0]));
        EXPECT_EQ((2 + 1 + 2) * 2, move.points);  // k on the word x2 start square
    }
}

TEST(GValidatorComplete, RefusesGapsLoneTilesAndTilesOffTheLine)
{
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    gp::Move lone = Clicked({A}, {0}, Square(7, 7), Square(0, 0));
    // A single tile on an empty board forms no word.
    EXPECT_FALSE(GValidator::CompleteMove(rules, board, lone));
    gp::Move gap = Clicked({K, T}, {0, 1}, Square(7, 7), Square(0, 2));
    // Two tiles two squares apart leave (7, 8) empty between them.
    EXPECT_FALSE(GValidator::CompleteMove(rules, board, gap));
    gp::Move bent = Clicked({K, T}, {0, 1}, Square(7, 7), Square(1, 2));
    // A vector of (1, 2) does not run along a row or a column.
    EXPECT_FALSE(GValidator::CompleteMove(rules, board, bent));
    board[7][8] = O;
    gp::Move wideGap = Clicked({K, T}, {0, 1}, Square(7, 6), Square(0, 3));
    // The tiles on (7, 6) and (7, 9) enclose the board's o on (7, 8), but (7, 7) stays empty.
    EXPECT_FALSE(GValidator::CompleteMove(rules, board, wideGap));
}

TEST(GValidatorComplete, OneTileTakesTheDirectionOfItsNeighbour)
{
    const wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][7] = K;

    gp::Move below = Clicked({O}, {0}, Square(8, 7), Square(0, 0));
    // One tile takes its direction from the board letter it joins: below k the move starts at (7,
    // 7) going down and scores 2 + 1.
    ASSERT_TRUE(GValidator::CompleteMove(rules, board, below));
    EXPECT_EQ(7, below.start.row);
    EXPECT_EQ(1, below.direction.row);
    EXPECT_EQ(Codes({K, O}), S(below.words[0]));
    EXPECT_EQ(std::string("\x00\x01", 2), std::string(below.tilemap.begin(), below.tilemap.end()));
    EXPECT_EQ(3, below.points);

    gp::Move beside = Clicked({O}, {0}, Square(7, 8), Square(0, 0));
    ASSERT_TRUE(GValidator::CompleteMove(rules, board, beside));
    EXPECT_EQ(0, beside.direction.row);
    EXPECT_EQ(1, beside.direction.col);
    EXPECT_EQ(Codes({K, O}), S(beside.words[0]));
}

TEST(GValidatorComplete, ConnectionFollowsTheRules)
{
    wg::Rules rules = PolishRules();
    Board board = EmptyBoard(rules);
    board[7][7] = K;
    gp::Move far = Clicked({A, sc::MarkBlank(B)}, {0, 1}, Square(2, 2), Square(0, 1));
    // The tiles on row 2 touch nothing on the board, so they are refused while WordConnection
    // holds.
    EXPECT_FALSE(GValidator::CompleteMove(rules, board, far));

    rules.WordConnection = false;
    far = Clicked({A, sc::MarkBlank(B)}, {0, 1}, Square(2, 2), Square(0, 1));
    ASSERT_TRUE(GValidator::CompleteMove(rules, board, far));
    // The word keeps the plain code B even though the tile was a marked blank.
    EXPECT_EQ(Codes({A, B}), S(far.words[0]));
    EXPECT_EQ(2 * 1 + 0, far.points);  // a on (2, 2) word x2; the blank b counts 0

    gp::Move pass = OtherMove(gp::Move::Pass, "ab");
    EXPECT_TRUE(GValidator::CompleteMove(rules, board, pass));
    // A pass is accepted but stays in character form.
    EXPECT_FALSE(pass.encoded);
}

// --- Oracle over random games ------------------------------------------------

// Scores a placement the plain way: lay the tiles, find every line of two
// or more letters through a new tile, and add each up with the bonuses of
// its new squares.
int ReferenceScore(const wg::Rules& rules, const Board& before, const gp::Move& move)
{
    // Tiles are laid on a copy so that the caller's position before the move stays untouched.
    Board after = before;
    std::set<std::pair<int, int> > fresh;
    Square sq = move.GetStart();
    for (unsigned i = 0; i < move.tilemap.size(); ++i) {
        if (move.tilemap[i] != 0) {
            // Word tile maps are one-based; a blank is laid as the letter at the same place in the
            // main word, with bit 7 set.
            const unsigned char tile = static_cast<unsigned char>(move.rack[move.tilemap[i] - 1]);
            after[sq.row][sq.col] = tile == kBlank ? sc::MarkBlank(static_cast<unsigned char>(move.words[0][i])) : tile;
            fresh.insert({sq.row, sq.col});
        }
        // The square advances on every entry, including board letters, so it always matches index
        // i of the word.
        sq = Square(sq.row + move.direction.row, sq.col + move.direction.col);
    }
    const auto occupied = [&](int r, int c) {
        return r >= 0 && c >= 0 && r < rules.Height && c < rules.Width && after[r][c] != 0;
    };
    // Each word is keyed by its first square and direction, so a word through several new tiles is
    // scored once.
    std::set<std::pair<std::pair<int, int>, std::pair<int, int> > > counted;
    int total = 0;
    for (const auto& f : fresh) {
        for (const Square& d : rules.Directions) {
            int r = f.first, c = f.second;
            // Walk back to the first letter of the line through this new tile.
            while (occupied(r - d.row, c - d.col)) {
                r -= d.row;
                c -= d.col;
            }
            // Lines of one letter and words already scored are skipped.
            if (!occupied(r + d.row, c + d.col) || !counted.insert({{r, c}, {d.row, d.col}}).second)
                continue;
            int sum = 0, factor = 1;
            for (; occupied(r, c); r += d.row, c += d.col) {
                int v = rules.TileValue(after[r][c]);
                // Only squares covered by this move apply their bonuses; letters already on the
                // board count their plain value.
                if (fresh.count({r, c})) {
                    const wg::Bonus& bonus = rules.Bonuses[r][c];
                    if (bonus.kind == wg::Bonus::LetterMultiplier)
                        v *= bonus.value;
                    if (bonus.kind == wg::Bonus::ValueMatch && v == bonus.value)
                        v *= rules.ValueMultiplier;
                    if (bonus.kind == wg::Bonus::WordMultiplier)
                        factor *= bonus.value;
                }
                sum += v;
            }
            total += sum * factor;
        }
    }
    // The all-tiles bonus applies when the number of new tiles equals the rack size.
    if (static_cast<int>(fresh.size()) == rules.RackSize)
        total += rules.AllTilesBonus;
    return total;
}

TEST(GValidatorOracle, RandomGamesReplayAndScoreAsThePlainScorer)
{
    for (int variant : {0, 1}) {
        const wg::Rules rules = PolishRules(variant);
        // Each variant uses a fixed seed, so failures can be reproduced.
        lxtest::RandomGame maker(rules, 11u + static_cast<unsigned>(variant));
        int words = 0;
        // Generation stops at the first failure to avoid a flood of repeats.
        for (int n = 0; n < 25 && !HasFailure(); ++n) {
            const gp::Game game = maker.Make(60);
            ASSERT_TRUE(GValidator::ConvertGame(rules, game));
            mn::array<wg::Status> positions;
            GValidator::Replay(rules, game, positions);
            const Board& last = positions[positions.size() - 1].board;
            // The final replayed board must match the board the generator built.
            ASSERT_TRUE(std::equal(last.begin(), last.begin() + last.size(), maker.Board().begin()));
            for (int i = 0; i < game.MoveCount(); ++i) {
                gp::Move move = game.GetMove(i);
                if (move.kind != gp::Move::Word)
                    continue;
                ++words;
                // positions[i] is the board before move i, the one the move was scored on.
                const Board& board = positions[i].board;
                EXPECT_EQ(ReferenceScore(rules, board, move), move.points) << "game " << n << " move " << i;
                const int recorded = move.points;
                // Rescoring must report the move as connected and give the recorded points again.
                EXPECT_TRUE(GValidator::Score(rules, board, move));
                EXPECT_EQ(recorded, move.points);
            }
        }
        // Requires enough word moves that the comparison covers many placements.
        EXPECT_GT(words, 500);
    }
}

}  // namespace
