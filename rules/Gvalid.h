#pragma once
// GValidator: the rule keeper for game records. It checks a record's moves
// against the rules, converts racks and words between characters and letter
// codes, scores a word move on a board (the one scoring rule for record
// moves), finds the cross words a placement forms, replays a game into the
// position before every move, and completes a move laid by clicking tiles.
//
// It holds no state and no scratch: every operation is static and works only
// on what it is given, so any thread may call it on data no other thread
// changes. Scoring, cross words, replay and completion want moves in code
// form (Move::encoded); the checks take either form.
//
// Boards are Height x Width letter codes (0 empty, bit 7 for a blank playing
// the letter), indexed board[row][col].

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Mstring.h"
#include "rules/Emove.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

class GValidator {
public:
    typedef mn::array2<unsigned char> Board;

    // Checks one move: the rack fits the rules' rack and alphabet, and a word
    // move lies on the board in one of the rules' directions with words in the
    // alphabet and a tile map that fits its rack. Returns true or throws
    // mn::mexception ("Invalid rack size", "Invalid letter", "Word outside
    // the board", "Invalid direction", "Invalid tile map").
    static bool Convert(const wg::Rules& rules, const gp::Move& move);
    // Convert on every move in order; the first failure leaves.
    static bool ConvertGame(const wg::Rules& rules, const gp::Game& game);

    // Character form to code form in place ("_" becomes 128); a move already
    // encoded is left alone.
    static void EncodeMove(const sc::Language& lang, gp::Move& move);
    // Code form to character form in place (any code with bit 7 becomes "_");
    // a move not encoded is left alone.
    static void DecodeMove(const sc::Language& lang, gp::Move& move);
    static void EncodeMoves(const sc::Language& lang, gp::Game& game);
    static void DecodeMoves(const sc::Language& lang, gp::Game& game);

    // The letters a move puts down, in order: for a word move the rack letters
    // its tile map names (a blank as the letter it plays unless raw is set),
    // for an exchange the exchanged rack letters; empty for other kinds.
    static mn::mstring PlacedLetters(const gp::Move& move, bool raw);
    // Writes letters in order into the empty squares of the line from start in
    // direction, skipping occupied squares, until the letters or the line end.
    static void PlaceLetters(Board& board, const mn::mstring& letters, mn::coord<int> start,
                             mn::coord<int> direction);

    // Sets the points of a word move laid on board (the position before it)
    // and returns whether the move connects to the board: it uses a board
    // letter, forms a cross word or covers a start square.
    static bool Score(const wg::Rules& rules, const Board& board, gp::Move& move);
    // Sets a word move's words to its main word followed by every cross word
    // it forms, square by square along the main word, directions in the
    // rules' order.
    static void CrossWords(const wg::Rules& rules, const Board& board, gp::Move& move);

    // out gets MoveCount() + 1 positions: position i is the board before move
    // i with the rack of move i; the last is the final board with the rack
    // the next player kept after his last move. Throws "Invalid rules" when a
    // rack does not fit the rules.
    static void Replay(const wg::Rules& rules, const gp::Game& game, mn::array<wg::Status>& out);
    // slots := the move's rack letters (first slots, the rest 0) without the
    // tiles the move laid or exchanged.
    static void RackLeave(const gp::Move& move, mn::array<unsigned char>& slots);

    // Completes a word move laid by clicks. The caller gives the rack (codes,
    // a blank carrying its letter with bit 7), the rack positions of the laid
    // tiles in line order as the tile map, one end tile as start and the
    // vector to the other end tile as direction ((0, 0) for one tile). On
    // success the move has its direction, extended start, tile map, main
    // word, points and cross words; false when the tiles do not make a
    // placement the rules allow (the move may already be changed).
    static bool CompleteMove(const wg::Rules& rules, const Board& board, gp::Move& move);

    // The record move of a move found by the engine, on the position before
    // it: rack in tile codes (a blank is 128), points, start, direction, tile
    // map and the main word alone. "Invalid exchanged tiles" when the rack
    // lacks a tile of the move.
    static void FromEngineMove(const wg::Status& pos, const wg::EMove& move, gp::Move& out);
};
