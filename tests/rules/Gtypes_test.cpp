/*
 * Checks the move and game records: what a default move holds, how a move's start, direction and
 * main word length give its last square, and how blanks are recognised in character form and in
 * code form. It also checks how blank tiles are counted for each kind of move, and that copying a
 * game copies its players and moves. OneWordMove builds the word moves the tests share, leaving
 * start and direction at their defaults.
 */
#include <gtest/gtest.h>

#include "rules/Gtypes.h"

namespace {

// Word tile maps are read per letter of the main word: entry i is the one-based rack slot that
// supplied letter i, and 0 means the letter was already on the board.
gp::Move OneWordMove(const char* rack, const char* word, std::initializer_list<unsigned char> tilemap)
{
    gp::Move move;
    move.kind = gp::Move::Word;
    move.rack = rack;
    move.words = mn::array<mn::mstring>(1);
    move.words[0] = word;
    // The array is sized from the list first and then filled by index in list order.
    move.tilemap = mn::array<unsigned char>(static_cast<unsigned>(tilemap.size()));
    unsigned i = 0;
    for (unsigned char k : tilemap)
        move.tilemap[i++] = k;
    return move;
}

TEST(MoveTest, DefaultMoveIsAnEmptyInvalidMove)
{
    gp::Move move;
    EXPECT_EQ(move.Type(), gp::Move::Invalid);
    EXPECT_EQ(move.round, 0);
    EXPECT_EQ(move.Score(), 0);
    EXPECT_TRUE(move.rack.empty());
    EXPECT_TRUE(move.tilemap.empty());
    EXPECT_TRUE(move.words.empty());
    EXPECT_EQ(move.start.row, 0);
    EXPECT_EQ(move.start.col, 0);
    EXPECT_EQ(move.direction.row, 0);
    EXPECT_EQ(move.direction.col, 0);
    EXPECT_FALSE(move.IsEncoded());
    EXPECT_FALSE(move.reserved);
    EXPECT_EQ(move.MainWordLength(), 0);
    // With no word and a zero direction, the end square falls on the start square.
    EXPECT_EQ(move.GetEnd(), mn::coord<int>(0, 0));
}

TEST(MoveTest, StartAndEndOfTheMainWord)
{
    gp::Move move = OneWordMove("abcde", "abcde", {1, 2, 3, 4, 5});
    move.start = mn::coord<unsigned char>(7, 3);
    move.direction = mn::coord<signed char>(0, 1);
    // End is start plus (length - 1) steps: (7, 3) + 4 x (0, 1) = (7, 7).
    EXPECT_EQ(move.MainWordLength(), 5);
    EXPECT_EQ(move.GetStart(), mn::coord<int>(7, 3));
    EXPECT_EQ(move.GetEnd(), mn::coord<int>(7, 7));

    move.start = mn::coord<unsigned char>(200, 14);
    move.direction = mn::coord<signed char>(1, 0);
    EXPECT_EQ(move.GetStart(), mn::coord<int>(200, 14));
    // Going down from (200, 14) gives (200 + 4, 14) = (204, 14), returned as int coordinates.
    EXPECT_EQ(move.GetEnd(), mn::coord<int>(204, 14));
}

TEST(MoveTest, BlanksInCharacterAndCodeForm)
{
    gp::Move move;
    EXPECT_TRUE(move.IsBlank('_'));
    EXPECT_FALSE(move.IsBlank(128));
    EXPECT_FALSE(move.IsBlank('a'));
    EXPECT_EQ(move.BlankLetter('b'), 'b');

    // Once encoded, '_' is an ordinary character; only code 128 is the blank, and BlankLetter sets
    // bit 7, so 3 becomes 0x83.
    move.encoded = true;
    EXPECT_FALSE(move.IsBlank('_'));
    EXPECT_TRUE(move.IsBlank(128));
    EXPECT_FALSE(move.IsBlank(3));
    EXPECT_EQ(move.BlankLetter(3), 0x83);
}

TEST(MoveTest, CountBlankTiles)
{
    // k was on the board, a laid from slot 0, the blank in slot 2 laid as b.
    gp::Move word = OneWordMove("ab_", "kab", {0, 1, 3});
    // Only entry 3 reaches a blank: slot 2 holds '_'.
    EXPECT_EQ(gm::CountBlankTiles(word), 1);

    gp::Move exchange;
    exchange.kind = gp::Move::Exchange;
    exchange.rack = "aab";
    exchange.tilemap = mn::array<unsigned char>(2);
    exchange.tilemap[0] = 0;
    exchange.tilemap[1] = 2;
    // Exchange tile maps are zero-based slot indexes: here slots 0 and 2 hold "a" and "b", and
    // with "_a_" both hold blanks.
    EXPECT_EQ(gm::CountBlankTiles(exchange), 0);
    exchange.rack = "_a_";
    EXPECT_EQ(gm::CountBlankTiles(exchange), 2);

    gp::Move encoded = OneWordMove("", "xy", {1, 2});
    encoded.rack += static_cast<char>(128);
    encoded.rack += static_cast<char>(4);
    encoded.encoded = true;
    // In code form slot 0 holds the blank code 128, and slot 1 holds an ordinary code.
    EXPECT_EQ(gm::CountBlankTiles(encoded), 1);

    gp::Move pass = word;
    pass.kind = gp::Move::Pass;
    // A pass counts no blanks even though its tile map still points at one.
    EXPECT_EQ(gm::CountBlankTiles(pass), 0);

    // A tile map pointing past the rack (a record that does not add up)
    // counts nothing there and reads nothing outside the rack.
    gp::Move broken = OneWordMove("_", "ab", {1, 9});
    // Entry 1 reaches the blank in slot 0, and entry 9 lies past the one-slot rack.
    EXPECT_EQ(gm::CountBlankTiles(broken), 1);
}

TEST(GameTest, PlayersAndMovesAreDeepCopies)
{
    gp::Game game;
    game.players = mn::array<gp::Player>(2);
    game.players[0] = gp::Player("ala", 300);
    game.players[1] = gp::Player("ola", 250);
    game.moves = mn::array<gp::Move>(3);
    game.moves[2] = OneWordMove("abc", "abc", {1, 2, 3});
    EXPECT_EQ(game.PlayerCount(), 2);
    EXPECT_EQ(game.MoveCount(), 3);

    // The copy is changed after construction, and the original must keep every earlier value.
    gp::Game copy(game);
    copy.GetPlayer(0).name = "ewa";
    copy.GetMove(2).words[0] = "xyz";
    EXPECT_EQ(game.GetPlayer(0).name, "ala");
    EXPECT_EQ(game.GetPlayer(1).number, 250);
    EXPECT_EQ(game.GetMove(2).words[0], "abc");
    EXPECT_EQ(copy.GetMove(2).Type(), gp::Move::Word);
}

}  // namespace
