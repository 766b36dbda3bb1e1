/*
 * Checks the move search in three ways: its full results against a brute-force reference on seeded
 * random positions, its entry points against each other, and hand-built edge positions with known
 * scores. Random word lists over a six-letter alphabet and random rules feed positions whose
 * boards grow by playing one of the previous position's own moves, so the boards fill as in real
 * play. FindMoves with a limit of 0 gives the full sorted list. FindBestMove and the limited
 * FindMoves must match its head byte for byte, and Search sorted by std::stable_sort must match
 * all of it. The edge tests cover scores, tie order, many directions, empty results and refused
 * input.
 */
#include "engine/Wgengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "foundation/Mexception.h"
#include "tests/engine/EngineFixture.h"

using namespace enginetest;

namespace {

// ---------------------------------------------------------------- oracle run

const sc::Language& SixLetters()
{
    // A function-local static, built on first use and shared by every test that needs the
    // six-letter alphabet.
    static const sc::Language lang("Test", "abcdef", "ABCDEF");
    return lang;
}

// A random word list: mostly two to four letters, a few single letters.
std::vector<std::string> RandomWords(std::mt19937& rng, int count)
{
    // The set drops duplicates, so the loop keeps drawing until `count` distinct words exist, and
    // the returned list comes out sorted.
    std::set<std::string> words;
    std::uniform_int_distribution<int> letter(0, 5), length(1, 6);
    while (int(words.size()) < count) {
        // Single letters survive only when rng() % 3 == 0, about one time in three, otherwise they
        // become two letters.
        int n = length(rng);
        if (n == 1 && rng() % 3 != 0)
            n = 2;
        // Half of the five- and six-letter draws are cut by two, so 6 becomes 4 and 5 becomes 3,
        // which keeps most words at two to four letters.
        if (n >= 5 && rng() % 2 != 0)
            n -= 2;
        std::string w;
        for (int i = 0; i < n; ++i)
            w += char('a' + letter(rng));
        words.insert(w);
    }
    return {words.begin(), words.end()};
}

wg::Rules RandomRules(std::mt19937& rng, bool valueMatch)
{
    // Entry 0 is the blank's value. The six letter values that follow are each 1 to 4.
    std::vector<int> values{int(rng() % 3 == 0)};  // the blank is worth 0 or 1
    for (int i = 0; i < 6; ++i)
        values.push_back(1 + int(rng() % 4));
    // The first two arguments are the board sides, each 4 to 6, and the third is the rack size, 3
    // to 5.
    wg::Rules rules = MakeRules(4 + int(rng() % 3), 4 + int(rng() % 3), 3 + int(rng() % 3), values);
    // WordConnection is set three times in four.
    rules.WordConnection = rng() % 4 != 0;
    for (int r = 0; r < rules.Height; ++r)
        for (int c = 0; c < rules.Width; ++c) {
            const unsigned roll = rng() % 10;
            // Value-match boards give half the squares kind 3 with a value of 1 to 4 and one in
            // ten Bonus(2, 3). Other boards give two in ten squares kind 1 and two in ten kind 2,
            // each with 2 or 3, and leave the rest plain.
            if (valueMatch)
                rules.Bonuses[r][c] = roll < 5 ? wg::Bonus(3, (unsigned char)(1 + rng() % 4))
                                    : roll < 6 ? wg::Bonus(2, 3) : wg::Bonus(0, 0);
            else
                rules.Bonuses[r][c] = roll < 2 ? wg::Bonus(1, (unsigned char)(2 + rng() % 2))
                                    : roll < 4 ? wg::Bonus(2, (unsigned char)(2 + rng() % 2)) : wg::Bonus(0, 0);
        }
    return rules;
}

void FillRack(std::mt19937& rng, const wg::Rules& rules, wg::Status& pos, int blanks)
{
    // One rack in five holds 0 to RackSize tiles. The rest are full.
    const int tiles = rng() % 5 == 0 ? int(rng() % (rules.RackSize + 1)) : rules.RackSize;
    // Code 0 marks an empty slot and 0x80 a bare blank. The first `blanks` filled slots are
    // blanks, so a rack of 1 tile with blanks = 2 gets just one blank. The shuffle then spreads
    // blanks and gaps over the rack.
    for (int i = 0; i < rules.RackSize; ++i)
        pos.rack[i] = i >= tiles ? 0 : i < blanks ? 0x80 : (unsigned char)(1 + rng() % 6);
    std::shuffle(pos.rack.begin(), pos.rack.end(), rng);
}

void PlaceMove(const wg::EMove& m, wg::Status& pos)
{
    // Walks from the move's start along (drow, dcol), skipping occupied squares and filling each
    // empty one with the next of the move's `count` letters. The move thus carries only its new
    // tiles, and board letters it passes through stay as they are.
    int r = m.row, c = m.col;
    for (unsigned i = 0; i < m.count; r += m.drow, c += m.dcol)
        if (pos.board[r][c] == 0)
            pos.board[r][c] = m.Letters()[i++];
}

// A few stray letters (some of them blanks) for the shapes that real games
// rarely make.
void AddStrays(std::mt19937& rng, const wg::Rules& rules, wg::Status& pos)
{
    // Only one position in three gets strays, 0 to 2 of them. A stray landing on an occupied
    // square is dropped.
    const int strays = rng() % 3 == 0 ? int(rng() % 3) : 0;
    for (int s = 0; s < strays; ++s) {
        const int r = int(rng() % rules.Height), c = int(rng() % rules.Width);
        if (pos.board[r][c] == 0)
            pos.board[r][c] = (unsigned char)((1 + rng() % 6) | (rng() % 4 == 0 ? 0x80 : 0));
    }
}

// The order the engine's list must keep: higher score first, then fewer tiles, lower row, lower
// column, and last the letter bytes. The final `<=` lets identical neighbours pass.
bool InResultOrder(const wg::EMove& a, const wg::EMove& b)
{
    if (a.Score() != b.Score())
        return a.Score() > b.Score();
    if (a.count != b.count)
        return a.count < b.count;
    if (a.row != b.row)
        return a.row < b.row;
    if (a.col != b.col)
        return a.col < b.col;
    return std::memcmp(a.Letters(), b.Letters(), a.count) <= 0;
}

// Renders a position for failure messages. '.' marks an empty square, code k is the k-th letter,
// and codes with the 0x80 bit are capitals, so 3 prints 'c' and 0x82 prints 'B'. Rack codes are
// printed as numbers.
std::string Describe(const wg::Status& pos)
{
    std::string s = "board:\n";
    for (uint32_t r = 0; r < pos.board.rows(); ++r) {
        for (uint32_t c = 0; c < pos.board.cols(); ++c) {
            const unsigned char code = pos.board[r][c];
            s += code == 0 ? '.' : code & 0x80 ? char('A' + (code & 0x7F) - 1) : char('a' + code - 1);
        }
        s += '\n';
    }
    s += "rack:";
    for (uint32_t i = 0; i < pos.rack.size(); ++i)
        s += ' ' + std::to_string(pos.rack[i]);
    return s;
}

// Positions come from short games: each position's board is the previous one
// with one of its moves played, so the boards fill up as in real play.
TEST(EngineReference, MovesAndScoresEqualBruteForceOnSeededPositions)
{
    // A fixed seed makes every run build the same positions, so a failure's list and position
    // numbers point to one repeatable position.
    std::mt19937 rng(20261214);
    int positions = 0, withMoves = 0;
    // One list and store for every search, as callers keep them: each search empties them.
    wg::MoveLst moves, best;
    mn::mrepv store, bestStore;
    // Eight lists of 125 positions each give the 1000 positions checked at the end.
    for (int listNo = 0; listNo < 8; ++listNo) {
        // List sizes cycle through 60, 100 and 140 words.
        const TestDict td(SixLetters(), RandomWords(rng, 60 + 40 * (listNo % 3)));
        wg::Rules rules;
        wg::Status pos;
        for (int i = 0; i < 125; ++i, ++positions) {
            // Every sixth position starts new rules on an empty board. In between, the board keeps
            // the moves played on it.
            if (i % 6 == 0) {
                rules = RandomRules(rng, i % 4 == 3);
                pos.Init(rules);
            }
            AddStrays(rng, rules, pos);
            // The blank count cycles 0, 1, 2.
            FillRack(rng, rules, pos, i % 3);
            const unsigned n = wg::Engine::FindMoves(td.dict, rules, pos, moves, store, 0);
            ASSERT_EQ(n, moves.size());
            // Comparing the maps checks the same set of moves with the same scores, whatever the
            // order. The order is checked separately just below.
            const std::map<MoveId, int> engine = EngineMoves(rules, moves);
            const std::map<MoveId, int> reference = ReferenceMoves(td, rules, pos);
            ASSERT_EQ(engine, reference) << "list " << listNo << " position " << i << "\n" << Describe(pos);
            for (size_t k = 1; k < moves.size(); ++k)
                ASSERT_TRUE(InResultOrder(*moves[k - 1], *moves[k])) << "at " << k << "\n" << Describe(pos);
            withMoves += n != 0;

            // The best move alone is the head of the full list.
            const wg::EMovePtr top = wg::Engine::FindBestMove(td.dict, rules, pos);
            // FindBestMove must return null exactly when the full search finds nothing.
            ASSERT_EQ(bool(top), n != 0);
            if (top) {
                // memcmp over Size() bytes compares the whole move record, including placement,
                // letters and score.
                ASSERT_EQ(0, std::memcmp(top.get(), moves[0], moves[0]->Size())) << Describe(pos);
            }

            // Keeping the best few gives the head of the full list.
            if (i % 4 == 0) {
            const unsigned keep = 1 + unsigned(rng() % 6);
            const unsigned kept = wg::Engine::FindMoves(td.dict, rules, pos, best, bestStore, keep);
            ASSERT_EQ(kept, std::min<size_t>(keep, moves.size()));
            for (unsigned k = 0; k < kept; ++k)
                ASSERT_EQ(0, std::memcmp(best[k], moves[k], moves[k]->Size())) << "kept move " << k;
            }

            // Plays a random result, so the next position's board has grown by a legal move.
            if (n != 0)
                PlaceMove(*moves[rng() % n], pos);
        }
    }
    EXPECT_EQ(positions, 1000);
    // At least 700 of the 1000 positions must have a move, or the comparison would prove little.
    EXPECT_GT(withMoves, 700);  // the positions are not trivially empty
}

// The sorted list against a plain stable sort of the unsorted search result,
// on positions from short lists of a few moves to long ones of thousands (the
// long ones take the radix path); keeping the first few gives its head.
TEST(EngineReference, SortedListEqualsStableSortOfTheSearch)
{
    // The same keys as InResultOrder, but with strict `<` on the letters, as std::stable_sort
    // needs a strict weak order. Moves equal on every key keep the order Search produced them in.
    const auto before = [](const wg::EMove* a, const wg::EMove* b) {
        if (a->Score() != b->Score())
            return a->Score() > b->Score();
        if (a->count != b->count)
            return a->count < b->count;
        if (a->row != b->row)
            return a->row < b->row;
        if (a->col != b->col)
            return a->col < b->col;
        return std::memcmp(a->Letters(), b->Letters(), a->count) < 0;
    };
    std::mt19937 rng(1214);
    wg::MoveLst sorted, unsorted, head;
    mn::mrepv sortedStore, unsortedStore, headStore;
    size_t longest = 0, radixLists = 0;
    for (int listNo = 0; listNo < 4; ++listNo) {
        const TestDict td(SixLetters(), RandomWords(rng, 150 + 100 * listNo));
        // One fixed 9 x 9 board per list with racks of 7, never reset. Later positions on a fuller
        // board give lists of thousands of moves.
        wg::Rules rules = MakeRules(9, 9, 7, {0, 1, 2, 3, 1, 2, 3});
        wg::Status pos;
        pos.Init(rules);
        for (int i = 0; i < 30; ++i) {
            FillRack(rng, rules, pos, i % 3);
            const unsigned n = wg::Engine::FindMoves(td.dict, rules, pos, sorted, sortedStore, 0);
            // A fresh engine whose Search result is sorted here independently and compared with
            // the sorted list from FindMoves.
            wg::Engine engine;
            engine.Search(td.dict, rules, pos, unsorted, unsortedStore, 100);
            ASSERT_EQ(n, unsorted.size());
            std::stable_sort(unsorted.begin(), unsorted.end(), before);
            for (unsigned k = 0; k < n; ++k)
                ASSERT_EQ(0, std::memcmp(sorted[k], unsorted[k], unsorted[k]->Size())) << "move " << k << " of " << n;
            // Limits of 1 to 40 test the head of both short and long lists.
            const unsigned keep = 1 + unsigned(rng() % 40);
            const unsigned kept = wg::Engine::FindMoves(td.dict, rules, pos, head, headStore, keep);
            ASSERT_EQ(kept, std::min(keep, n));
            for (unsigned k = 0; k < kept; ++k)
                ASSERT_EQ(0, std::memcmp(head[k], unsorted[k], unsorted[k]->Size())) << "kept move " << k;
            longest = std::max<size_t>(longest, n);
            // Lists of 256 moves or more are counted. The checks at the end require over 20 of
            // them and one above 2000, so the long-list path is really exercised.
            radixLists += n >= 256;
            if (n != 0)
                PlaceMove(*sorted[rng() % n], pos);
        }
    }
    EXPECT_GT(longest, 2000u);
    EXPECT_GT(radixLists, 20u);
}

// Two blanks make the widest searches and the loosest guesses of how much a
// square can score: on larger boards with letter, word and value-match
// squares, words up to eight letters (full-rack moves with their bonus) and
// sometimes a third direction, the best move is exactly the head of the
// sorted list, ties included.
TEST(EngineReference, BestMoveWithTwoBlanksIsTheHeadOfTheSortedList)
{
    // An eight-letter alphabet, with words of 2 to 8 letters (n = 2 + rng() % 7).
    const sc::Language eight("Test", "abcdefgh", "ABCDEFGH");
    std::mt19937 rng(2212);
    wg::MoveLst all, head;
    mn::mrepv allStore, headStore;
    int positions = 0, ties = 0, fullRacks = 0;
    for (int listNo = 0; listNo < 6; ++listNo) {
        std::set<std::string> words;
        while (words.size() < 500) {
            std::string w;
            for (int i = 0, n = 2 + int(rng() % 7); i < n; ++i)
                w += char('a' + rng() % 8);
            words.insert(w);
        }
        const TestDict td(eight, {words.begin(), words.end()});
        // The blank is worth 1 on every third list and 0 otherwise. Letter values run from 0 to
        // 10.
        std::vector<int> values{listNo % 3 == 2 ? 1 : 0};  // the blank is worth 0 or 1
        for (int i = 0; i < 8; ++i)
            values.push_back(int(rng() % 11));
        wg::Rules rules = MakeRules(11, 11, 7, values);
        // Lists 1 and 4 add a third, diagonal direction (1, 1).
        if (listNo % 3 == 1)
            rules.Directions.resize(3, mn::coord<int>(1, 1));
        // Of 12 rolls, 2 give kind-1 squares and 2 kind-2 squares with 2 or 3. On odd lists one
        // more gives a kind-3 square with a value of 0 to 10.
        for (int r = 0; r < rules.Height; ++r)
            for (int c = 0; c < rules.Width; ++c) {
                const unsigned roll = rng() % 12;
                rules.Bonuses[r][c] = roll < 2 ? wg::Bonus(1, (unsigned char)(2 + rng() % 2))
                                    : roll < 4 ? wg::Bonus(2, (unsigned char)(2 + rng() % 2))
                                    : roll < 5 && listNo % 2 == 1 ? wg::Bonus(3, (unsigned char)(rng() % 11))
                                               : wg::Bonus(0, 0);
            }
        wg::Status pos;
        pos.Init(rules);
        for (int i = 0; i < 40; ++i, ++positions) {
            // Every rack is full, with exactly two blanks shuffled among letters 1 to 8.
            for (int k = 0; k < rules.RackSize; ++k)
                pos.rack[k] = k < 2 ? 0x80 : (unsigned char)(1 + rng() % 8);
            std::shuffle(pos.rack.begin(), pos.rack.end(), rng);
            const unsigned n = wg::Engine::FindMoves(td.dict, rules, pos, all, allStore, 0);
            const wg::EMovePtr best = wg::Engine::FindBestMove(td.dict, rules, pos);
            ASSERT_EQ(bool(best), n != 0) << Describe(pos);
            // A position without moves clears the board and goes on. It still counts toward the
            // 240.
            if (n == 0) {
                pos.Init(rules);
                continue;
            }
            // Byte equality with the head means FindBestMove breaks ties exactly as the sorted
            // list does.
            ASSERT_EQ(0, std::memcmp(best.get(), all[0], all[0]->Size())) << "list " << listNo << "\n" << Describe(pos);
            ASSERT_EQ(wg::Engine::FindMoves(td.dict, rules, pos, head, headStore, 1), 1u);
            ASSERT_EQ(0, std::memcmp(head[0], all[0], all[0]->Size()));
            // A tie is counted when the runner-up scores the same as the head. A full rack is
            // counted when the head uses all 7 tiles.
            ties += n > 1 && all[1]->Score() == all[0]->Score();
            fullRacks += all[0]->count == 7;
            // A move among the best few, so that the board fills as in play.
            PlaceMove(*all[rng() % std::min(n, 4u)], pos);
        }
    }
    EXPECT_EQ(positions, 240);
    EXPECT_GT(ties, 20);       // the order among equal scores decides
    EXPECT_GT(fullRacks, 20);  // the full-rack bonus counts
}

// The letters of a word-tree row, read many slots at a time, against a slot
// by slot reading, for every alphabet size and rows of few, many and all
// letters set. Slots that are set have bits in either half or in one alone,
// down to the top bit only, for readings that narrow the slots first.
TEST(EngineLetterSet, OfRowMatchesEverySlotRead)
{
    // A 128-slot row, one slot per letter, with letter l in slot l - 1.
    std::mt19937 rng(127);
    std::vector<sc::NodeSeg> row(128);
    const sc::NodeSeg halves[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0x0000FFFFu, 0x80000000u};
    for (int round = 0; round < 300; ++round) {
        // Rounds cycle through rows with 2, 50 and 100 percent of the slots set.
        const unsigned density = round % 3 == 0 ? 2 : round % 3 == 1 ? 50 : 100;  // percent of slots set
        for (sc::NodeSeg& slot : row) {
            const sc::NodeSeg half = halves[rng() % 4];
            // half & (0u - half) isolates the lowest set bit of the mask (0x00010000 for
            // 0xFFFF0000). OR-ing it in makes every set slot nonzero and keeps its bits inside the
            // chosen half.
            slot = rng() % 100 < density ? sc::NodeSeg((rng() & half) | (half & (0u - half))) : 0;
        }
        // For each alphabet size, Has(l) must hold exactly when l is within the alphabet and its
        // slot is nonzero. Letters past the size must read as absent even when their slots are
        // set.
        for (int letters = 1; letters <= 127; ++letters) {
            const wg::LetterSet set = wg::LetterSet::OfRow(row.data(), letters);
            for (unsigned l = 1; l <= 127; ++l)
                ASSERT_EQ(set.Has(l), int(l) <= letters && row[l - 1] != 0) << letters << " letters, letter " << l;
        }
    }
}

// ---------------------------------------------------------------- edge cases

class EngineEdge : public ::testing::Test {
protected:
    // Built once and shared by every edge test. The listed words fix which placements the table
    // can expect.
    static const TestDict& Dict()
    {
        static const TestDict td(sc::Language("Test", "abcdefgh", "ABCDEFGH"),
                                 {"a", "ab", "abc", "ace", "ad", "ba", "bad", "be", "bed", "cab", "dab", "de", "fe"});
        return td;
    }

    // 7 x 7, start (3, 3), values a1 b2 c3 d4 e1 f5 g2 h3, blank 0, no bonuses.
    static wg::Rules Rules(int rackSize) { return MakeRules(7, 7, rackSize, {0, 1, 2, 3, 4, 1, 5, 2, 3}); }

    // Each call returns a fresh position of the given rules, board rows and rack text.
    static wg::Status Position(const wg::Rules& rules, const std::vector<std::string>& board, const std::string& rack)
    {
        wg::Status pos;
        pos.Init(rules);
        SetBoard(Dict(), pos, board);
        SetRack(Dict(), pos, rack);
        return pos;
    }
};

// One row of the placement table: a position, one move in it, and the score expected for it, or
// its absence.
struct EdgeCase {
    const char* name;
    int rackSize;
    std::vector<std::string> board;
    const char* rack;
    std::vector<std::tuple<int, int, wg::Bonus>> bonuses;  // row, col, bonus
    MoveId move;  // direction, row, col, letters as text ('B' a blank playing b)
    int score;    // -1: the move must not be generated
};

// Turns move text into codes. A capital letter becomes the blank playing its lowercase letter, so
// "Be" is a blank as b followed by e.
std::string Letters(const TestDict& td, const std::string& text)
{
    std::string codes;
    for (char ch : text)
        codes += ch >= 'A' && ch <= 'Z' ? char(sc::MarkBlank((unsigned char)td.lang.CharToCode(ch - 'A' + 'a')))
                                        : char(td.lang.CharToCode((unsigned char)ch));
    return codes;
}

// Seven rows of seven squares, '.' empty. kAAbove and kBAbove put a letter at (2, 3), just above
// the start square (3, 3). kARow puts a at (3, 2), just left of it.
const std::vector<std::string> kEmpty(7, ".......");
const std::vector<std::string> kAAbove{".......", ".......", "...a...", ".......", ".......", ".......", "......."};
const std::vector<std::string> kBAbove{".......", ".......", "...b...", ".......", ".......", ".......", "......."};
const std::vector<std::string> kARow{".......", ".......", ".......", "..a....", ".......", ".......", "......."};

TEST_F(EngineEdge, TableOfPlacements)
{
    // As the rows bear out, direction 0 runs down a column and direction 1 along a row. For
    // example, {0, 2, 3, "a"} on kBAbove lays a under b to make "ba", worth 2 + 1.
    const std::vector<EdgeCase> cases{
        {"all tiles with a full rack earn the bonus", 3, kEmpty, "bad", {}, {1, 3, 1, "bad"}, 2 + 1 + 4 + 50},
        {"all tiles of a rack that is not full earn nothing more", 4, kEmpty, "bad", {}, {1, 3, 1, "bad"}, 7},
        {"a word square doubles the main word and the cross word", 4, kAAbove, "be",
         {{3, 3, wg::Bonus(2, 2)}}, {1, 3, 3, "be"}, (2 + 1) * 2 + (1 + 2) * 2},
        {"a letter square counts in the main word and the cross word", 4, kAAbove, "be",
         {{3, 3, wg::Bonus(1, 3)}}, {1, 3, 3, "be"}, (6 + 1) + (1 + 6)},
        {"a blank counts the blank's value on any square", 4, kAAbove, "?e",
         {{3, 3, wg::Bonus(1, 3)}}, {1, 3, 3, "Be"}, (0 + 1) + (1 + 0)},
        {"a value match multiplies only the tile of that value", 4, kEmpty, "ad",
         {{3, 3, wg::Bonus(3, 4)}}, {1, 3, 2, "ad"}, 1 + 4 * 3},
        {"a value match leaves other values alone", 4, kEmpty, "ad",
         {{3, 2, wg::Bonus(3, 4)}}, {1, 3, 2, "ad"}, 1 + 4},
        {"a through move keeps the letter and goes past it", 4, kARow, "bd", {}, {1, 3, 1, "bd"}, 2 + 1 + 4},
        {"a word ending on a board letter", 4, kARow, "b", {}, {1, 3, 1, "b"}, 2 + 1},
        {"a one-letter main word with its cross word", 4, kBAbove, "a", {}, {1, 3, 3, "a"}, 1 + (2 + 1)},
        {"the same tile along the cross word's direction", 4, kBAbove, "a", {}, {0, 2, 3, "a"}, 2 + 1},
        {"a one-letter word on the start square", 4, kEmpty, "a", {}, {0, 3, 3, "a"}, 1},
        {"no one-letter word that the dictionary lacks", 4, kEmpty, "b", {}, {0, 3, 3, "b"}, -1},
        {"no move away from the start on an empty board", 4, kEmpty, "bad", {}, {1, 0, 0, "bad"}, -1},
        {"no cross word that the dictionary lacks", 4, kAAbove, "c", {}, {1, 3, 3, "c"}, -1},
    };
    for (const EdgeCase& ec : cases) {
        wg::Rules rules = Rules(ec.rackSize);
        // Each listed bonus overwrites one square of the otherwise plain board.
        for (const auto& [r, c, bonus] : ec.bonuses)
            rules.Bonuses[r][c] = bonus;
        const wg::Status pos = Position(rules, ec.board, ec.rack);
        wg::MoveLst moves;
        mn::mrepv store;
        wg::Engine::FindMoves(Dict().dict, rules, pos, moves, store, 0);
        const std::map<MoveId, int> found = EngineMoves(rules, moves);
        const auto& [d, r, c, text] = ec.move;
        const auto it = found.find(MoveId(d, r, c, Letters(Dict(), text)));
        // A score of -1 asks only that the move is absent from the engine's list.
        if (ec.score < 0) {
            EXPECT_TRUE(it == found.end()) << ec.name;
        } else {
            ASSERT_TRUE(it != found.end()) << ec.name;
            EXPECT_EQ(it->second, ec.score) << ec.name;
        }
        // Beyond the one move, the whole list of every case must also match the reference.
        EXPECT_EQ(found, ReferenceMoves(Dict(), rules, pos)) << ec.name;
    }
}

TEST_F(EngineEdge, EqualScoresOrderByTilesThenRowThenColumnThenDirection)
{
    // With WordConnection off, "a" is generated on each of the 49 squares in both directions,
    // giving 98 moves. All score 1, so the order falls to row, column and direction.
    wg::Rules rules = Rules(4);
    rules.WordConnection = false;
    const wg::Status pos = Position(rules, kEmpty, "a");
    wg::MoveLst moves;
    mn::mrepv store;
    ASSERT_EQ(wg::Engine::FindMoves(Dict().dict, rules, pos, moves, store, 0), 2u * 49u);
    for (unsigned i = 0; i < moves.size(); ++i) {
        // Moves come in pairs per square. For example, i = 17 is square 8, at row 1, column 1, in
        // the second direction.
        const unsigned square = i / 2;
        EXPECT_EQ(moves[i]->row, square / 7);
        EXPECT_EQ(moves[i]->col, square % 7);
        EXPECT_EQ(moves[i]->drow, i % 2 == 0 ? 1 : 0) << "the first rules direction comes first";
    }

    // Fewer tiles come before a higher row: "a" at (0, 0) beats nothing else
    // of score 1; with "ab" and "ba" both worth 3, one tile through a letter
    // comes before two tiles.
    const wg::Status withB = Position(Rules(4), kBAbove, "a");
    // The same list and store are reused. This check covers score, tile count, row and column
    // only.
    wg::Engine::FindMoves(Dict().dict, Rules(4), withB, moves, store, 0);
    for (size_t k = 1; k < moves.size(); ++k) {
        const wg::EMove &a = *moves[k - 1], &b = *moves[k];
        ASSERT_TRUE(a.Score() > b.Score() ||
                    (a.Score() == b.Score() &&
                     (a.count < b.count || (a.count == b.count && (a.row < b.row || (a.row == b.row && a.col <= b.col))))));
    }
}

TEST_F(EngineEdge, BestMoveWithMoreDirectionsThanAByteHolds)
{
    // 257 directions: index 0 runs along the row and indices 1 to 256 are (1, k) for k from -128
    // to 127. The direction index then cannot fit in a byte.
    wg::Rules rules = Rules(4);
    rules.Directions.resize(257);
    rules.Directions[0] = mn::coord<int>(0, 1);
    for (int k = -128; k <= 127; ++k)
        rules.Directions[k + 129] = mn::coord<int>(1, k);
    const wg::Status pos = Position(rules, kARow, "bed");
    wg::MoveLst moves;
    mn::mrepv store;
    ASSERT_GT(wg::Engine::FindMoves(Dict().dict, rules, pos, moves, store, 0), 0u);
    const wg::EMovePtr best = wg::Engine::FindBestMove(Dict().dict, rules, pos);
    ASSERT_TRUE(best);
    EXPECT_EQ(0, std::memcmp(best.get(), moves[0], moves[0]->Size()));
}

TEST_F(EngineEdge, CountKeepsTheBestAndBestMoveIsTheFirst)
{
    const wg::Rules rules = Rules(4);
    // '?' puts a blank on the rack, giving enough moves to test limits.
    const wg::Status pos = Position(rules, kARow, "bed?");
    wg::MoveLst all, some;
    mn::mrepv storeAll, storeSome;
    const unsigned total = wg::Engine::FindMoves(Dict().dict, rules, pos, all, storeAll, 0);
    ASSERT_GT(total, 5u);
    // A limit of 5 yields 5 moves, and a limit above the total yields the total. The search is
    // then rerun with 5 so that `some` holds that head for the comparison.
    EXPECT_EQ(wg::Engine::FindMoves(Dict().dict, rules, pos, some, storeSome, 5), 5u);
    EXPECT_EQ(wg::Engine::FindMoves(Dict().dict, rules, pos, some, storeSome, total + 10), total);
    wg::Engine::FindMoves(Dict().dict, rules, pos, some, storeSome, 5);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(0, std::memcmp(some[i], all[i], all[i]->Size()));
    const wg::EMovePtr best = wg::Engine::FindBestMove(Dict().dict, rules, pos);
    ASSERT_TRUE(best);
    EXPECT_EQ(0, std::memcmp(best.get(), all[0], all[0]->Size()));
}

TEST_F(EngineEdge, NoMoveGivesNullAndEmptyLists)
{
    const wg::Rules rules = Rules(4);
    // No dictionary word uses g or h, and an empty rack has nothing to lay, so both give null.
    EXPECT_FALSE(wg::Engine::FindBestMove(Dict().dict, rules, Position(rules, kEmpty, "gh")));
    EXPECT_FALSE(wg::Engine::FindBestMove(Dict().dict, rules, Position(rules, kARow, "")));
    // A default-built dictionary holds no words, so the search finds nothing and the list comes
    // back empty.
    const sc::Dictionary empty;
    wg::MoveLst moves;
    mn::mrepv store;
    EXPECT_EQ(wg::Engine::FindMoves(empty, rules, Position(rules, kARow, "bed"), moves, store, 0), 0u);
    EXPECT_TRUE(moves.empty());
}

TEST_F(EngineEdge, InvalidInputIsRefusedAndLeavesListAndStoreAlone)
{
    const wg::Rules rules = Rules(4);
    wg::Status badBoard = Position(rules, kARow, "bed");
    badBoard.board[0][0] = 9;  // the alphabet has 8 letters
    wg::Status badBlank = Position(rules, kARow, "bed");
    badBlank.board[0][0] = 0x80;  // a blank playing no letter
    wg::Status badRack = Position(rules, kARow, "bed");
    // A blank marking whose letter, 9, lies outside the eight-letter alphabet.
    badRack.rack[1] = 0x89;
    wg::Status shortRack = Position(rules, kARow, "bed");
    // Three slots where the rules ask for a rack of four.
    shortRack.rack.resize(3);
    wg::Status smallBoard = Position(rules, kARow, "bed");
    // A board of 6 x 7 against rules of 7 x 7. The next case instead gives rules of height 8
    // against a 7-row board.
    smallBoard.board.resize(6, 7);
    wg::Rules tooLarge = rules;
    tooLarge.Height = 8;
    // More tiles than any rules file allows.
    const wg::Rules hugeRack = Rules(17);
    const wg::Status hugeRackPos = Position(hugeRack, kARow, "bed");
    // Directions that the validator would score otherwise: none, or two on one line.
    const wg::Status good = Position(rules, kARow, "bed");
    wg::Rules noDirections = rules;
    noDirections.Directions.resize(0);
    wg::Rules repeated = rules;
    repeated.Directions.resize(3);
    repeated.Directions[2] = rules.Directions[0];
    wg::Rules opposite = rules;
    opposite.Directions[1] = mn::coord<int>(-rules.Directions[0].row, -rules.Directions[0].col);

    for (const auto& [r, pos] : {std::pair<const wg::Rules*, const wg::Status*>{&rules, &badBoard},
                                 {&rules, &badBlank}, {&rules, &badRack}, {&rules, &shortRack},
                                 {&rules, &smallBoard}, {&tooLarge, &badBoard}, {&hugeRack, &hugeRackPos},
                                 {&noDirections, &good}, {&repeated, &good}, {&opposite, &good}}) {
        wg::MoveLst moves;
        mn::mrepv store;
        // A single allocation and a list entry pointing at it are planted before each call. A
        // refused call must leave exactly these, so the input is checked before the list or store
        // is touched.
        const unsigned char* kept = store.Alloc(4);
        moves.push_back(reinterpret_cast<const wg::EMove*>(kept));
        try {
            wg::Engine::FindMoves(Dict().dict, *r, *pos, moves, store, 0);
            ADD_FAILURE() << "accepted";
        } catch (const mn::mexception& e) {
            EXPECT_STREQ(e.msg().c_str(), "Cannot continue: invalid input data");
        }
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(static_cast<const void*>(moves[0]), static_cast<const void*>(kept));
        EXPECT_EQ(store.AllocCount(), 1u);
    }
}

}  // namespace
