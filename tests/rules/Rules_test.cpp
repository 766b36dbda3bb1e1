/*
 * Tests the rules object on its own: the empty default, the built-in variants with their boards
 * and tile sets, refusal of unknown indices without changing anything, tile values of letters and
 * blanks, deep copies, and the built-in bonus list. Boards are checked by symmetry plus per-bonus
 * square counts, so a slip either breaks a mirror or changes a count. Tile sets are checked by
 * size, a total of 100 tiles, and a few values that tell the sets apart.
 */
#include <gtest/gtest.h>

#include "foundation/Mexception.h"
#include "rules/Rules.h"

namespace {

// Only the tile table is set; every other field keeps the empty defaults the first test checks.
wg::Rules WithTiles(int index)
{
    wg::Rules rules;
    rules.SetTiles(index);
    return rules;
}

TEST(RulesTest, DefaultRulesAreNotLoaded)
{
    wg::Rules rules;
    EXPECT_EQ(rules.RackSize, 0);
    EXPECT_EQ(rules.Height, 0);
    EXPECT_EQ(rules.Width, 0);
    EXPECT_TRUE(rules.Start.empty());
    EXPECT_TRUE(rules.Directions.empty());
    EXPECT_EQ(rules.Bonuses.size(), 0u);
    EXPECT_TRUE(rules.Tiles.empty());
    EXPECT_EQ(rules.Language.Size(), 0u);
    EXPECT_EQ(rules.TotalTileCount(), 0);
}

TEST(RulesTest, BuiltinVariantsZeroAndOne)
{
    // Variant 0 is a 15x15 board with one start square in the middle and two directions, down
    // (1,0) and across (0,1).
    wg::Rules scrabble(0);
    EXPECT_EQ(scrabble.Height, 15);
    EXPECT_EQ(scrabble.Width, 15);
    EXPECT_EQ(scrabble.RackSize, 7);
    EXPECT_EQ(scrabble.AllTilesBonus, 50);
    EXPECT_EQ(scrabble.MaxExchCount, 3);
    EXPECT_EQ(scrabble.ValueMultiplier, 3);
    EXPECT_TRUE(scrabble.WordConnection);
    ASSERT_EQ(scrabble.Start.size(), 1u);
    EXPECT_EQ(scrabble.Start[0], mn::coord<int>(7, 7));
    ASSERT_EQ(scrabble.Directions.size(), 2u);
    EXPECT_EQ(scrabble.Directions[0], mn::coord<int>(1, 0));
    EXPECT_EQ(scrabble.Directions[1], mn::coord<int>(0, 1));
    ASSERT_EQ(scrabble.Bonuses.rows(), 15u);
    ASSERT_EQ(scrabble.Bonuses.cols(), 15u);
    EXPECT_EQ(scrabble.Bonuses[7][7], wg::Bonus(wg::Bonus::WordMultiplier, 2));
    EXPECT_EQ(scrabble.Bonuses[0][0], wg::Bonus(wg::Bonus::WordMultiplier, 3));
    EXPECT_EQ(scrabble.Bonuses[14][14], wg::Bonus(wg::Bonus::WordMultiplier, 3));
    EXPECT_EQ(scrabble.Bonuses[1][5], wg::Bonus(wg::Bonus::LetterMultiplier, 3));
    EXPECT_EQ(scrabble.Bonuses[0][3], wg::Bonus(wg::Bonus::LetterMultiplier, 2));
    ASSERT_EQ(scrabble.Tiles.size(), 33u);
    EXPECT_EQ(scrabble.Tiles[31].value, 9);  // ź
    // Built-in variants carry no alphabet: Language stays empty until it is assigned.
    EXPECT_EQ(scrabble.Language.Size(), 0u);

    wg::Rules kwadrin(1);
    EXPECT_EQ(kwadrin.Bonuses[0][0], wg::Bonus(wg::Bonus::ValueMatch, 5));
    EXPECT_EQ(kwadrin.Bonuses[7][7], wg::Bonus(wg::Bonus::ValueMatch, 5));
    EXPECT_EQ(kwadrin.Bonuses[0][2], wg::Bonus(wg::Bonus::WordMultiplier, 3));
    EXPECT_EQ(kwadrin.Bonuses[2][5], wg::Bonus(wg::Bonus::WordMultiplier, 2));
    EXPECT_EQ(kwadrin.Bonuses[5][7], wg::Bonus(wg::Bonus::ValueMatch, 3));
    EXPECT_EQ(kwadrin.Bonuses[2][7], wg::Bonus(wg::Bonus::ValueMatch, 1));
    EXPECT_EQ(kwadrin.Tiles[31].value, 5);
    EXPECT_EQ(kwadrin.Language.Size(), 0u);

    // Index 2 is not built in, yet construction does not throw; rack size, tiles, bonuses and
    // starts all stay empty.
    wg::Rules other(2);
    EXPECT_EQ(other.RackSize, 0);
    EXPECT_TRUE(other.Tiles.empty());
    EXPECT_EQ(other.Bonuses.size(), 0u);
    EXPECT_TRUE(other.Start.empty());
}

// Both boards look the same from every side: symmetric about both middle
// lines and both diagonals.
TEST(RulesTest, BuiltinBoardsAreSymmetric)
{
    for (int index = 0; index < 2; ++index) {
        wg::Rules rules;
        rules.SetBonuses(index);
        // Both built-in boards are 15x15, so n is fixed. Each square is compared with its mirror
        // across the middle row, across the middle column and across the main diagonal (c,r). The
        // other diagonal's symmetry follows from these three.
        const int n = 15;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const wg::Bonus& b = rules.Bonuses[r][c];
                EXPECT_EQ(b, rules.Bonuses[n - 1 - r][c]) << index << ": " << r << "," << c;
                EXPECT_EQ(b, rules.Bonuses[r][n - 1 - c]) << index << ": " << r << "," << c;
                EXPECT_EQ(b, rules.Bonuses[c][r]) << index << ": " << r << "," << c;
                // reserved must be zero on every built-in square.
                EXPECT_EQ(b.reserved, 0);
            }
        }
    }
}

// How often each bonus occurs on each board: a transcription slip in one
// half would break the symmetry test, one in a symmetric group shows here.
TEST(RulesTest, BuiltinBoardsHoldTheExpectedBonusCounts)
{
    struct Count {
        int board;
        wg::Bonus bonus;
        int squares;
    };
    // Each entry is board, Bonus(kind, value), square count. The counts of each board sum to 225,
    // every square of 15x15: for board 0, 8+17+12+24+164.
    const Count counts[] = {
        {0, wg::Bonus(2, 3), 8}, {0, wg::Bonus(2, 2), 17}, {0, wg::Bonus(1, 3), 12}, {0, wg::Bonus(1, 2), 24},
        {0, wg::Bonus(0, 0), 164}, {1, wg::Bonus(3, 5), 17}, {1, wg::Bonus(2, 3), 8}, {1, wg::Bonus(2, 2), 16},
        {1, wg::Bonus(3, 1), 20}, {1, wg::Bonus(3, 2), 24}, {1, wg::Bonus(3, 3), 8}, {1, wg::Bonus(0, 0), 132},
    };
    for (const Count& expected : counts) {
        wg::Rules rules;
        rules.SetBonuses(expected.board);
        int found = 0;
        for (unsigned i = 0; i < rules.Bonuses.size(); ++i)
            found += rules.Bonuses.begin()[i] == expected.bonus;
        EXPECT_EQ(found, expected.squares) << "board " << expected.board << " bonus "
                                            << int(expected.bonus.kind) << " " << int(expected.bonus.value);
    }
}

TEST(RulesTest, EveryBuiltinTileSetHoldsOneHundredTiles)
{
    // Indices 0 and 1 are the 33-entry sets and 2 and 3 the 27-entry ones. Each totals 100 tiles,
    // entry i holds letter code i, and entry 0 is worth 0 with count 2.
    const unsigned sizes[] = {33, 33, 27, 27};
    for (int index = 0; index < 4; ++index) {
        wg::Rules rules = WithTiles(index);
        ASSERT_EQ(rules.Tiles.size(), sizes[index]) << index;
        EXPECT_EQ(rules.TotalTileCount(), 100) << index;
        for (unsigned i = 0; i < rules.Tiles.size(); ++i) {
            EXPECT_EQ(rules.Tiles[i].letter, i) << index;
            EXPECT_EQ(rules.Tiles[i].reserved, 0) << index;
        }
        EXPECT_EQ(rules.Tiles[0].value, 0) << index;
        EXPECT_EQ(rules.Tiles[0].count, 2) << index;
    }
}

TEST(RulesTest, SetsOfOneLanguageShareCountsAndKwadrinUsesMatchValues)
{
    // Sets 0 and 1 share a count per entry, as do 2 and 3. In each second set every entry after 0
    // is worth 1, 2, 3 or 5.
    for (int scrabble : {0, 2}) {
        wg::Rules a = WithTiles(scrabble);
        wg::Rules b = WithTiles(scrabble + 1);
        for (unsigned i = 0; i < a.Tiles.size(); ++i)
            EXPECT_EQ(a.Tiles[i].count, b.Tiles[i].count) << scrabble << ":" << i;
        for (unsigned i = 1; i < b.Tiles.size(); ++i) {
            int v = b.Tiles[i].value;
            EXPECT_TRUE(v == 1 || v == 2 || v == 3 || v == 5) << scrabble + 1 << ":" << i;
        }
    }
    // A few values that tell the Scrabble sets from the Kwadrin ones.
    EXPECT_EQ(WithTiles(0).Tiles[19].value, 7);  // ń
    EXPECT_EQ(WithTiles(1).Tiles[19].value, 5);
    EXPECT_EQ(WithTiles(2).Tiles[17].value, 10);  // q
    EXPECT_EQ(WithTiles(3).Tiles[17].value, 5);
    EXPECT_EQ(WithTiles(2).Tiles[5].count, 12);  // e
}

TEST(RulesTest, UnknownIndicesThrowAndChangeNothing)
{
    struct Case {
        void (wg::Rules::*setter)(int);
        int index;
        const char* message;
    };
    // SetParams refuses 1 as well as -1, though the constructor accepts variant 1. SetBonuses
    // refuses 2 and SetTiles refuses 4. Each case names the exact exception message expected.
    const Case cases[] = {
        {&wg::Rules::SetParams, 1, "Unknown params index"},
        {&wg::Rules::SetParams, -1, "Unknown params index"},
        {&wg::Rules::SetBonuses, 2, "Unknown bonuses index"},
        {&wg::Rules::SetTiles, 4, "Unknown tiles index"},
        {&wg::Rules::SetTiles, -1, "Unknown tiles index"},
    };
    for (const Case& c : cases) {
        // Rules(1) gives known fields beforehand, so the checks after the call show a refused
        // index changed nothing: height 15, 33 tiles and Bonus(3,5) in the corner.
        wg::Rules rules(1);
        try {
            (rules.*c.setter)(c.index);
            ADD_FAILURE() << c.message << " not thrown";
        } catch (const mn::mexception& e) {
            EXPECT_EQ(e.msg(), c.message);
        }
        EXPECT_EQ(rules.Height, 15);
        EXPECT_EQ(rules.Tiles.size(), 33u);
        EXPECT_EQ(rules.Bonuses[0][0], wg::Bonus(3, 5));
    }
}

TEST(RulesTest, TileValueOfLettersAndBlanks)
{
    // A letter code reads its table entry. The 0x80 bit, alone or over a letter code, counts 0:
    // 0x80|31 gives 0 although entry 31 is worth 9.
    wg::Rules rules(0);
    EXPECT_EQ(rules.TileValue(1), 1);    // a
    EXPECT_EQ(rules.TileValue(31), 9);   // ź
    EXPECT_EQ(rules.TileValue(32), 5);   // ż, the last entry
    EXPECT_EQ(rules.TileValue(128), 0);  // the blank itself
    EXPECT_EQ(rules.TileValue(0x80 | 31), 0);  // a blank playing ź
}

// Codes come from outside text: one that names no tile is an error, not an
// index past the table.
TEST(RulesTest, TileValueRefusesCodesOutsideTheTileTable)
{
    wg::Rules rules(0);
    // Code 0 throws although entry 0 exists, and 33 is one past the last entry. A rules object
    // with no tiles throws even for the bare blank 128.
    for (int code : {0, 33, 34, 127})
        EXPECT_THROW(rules.TileValue(static_cast<unsigned char>(code)), mn::outofrange_ex) << code;
    wg::Rules empty;
    EXPECT_THROW(empty.TileValue(128), mn::outofrange_ex);
    EXPECT_THROW(empty.TileValue(1), mn::outofrange_ex);
}

TEST(RulesTest, CopiesAreDeepIncludingTheAlphabet)
{
    wg::Rules a(0);
    a.Language = sc::Language(0);
    // b is copy-constructed and c copy-assigned. Changing b's bonuses, tiles and start leaves a as
    // built, and both copies carry the 32-letter alphabet.
    wg::Rules b(a);
    b.Bonuses[0][0] = wg::Bonus(0, 0);
    b.Tiles[1].value = 99;
    b.Start[0] = mn::coord<int>(1, 1);
    EXPECT_EQ(a.Bonuses[0][0], wg::Bonus(2, 3));
    EXPECT_EQ(a.Tiles[1].value, 1);
    EXPECT_EQ(a.Start[0], mn::coord<int>(7, 7));
    EXPECT_EQ(b.Language.Size(), 32u);
    EXPECT_EQ(b.Language.Name(), "Polski");

    wg::Rules c;
    c = a;
    EXPECT_EQ(c.Language.CharToCode('b'), 3);
    EXPECT_EQ(c.Tiles.size(), 33u);
}

TEST(RulesTest, BuiltinBonusList)
{
    // The built-in list holds indices 0 to 8; 9 and -1 throw out of range.
    EXPECT_EQ(wg::Rules::BuiltinBonus(0), wg::Bonus(0, 0));
    EXPECT_EQ(wg::Rules::BuiltinBonus(4), wg::Bonus(2, 3));
    EXPECT_EQ(wg::Rules::BuiltinBonus(8), wg::Bonus(3, 5));
    EXPECT_THROW(wg::Rules::BuiltinBonus(9), mn::outofrange_ex);
    EXPECT_THROW(wg::Rules::BuiltinBonus(-1), mn::outofrange_ex);
}

}  // namespace
