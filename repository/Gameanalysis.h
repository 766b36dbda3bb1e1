#pragma once
// The analysis of one stored game for one of its players: the move helpers,
// how the game ended, the engine's best score at each of his word moves, and
// the report that puts it all together.
//
// Stored games come from outside (the game server, a damaged file), so the
// report is computed only for a game that CheckAnalysable accepts: anything
// else is refused with an mn::mexception before it reaches the replay or the
// engine.

#include <cstdint>

#include "dictionary/Dict.h"
#include "foundation/Array.h"
#include "repository/Gamereport.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"

namespace gm {

// Tiles a move took from the rack: the laid tiles of a word move, the
// exchanged tiles of an exchange, 0 for every other kind.
int CountMoveTiles(const gp::Move& move);
// Blanks among the move's rack letters.
int CountRackBlanks(const gp::Move& move);
// The greatest length among the move's words, 0 when it has none.
int LongestWordLength(const gp::Move& move);
// Whether the dictionary holds every word of the move (code form).
bool AllWordsKnown(const sc::Dictionary& dict, const gp::Move& move);

// How the game ended (EndKind), given the number of the player's word moves
// that formed unknown words.
uint8_t GameEndKind(const gp::Game& game, int invalidWordMoves);

// Refuses, with an mn::mexception naming the fault, a game the report cannot
// be computed for: no players ("No players"), a seat outside them ("Invalid
// player index"), no moves ("No moves"), a move kind beyond the closing rack
// points ("Invalid move kind"), moves still in character form ("Moves not
// encoded"), and any move that does not fit the rules (GValidator::Convert).
void CheckAnalysable(const wg::Rules& rules, const gp::Game& game, int playerIndex);

// best gets one entry per move, 0 except at the player's word moves: there the
// score of the best move the engine finds in the position before the move,
// negated when a move laying a full rack was among the 100 best. The game
// must have passed CheckAnalysable; engine failures propagate.
void AnalyseMoves(const sc::Dictionary& dict, const wg::Rules& rules, const gp::Game& game, int playerIndex,
                  mn::array<int32_t>& best);

// The report of one player of one game (pid and playerId left 0 for the caller
// to fill). Without the engine every best value is 0. Checks the game first
// (CheckAnalysable); out is written only when the report is complete.
void ComputeReport(const sc::Dictionary& dict, const wg::Rules& rules, const gp::Game& game, int playerIndex,
                   bool useEngine, Report& out);

}  // namespace gm
