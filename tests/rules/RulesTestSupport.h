/*
 * Compares two rules objects field by field under gtest, down to each board square, each tile
 * entry and the alphabet's answer for all 256 byte values. A mismatch is reported with the index
 * that differs.
 */
#pragma once
// Field-by-field comparison of two rules objects, for the rules tests.

#include <gtest/gtest.h>

#include "dictionary/Lang.h"
#include "rules/Rules.h"

namespace lxtest {

inline void ExpectSameLanguage(const sc::Language& a, const sc::Language& b)
{
    EXPECT_EQ(a.Size(), b.Size());
    EXPECT_EQ(a.Name(), b.Name());
    // ASSERT stops at the first differing byte, so a wrong alphabet gives one failure instead of
    // up to 256.
    for (int v = 0; v < 256; ++v) {
        unsigned char c = static_cast<unsigned char>(v);
        ASSERT_EQ(a.CharToCode(c), b.CharToCode(c)) << v;
        ASSERT_EQ(a.ToChar(c), b.ToChar(c)) << v;
    }
}

inline void ExpectSameRules(const wg::Rules& a, const wg::Rules& b)
{
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.RackSize, b.RackSize);
    EXPECT_EQ(a.AllTilesBonus, b.AllTilesBonus);
    EXPECT_EQ(a.MaxExchCount, b.MaxExchCount);
    EXPECT_EQ(a.ValueMultiplier, b.ValueMultiplier);
    EXPECT_EQ(a.WordConnection, b.WordConnection);
    ASSERT_EQ(a.Start.size(), b.Start.size());
    for (unsigned i = 0; i < a.Start.size(); ++i)
        EXPECT_EQ(a.Start[i], b.Start[i]) << i;
    ASSERT_EQ(a.Directions.size(), b.Directions.size());
    for (unsigned i = 0; i < a.Directions.size(); ++i)
        EXPECT_EQ(a.Directions[i], b.Directions[i]) << i;
    // Dimensions are asserted first so the flat walk through begin() pairs squares at the same
    // position on both boards.
    ASSERT_EQ(a.Bonuses.rows(), b.Bonuses.rows());
    ASSERT_EQ(a.Bonuses.cols(), b.Bonuses.cols());
    for (unsigned i = 0; i < a.Bonuses.size(); ++i)
        EXPECT_EQ(a.Bonuses.begin()[i], b.Bonuses.begin()[i]) << i;
    ASSERT_EQ(a.Tiles.size(), b.Tiles.size());
    for (unsigned i = 0; i < a.Tiles.size(); ++i) {
        EXPECT_EQ(a.Tiles[i].letter, b.Tiles[i].letter) << i;
        EXPECT_EQ(a.Tiles[i].value, b.Tiles[i].value) << i;
        EXPECT_EQ(a.Tiles[i].count, b.Tiles[i].count) << i;
    }
    ExpectSameLanguage(a.Language, b.Language);
}

}  // namespace lxtest
