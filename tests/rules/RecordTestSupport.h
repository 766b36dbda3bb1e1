/*
 * Supplies fixtures and field-by-field checks for the record reader and validator tests. Tests
 * build expected moves from brace lists through Bytes, Words and the two move builders, then
 * number them into rounds with WithMoves. ExpectSameGame then compares the result with what the
 * code under test produced, delegating each move to ExpectSameMove. Every check reports under
 * gtest, so a failure names the field and the index of the move, tile-map entry or word that
 * differs.
 */
#pragma once
// Shared helpers of the record reader and validator tests: the built-in
// Scrabble rules with the Polish alphabet, move builders and field-by-field
// comparisons of moves and games.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Mstring.h"
#include "foundation/MstringText.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"

namespace lxtest {

// Built-in rules 0 (Scrabble board, ScrabblePl tiles) or 1 (Kwadrin) with
// the code page 1250 Polish alphabet.
inline wg::Rules PolishRules(int variant = 0)
{
    // Rules(variant) comes with an empty Language, as the rules tests check, so alphabet 0 is
    // attached afterwards.
    wg::Rules rules(variant);
    rules.Language = sc::Language(0);
    return rules;
}

inline mn::array<unsigned char> Bytes(std::initializer_list<int> values)
{
    // Each int is narrowed to a byte, so values outside 0 to 255 wrap; the tile maps built here
    // hold small rack positions.
    mn::array<unsigned char> out(static_cast<unsigned>(values.size()));
    unsigned i = 0;
    for (int v : values)
        out[i++] = static_cast<unsigned char>(v);
    return out;
}

inline mn::array<mn::mstring> Words(std::initializer_list<std::string> words)
{
    mn::array<mn::mstring> out(static_cast<unsigned>(words.size()));
    unsigned i = 0;
    for (const std::string& w : words)
        out[i++] = M(w);
    return out;
}

// direction is the unit step (1,0) when down, else (0,1); row and col are narrowed to byte
// coordinates.
inline gp::Move WordMove(const std::string& rack, int row, int col, bool down, std::initializer_list<std::string> words,
                         std::initializer_list<int> tilemap, int points)
{
    gp::Move move;
    move.kind = gp::Move::Word;
    move.rack = M(rack);
    move.start = mn::coord<unsigned char>(static_cast<unsigned char>(row), static_cast<unsigned char>(col));
    move.direction = down ? mn::coord<signed char>(1, 0) : mn::coord<signed char>(0, 1);
    move.words = Words(words);
    move.tilemap = Bytes(tilemap);
    move.points = points;
    return move;
}

// For any kind but a word: start, direction and words stay unset, and ExpectSameMove then compares
// only kind, points, rack, the encoded flag, tile map and words.
inline gp::Move OtherMove(unsigned char kind, const std::string& rack, int points = 0,
                          std::initializer_list<int> tilemap = {})
{
    gp::Move move;
    move.kind = kind;
    move.rack = M(rack);
    move.points = points;
    move.tilemap = Bytes(tilemap);
    return move;
}

// game with the moves, numbered into rounds by its player count.
inline gp::Game WithMoves(gp::Game game, std::vector<gp::Move> moves)
{
    game.moves.resize(static_cast<unsigned>(moves.size()));
    for (unsigned i = 0; i < moves.size(); ++i) {
        // Round is the integer quotient plus one: with two players, moves 0 and 1 are round 1 and
        // moves 2 and 3 are round 2. moves is taken by value, so the caller's vector keeps its own
        // rounds.
        moves[i].round = static_cast<int>(i) / game.PlayerCount() + 1;
        game.moves[i] = moves[i];
    }
    return game;
}

inline void ExpectSameMove(const gp::Move& expected, const gp::Move& actual, int index)
{
    // SCOPED_TRACE tags every failure below with the move index; each size ASSERT returns from
    // this function before a loop could index past the shorter array.
    SCOPED_TRACE("move " + std::to_string(index));
    EXPECT_EQ(expected.kind, actual.kind);
    EXPECT_EQ(expected.points, actual.points);
    EXPECT_EQ(S(expected.rack), S(actual.rack));
    EXPECT_EQ(expected.encoded, actual.encoded);
    ASSERT_EQ(expected.tilemap.size(), actual.tilemap.size());
    for (unsigned i = 0; i < expected.tilemap.size(); ++i)
        EXPECT_EQ(expected.tilemap[i], actual.tilemap[i]) << "tile map entry " << i;
    ASSERT_EQ(expected.words.size(), actual.words.size());
    for (unsigned i = 0; i < expected.words.size(); ++i)
        EXPECT_EQ(S(expected.words[i]), S(actual.words[i])) << "word " << i;
    // Start and direction are compared only for word moves, the only ones the builders give them.
    if (expected.kind == gp::Move::Word) {
        EXPECT_EQ(expected.start.row, actual.start.row);
        EXPECT_EQ(expected.start.col, actual.start.col);
        EXPECT_EQ(expected.direction.row, actual.direction.row);
        EXPECT_EQ(expected.direction.col, actual.direction.col);
    }
}

// Rounds are compared too: the reader numbers them by the player count.
inline void ExpectSameGame(const gp::Game& expected, const gp::Game& actual)
{
    // Player counts must match before GetPlayer is called on both sides with the same index.
    ASSERT_EQ(expected.PlayerCount(), actual.PlayerCount());
    for (int i = 0; i < expected.PlayerCount(); ++i) {
        EXPECT_EQ(S(expected.GetPlayer(i).name), S(actual.GetPlayer(i).name));
        EXPECT_EQ(expected.GetPlayer(i).number, actual.GetPlayer(i).number);
    }
    ASSERT_EQ(expected.MoveCount(), actual.MoveCount());
    for (int i = 0; i < expected.MoveCount(); ++i) {
        ExpectSameMove(expected.GetMove(i), actual.GetMove(i), i);
        // ExpectSameMove leaves round out, so it is compared here for each move.
        EXPECT_EQ(expected.GetMove(i).round, actual.GetMove(i).round) << "move " << i;
    }
}

}  // namespace lxtest
