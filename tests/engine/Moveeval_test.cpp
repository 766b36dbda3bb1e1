/*
 * Checks the move evaluation layer: MulDivRound's rounded scaling, MoveEvaluator's blank cost and
 * its scoring in each stage of the game, the column orderings of ExtMove, and EvaluateCandidates,
 * which turns engine moves into ExtMoves carrying leave, word, blanks used, end bonus, exchange
 * chance and evaluation. Fixtures build every move into one mn::mrepv store owned by the test.
 * CandidatesFixture sets a rack and a pool of all the set's remaining tiles before each call.
 * Expected evaluations are written as sums of their terms, so each term can be traced to one rule
 * of the evaluator.
 */
#include "engine/Moveeval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SetsFixture.h"

namespace {

using evaltest::Codes;
using evaltest::Dictionaries;
using evaltest::MakeMove;
using evaltest::Pool;

// Wraps raw tile codes as an mstring so they compare directly with the leave and word fields of an
// ExtMove.
mn::mstring Str(const std::vector<unsigned char>& codes)
{
    return mn::mstring(reinterpret_cast<const char*>(codes.data()), uint32_t(codes.size()));
}

// The cases expect a * c / b rounded half up, e.g. 37 * 50 / 100 = 18.5 gives 19, and 0 whenever b
// is 0.
TEST(MulDivRound, RoundsHalvesUpInSixtyFourBits)
{
    struct Case {
        int64_t a, b, c, want;
    };
    const Case cases[] = {
        {37, 100, 50, 19},  {1, 2, 1, 1},     {1, 3, 1, 0},     {2, 3, 1, 1},    {0, 0, 7, 0},
        {5, 0, 100, 0},     {1, 2, 50, 25},   {3, 4, 50, 38},   {127, 128, 50, 50},
        // Products past 32 bits.
        {3000000000LL, 3000000000LL, 100, 100}, {4000000000LL, 8000000000LL, 100, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, MulDivRound(c.a, c.b, c.c)) << c.a << " " << c.b << " " << c.c;
}

struct EvalFixture : ::testing::Test {
    wg::Rules rules{0};
    mn::mrepv store;
};

using MoveEvaluatorTest = EvalFixture;

TEST_F(MoveEvaluatorTest, BlankCostCoversEveryBlankCountUpToTheRackSize)
{
    wg::MoveEvaluator ev(rules);
    // These match 50 * (1 - 2^-n) rounded half up: one blank costs 25, two cost 37.5 rounded to
    // 38, seven cost 49.6 rounded to 50.
    const int want[] = {0, 25, 38, 44, 47, 48, 49, 50};
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(want[i], ev.BlankCost(i)) << i;
    // Counts past the rack size stay at the cap of 50.
    EXPECT_EQ(50, ev.BlankCost(12));
}

// Evaluation starts as the move's own score; Evaluate adds its terms to that value, so callers
// must not pre-adjust it.
ExtMove Candidate(const wg::EMove* m, int chance, int blanksUsed, int endBonus, const char* leave)
{
    ExtMove e;
    e.move = m;
    e.evaluation = int16_t(m->Score());
    e.chance = uint16_t(chance);
    e.blanksUsed = uint16_t(blanksUsed);
    e.endBonus = int16_t(endBonus);
    e.leave = leave;
    return e;
}

TEST_F(MoveEvaluatorTest, WorkedExamplesOfTheThreeStagesOfTheGame)
{
    // A four-tile move whose last tile, 0x84, is played by a blank; the seven-tile move below
    // empties the rack.
    const wg::EMove* four = MakeMove(store, 30, 7, 7, 0, 1, {1, 2, 3, 0x84});
    const wg::EMove* seven = MakeMove(store, 40, 7, 7, 0, 1, {1, 2, 3, 4, 5, 6, 7});
    wg::MoveEvaluator ev(rules);

    // Mid-game: more than 2 x 7 unseen tiles, 2 blanks among them.
    std::vector<unsigned char> mid(20, 1);
    mid[0] = mid[1] = 0x80;
    const mn::random_bag midPool = Pool(mid);
    ev.SetUnseen(midPool);
    EXPECT_EQ(20, ev.Unseen());
    // Score 30, minus BlankCost(1) = 25, plus the chance 37 scaled to 50 (18.5 rounded to 19),
    // plus 8, which matches the two unseen blanks times the four tiles played.
    EXPECT_EQ(30 - 25 + 19 + 8, ev.Evaluate(Candidate(four, 37, 1, 0, "ab")));
    ev.SetHalve(true);
    // Halving cuts the blank cost from 25 to 12 (12.5 truncated); the other terms stay.
    EXPECT_EQ(30 - 12 + 19 + 8, ev.Evaluate(Candidate(four, 37, 1, 0, "ab")));
    ev.SetHalve(false);

    // Nothing left to draw: emptying the rack earns twice the end bonus + 5.
    const mn::random_bag empty = Pool({});
    ev.SetUnseen(empty);
    // Twice the end bonus of 12 plus 5 gives 29; with nothing to draw there is no chance term.
    EXPECT_EQ(40 + 29, ev.Evaluate(Candidate(seven, 0, 0, 12, "")));
    // With an empty pool and tiles left on the rack, neither blank cost nor chance applies: just
    // the score.
    EXPECT_EQ(30, ev.Evaluate(Candidate(four, 0, 1, 0, "ab")));

    // 1 to 14 unseen: half the blank cost, the halve flag aside.
    const mn::random_bag endgame = Pool(std::vector<unsigned char>(14, 1));
    ev.SetUnseen(endgame);
    // With 14 unseen tiles the chance and blank terms drop out and the blank cost is halved
    // whether or not the halve flag is set.
    EXPECT_EQ(30 - 12, ev.Evaluate(Candidate(four, 37, 1, 0, "ab")));
    ev.SetHalve(true);
    EXPECT_EQ(30 - 12, ev.Evaluate(Candidate(four, 37, 1, 0, "ab")));
}

// ---- orderings ----

struct Fields {
    // Defaults shared by both sides of every case, so a case differs from Fields{} in exactly the
    // field it sets.
    int score = 20, row = 5, col = 5, dRow = 0, dCol = 1, evaluation = 20, chance = 10;
    const char* word = "kot";
    const char* leave = "ab";
};

struct OrderFixture : EvalFixture {
    ExtMove Make(const Fields& f)
    {
        ExtMove e;
        // Position, direction and score live in the engine move; word, leave, evaluation and
        // chance in the ExtMove itself.
        e.move = MakeMove(store, f.score, f.row, f.col, f.dRow, f.dCol, {1});
        e.evaluation = int16_t(f.evaluation);
        e.chance = uint16_t(f.chance);
        e.word = f.word;
        e.leave = f.leave;
        return e;
    }
};

using ExtMoveOrderTest = OrderFixture;

TEST_F(ExtMoveOrderTest, EveryColumnSortsInItsDirectionAndNegativeKeysReverseIt)
{
    struct Case {
        int column;  // 1..7
        Fields a, b; // differ in that column only; a sorts first with the positive key
    };
    auto with = [](auto set) {
        Fields f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {1, with([](Fields& f) { f.row = 3; }), Fields{}},
        {1, with([](Fields& f) { f.col = 2; }), Fields{}},
        {1, Fields{}, with([](Fields& f) { f.row = 200; })},  // unsigned bytes
        {2, Fields{}, with([](Fields& f) { f.dRow = 1, f.dCol = 0; })},
        {2, with([](Fields& f) { f.dRow = -1, f.dCol = 0; }), Fields{}},  // signed bytes
        {2, with([](Fields& f) { f.dCol = -1; }), Fields{}},
        {3, with([](Fields& f) { f.word = "abc"; }), with([](Fields& f) { f.word = "abd"; })},
        {3, with([](Fields& f) { f.word = "ab"; }), with([](Fields& f) { f.word = "abc"; })},
        {4, with([](Fields& f) { f.score = 30; }), Fields{}},  // higher first
        {5, with([](Fields& f) { f.evaluation = 25; }), Fields{}},
        {5, Fields{}, with([](Fields& f) { f.evaluation = -3; })},
        {6, with([](Fields& f) { f.leave = "aa"; }), Fields{}},
        {6, with([](Fields& f) { f.leave = ""; }), Fields{}},
        {7, with([](Fields& f) { f.chance = 50; }), Fields{}},
    };
    for (const Case& c : cases) {
        const ExtMove a = Make(c.a), b = Make(c.b);
        // A key of either sign names column |key| - 1; the sign only flips the direction.
        EXPECT_EQ(c.column - 1, ExtMoveOrder(c.column).Column());
        EXPECT_EQ(c.column - 1, ExtMoveOrder(-c.column).Column());
        // Both a-before-b and not b-before-a are checked, so the order is strict and equal keys
        // would fail.
        EXPECT_TRUE(CompareExtMoves(ExtMoveOrder(c.column), a, b)) << "column " << c.column;
        EXPECT_FALSE(CompareExtMoves(ExtMoveOrder(c.column), b, a)) << "column " << c.column;
        EXPECT_FALSE(CompareExtMoves(ExtMoveOrder(-c.column), a, b)) << "column " << c.column;
        EXPECT_TRUE(CompareExtMoves(ExtMoveOrder(-c.column), b, a)) << "column " << c.column;
    }
}

TEST_F(ExtMoveOrderTest, TheDefaultOrderAndTiesOfAColumn)
{
    struct Case {
        Fields a, b;
        bool aFirst, bFirst;
    };
    auto with = [](auto set) {
        Fields f;
        set(f);
        return f;
    };
    // Expected default order: evaluation first (21 beats a score of 90), then score, then
    // direction (across before down), then position, then word.
    const Case cases[] = {
        {with([](Fields& f) { f.evaluation = 21; }), with([](Fields& f) { f.score = 90; }), true, false},
        {with([](Fields& f) { f.score = 21; }), with([](Fields& f) { f.row = 0; }), true, false},
        {Fields{}, with([](Fields& f) { f.dRow = 1, f.dCol = 0, f.row = 0; }), true, false},
        {with([](Fields& f) { f.col = 4; }), with([](Fields& f) { f.word = "a"; }), true, false},
        {with([](Fields& f) { f.word = "kos"; }), Fields{}, true, false},
        // Leave and chance are not part of the default order.
        {with([](Fields& f) { f.leave = "zz"; }), with([](Fields& f) { f.chance = 90; }), false, false},
    };
    for (const Case& c : cases) {
        const ExtMove a = Make(c.a), b = Make(c.b);
        EXPECT_EQ(c.aFirst, CompareExtMoves(ExtMoveOrder(0), a, b));
        EXPECT_EQ(c.bFirst, CompareExtMoves(ExtMoveOrder(0), b, a));
    }

    // Equal scores fall back to the default order, whichever way the key goes.
    const ExtMove better = Make(with([](Fields& f) { f.evaluation = 30; }));
    const ExtMove worse = Make(Fields{});
    // Both keys see equal scores of 20 and fall back to evaluation, so the better move stays first
    // even when the score order is reversed.
    for (int key : {4, -4}) {
        EXPECT_TRUE(CompareExtMoves(ExtMoveOrder(key), better, worse)) << key;
        EXPECT_FALSE(CompareExtMoves(ExtMoveOrder(key), worse, better)) << key;
    }

    std::vector<ExtMove> list;
    for (int score : {12, 40, 7, 40, 25})
        list.push_back(Make(with([score](Fields& f) { f.score = score; })));
    // Duplicate scores of 40 are allowed; only the ends of the sorted list are checked.
    std::sort(list.begin(), list.end(), ExtMoveOrder(4));
    EXPECT_EQ(40, list.front().move->Score());
    EXPECT_EQ(7, list.back().move->Score());
    std::sort(list.begin(), list.end(), ExtMoveOrder(-4));
    EXPECT_EQ(7, list.front().move->Score());
}

// ---- EvaluateCandidates ----

struct CandidatesFixture : EvalFixture {
    // The sets dictionary holds sets of length 7, matching the rack size, which is what lets
    // chances be computed.
    Dictionaries d{{"abakot", "kotabab", "tabakom", "obabkat", "kot", "kota", "batik", "tobik", "kotlina"}, 7};
    wg::Status pos;
    mn::random_bag pool;  // every tile of the set but the rack's

    CandidatesFixture()
    {
        // The language must be set before pos.Init so the board and rack are built for this
        // alphabet.
        rules.Language = d.lang;
        pos.Init(rules);
        SetRack("kot_aab");
        // "o" on the start square, "a" two squares to its right.
        pos.board[7][7] = Codes(d.lang, "o")[0];
        pos.board[7][9] = Codes(d.lang, "a")[0];
    }

    void SetRack(const std::string& text)
    {
        const auto codes = Codes(d.lang, text);
        pos.rack.fill(0);
        std::copy(codes.begin(), codes.end(), pos.rack.begin());
        // The pool is rebuilt from the full tile counts and then loses each rack tile; a blank,
        // code 0x80, is removed from tile index 0.
        pool.Resize(rules.Tiles.size());
        pool.Clear();
        for (uint32_t i = 0; i < rules.Tiles.size(); ++i)
            pool.Add(i, rules.Tiles[i].count);
        for (unsigned char c : codes)
            pool.Remove(c == 0x80 ? 0 : c);
    }
};

using EvaluateCandidatesTest = CandidatesFixture;

TEST_F(EvaluateCandidatesTest, FillsLeaveWordBlanksAndChanceOfEveryMove)
{
    const auto k = Codes(d.lang, "k"), t = Codes(d.lang, "t"), tBlank = Codes(d.lang, "T");
    wg::MoveLst moves;
    // k on (7,6), t played by the blank on (7,8): the word runs through o and a.
    moves.push_back(MakeMove(store, 14, 7, 6, 0, 1, {k[0], tBlank[0]}));
    // t below the o: the word starts at the o.
    moves.push_back(MakeMove(store, 5, 7, 7, 1, 0, {t[0]}));

    ExtMoveLst out;
    wg::ExchMap map;
    // The end bonus of 12 only applies when a move empties the rack and nothing is left to draw.
    EvaluateCandidates(moves, rules, pos, pool, 12, d.sets, 40, out, map);
    ASSERT_EQ(2u, out.size());
    EXPECT_FALSE(map.empty());

    const ExtMove& first = out[0];
    EXPECT_EQ(moves[0], first.move);
    EXPECT_EQ(1, first.blanksUsed);
    // Playing k and the blank as T leaves o, t, a, a, b, stored sorted as "aabot"; the blank
    // counts as used and t stays.
    EXPECT_EQ(Str(Codes(d.lang, "aabot")), first.leave);
    // The word runs k (7,6), o (7,7) on the board, blank T (7,8), a (7,9) on the board.
    EXPECT_EQ(Str(Codes(d.lang, "koTa")), first.word);
    EXPECT_EQ(0, first.endBonus);

    const ExtMove& second = out[1];
    EXPECT_EQ(0, second.blanksUsed);
    // The down move starts on the occupied (7,7), so its t lands on (8,7); the word is "ot" and
    // the leave keeps the blank.
    EXPECT_EQ(Str(Codes(d.lang, "_aabko")), second.leave);
    EXPECT_EQ(Str(Codes(d.lang, "ot")), second.word);

    // Chances from the map, by the leave in its sorted form (blanks last).
    auto chanceOf = [&](const std::string& sortedLeave) {
        const auto codes = Codes(d.lang, sortedLeave);
        const wg::ExchResult& r = map.at(wg::TileStr(codes.data(), uint32_t(codes.size())));
        // Chance is hits over total scaled to 100 and rounded half up.
        return MulDivRound(int64_t(r.hits), int64_t(r.total), 100);
    };
    EXPECT_EQ(chanceOf("aabot"), first.chance);
    EXPECT_EQ(chanceOf("aabko_"), second.chance);

    // Mid-game with a sets dictionary: the blank cost is halved.
    wg::MoveEvaluator ev(rules);
    ev.SetUnseen(pool);
    ev.SetHalve(true);
    for (const ExtMove& e : out) {
        // Resetting evaluation to the raw score lets an independent evaluator recompute what
        // EvaluateCandidates stored.
        ExtMove fresh = e;
        fresh.evaluation = int16_t(e.move->Score());
        EXPECT_EQ(ev.Evaluate(fresh), e.evaluation);
    }
    // One blank of the set is on the rack, the other in the pool: + 1 x 2 tiles.
    EXPECT_EQ(14 - 12 + MulDivRound(first.chance, 100, 50) + 1 * 2, first.evaluation);
}

TEST_F(EvaluateCandidatesTest, ChancesNeedAFullRackAndAMatchingSetsDictionary)
{
    const auto k = Codes(d.lang, "k"), tBlank = Codes(d.lang, "T");
    wg::MoveLst moves{MakeMove(store, 14, 7, 6, 0, 1, {k[0], tBlank[0]})};
    // The move plays two tiles and one blank of the set stays in the pool, hence 1 * 2.
    const int base = 14 + 1 * 2;  // plus the pool's blank x 2 tiles

    struct Case {
        const char* what;
        const sc::SetDictionary* sets;
        const char* rack;
        bool chances;
        int blankCost;
    };
    Dictionaries three({"kot", "tak"}, 3);
    const sc::SetDictionary none;
    // A rack of six tiles still halves the cost to 12; without a usable sets dictionary the cost
    // is the full 25 and the chance is 0.
    const Case cases[] = {
        {"full rack", &d.sets, "kot_aab", true, 12},
        {"rack not full: no chances, still halved", &d.sets, "kot_ab", false, 12},
        {"no sets dictionary", &none, "kot_aab", false, 25},
        {"sets of another length count as none", &three.sets, "kot_aab", false, 25},
    };
    for (const Case& c : cases) {
        SetRack(c.rack);
        ExtMoveLst out;
        wg::ExchMap map;
        ASSERT_NO_THROW(EvaluateCandidates(moves, rules, pos, pool, 0, *c.sets, 40, out, map)) << c.what;
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(c.chances, !map.empty()) << c.what;
        if (!c.chances) {
            EXPECT_EQ(0, out[0].chance) << c.what;
        }
        EXPECT_EQ(base - c.blankCost + MulDivRound(out[0].chance, 100, 50), out[0].evaluation) << c.what;
    }
}

TEST_F(EvaluateCandidatesTest, EndOfTheGameRewardsEmptyingTheRack)
{
    SetRack("kot");
    // An empty pool makes this the end of the game, so only a move that empties the rack earns the
    // bonus.
    pool.Clear();
    const auto kot = Codes(d.lang, "kot");
    wg::MoveLst moves{MakeMove(store, 20, 8, 7, 0, 1, kot), MakeMove(store, 11, 8, 7, 0, 1, {kot[0], kot[1]})};
    ExtMoveLst out;
    wg::ExchMap map;
    EvaluateCandidates(moves, rules, pos, pool, 12, d.sets, 40, out, map);
    ASSERT_EQ(2u, out.size());
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(12, out[0].endBonus);
    // Score 20 plus twice the bonus of 12 plus 5; no blank is involved, so no blank cost.
    EXPECT_EQ(20 + 29, out[0].evaluation);
    EXPECT_TRUE(out[0].leave.empty());
    EXPECT_EQ(0, out[1].endBonus);
    // Two of three tiles played leaves "t"; without the rack emptied the evaluation is just the
    // score.
    EXPECT_EQ(11, out[1].evaluation);
    EXPECT_EQ(Str(Codes(d.lang, "t")), out[1].leave);
}

}  // namespace
