#pragma once
// The largest score one move can reach under a set of rules. Rules files
// come from users: tile values, multipliers and bonuses large enough to
// overflow the score sums are refused when the file is read, so that scoring
// itself can stay in plain int arithmetic.

#include <cstdint>

#include "rules/Rules.h"

namespace wg {

// The largest score a move may reach. The move record keeps its score in 32
// bits (EMove), but the engine's candidate list starts each evaluation as the
// move's score in 16 bits (ExtMove::evaluation): every score must fit
// int16_t. The int sums of scoring, the evaluation and a whole game's totals
// then have ample room.
constexpr int64_t MaxMoveScore = 32767;

// An upper bound of the absolute score of any word move that lays at most
// RackSize tiles along one of the rules' directions: the main word, every
// cross word and the all-tiles bonus. Computed in 64 bits, saturating at
// INT64_MAX. Expects a board of Height x Width bonuses and a non-negative
// rack size (what the rules reader has already checked).
int64_t MoveScoreBound(const Rules& rules);

}  // namespace wg
