#pragma once
// Candidate evaluation: a generated move becomes an extended move that also
// knows its leave, the blanks it spends, whether it ends the game, the chance
// that the refilled rack holds a full-rack word, and an evaluation that weighs
// these against the points. Orderings sort extended moves by the evaluation
// or by any shown column.

#include <cstdint>
#include <vector>

#include "dictionary/Setdict.h"
#include "engine/Exchanger.h"
#include "engine/Wgengine.h"
#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "foundation/Random.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

// One evaluated candidate.
//   move       - the generated move; the record stays in the caller's store
//   chance     - percent (0..100) that the leave refilled from the pool holds
//                a word of full rack length; 0 when not computed
//   blanksUsed - blank tiles the move places
//   evaluation - starts as the move's score, then wg::MoveEvaluator's value
//   endBonus   - the caller's end bonus when the move empties the rack while
//                the pool is empty, else 0
//   leave      - letter codes left on the rack: blanks (128) first, then the
//                letters ascending
//   word       - letter codes of the move's main word (bit 7 on letters
//                played by blanks)
struct ExtMove {
    const wg::EMove* move = nullptr;
    uint16_t chance = 0;
    uint16_t blanksUsed = 0;
    int16_t evaluation = 0;
    int16_t endBonus = 0;
    mn::mstring leave;
    mn::mstring word;
};

using ExtMoveLst = std::vector<ExtMove>;

// (a * c + b / 2) / b in 64 bits, division truncating toward zero; 0 when b
// is 0. Rounds a * c / b to the nearest integer, halves up, for a, b >= 0.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

// The order of a list of extended moves. Key 0 is the default order (best
// evaluation first); k = 1..7 sorts by a column, -k by the same column the
// other way. Positive keys sort position, direction, word and leave
// ascending, score, evaluation and chance descending.
class ExtMoveOrder {
public:
    enum ColumnIndex { Position = 0, Direction, Word, Score, Evaluation, Leave, Chance, ColumnCount };

    explicit ExtMoveOrder(int key = 0) : key_(key) {}

    int Key() const { return key_; }
    // abs(key) - 1; -1 for the default order.
    int Column() const { return (key_ < 0 ? -key_ : key_) - 1; }

    bool operator()(const ExtMove& a, const ExtMove& b) const;

private:
    int key_;
};

// True when a comes before b in `order`; the predicate of the list sorts.
bool CompareExtMoves(const ExtMoveOrder& order, const ExtMove& a, const ExtMove& b);

namespace wg {

// The evaluation context of one position.
//   blank cost - entry i: what spending i blanks costs, (2^i - 1) / 2^i of
//                AllTilesBonus rounded; one entry for every count 0..RackSize
//   unseen     - the pool's total when it was set, 0 before
//   halve      - halves the blank cost in mid-game (set when full-rack
//                chances are known: they already reward keeping a blank)
class MoveEvaluator {
public:
    // Racks of unseen tiles above which the game counts as mid-game.
    static constexpr int RacksThreshold = 2;
    // Points per blank left in the pool and tile placed.
    static constexpr int TileFactor = 1;

    explicit MoveEvaluator(const Rules& rules);

    void SetUnseen(const mn::random_bag& pool);
    void SetHalve(bool halve) { halve_ = halve; }
    bool Halve() const { return halve_; }
    int Unseen() const { return unseen_; }
    // The cost of spending `blanks` blanks; counts past the rack size cost
    // as much as a full rack of blanks.
    int BlankCost(int blanks) const;

    // The evaluation of a move whose chance, blanks used, end bonus, leave
    // and score-based evaluation are set.
    int16_t Evaluate(const ExtMove& move) const;

private:
    const Rules* rules_;
    const mn::random_bag* pool_ = nullptr;
    mn::array<int> blankCost_;
    int unseen_ = 0;
    bool halve_ = false;
};

}  // namespace wg

// Appends one extended move per entry of `moves`, in their order, on the
// position `pos` with the unseen tiles `pool` (counted by tile index).
// Full-rack chances come from `sets` when its set length is the rack size
// and the rack is full; `map` is the caller's scratch for them. A seed other
// than 0 seeds the sampled draws (a seeded game replays); 0 seeds them from
// the clock.
void EvaluateCandidates(const wg::MoveLst& moves, const wg::Rules& rules, const wg::Status& pos,
                        const mn::random_bag& pool, int16_t endBonus, const sc::SetDictionary& sets, int samples,
                        ExtMoveLst& out, wg::ExchMap& map, uint32_t seed = 0);
