/*
 * Tests the statistics columns returned by CreateStatCols. For one sample Report, every column's
 * title, additive flag, text and integer value is compared with a table in creation order. The
 * computed columns are then probed at their edges. Finally, the formatter installed through
 * SetFloatToText is shown to decide how fractional texts are written. The index enum must stay in
 * step with the order CreateStatCols returns.
 */
#include "repository/Statcols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules/Gtypes.h"

namespace {

// Each field gets a distinct number, so a column that reads the wrong field shows up in the table
// below. moveCounts[0] stays 0.
gm::Report SampleReport()
{
    gm::Report r;
    r.endKind = gm::EndPasses;
    r.pid = 12345;
    r.playerId = 3;
    r.playerIndex = 1;
    const int32_t counts[7] = {0, 11, 2, 3, 4, 5, 3};
    for (int k = 0; k < 7; ++k)
        r.moveCounts[k] = counts[k];
    r.invalidWordMoves = 1;
    r.fullRack = {2, 3};
    r.scoreClasses[0] = {6, 7};
    r.scoreClasses[1] = {2, 1};
    r.scoreClasses[2] = {3, 5};
    r.scoreClasses[3] = {1, 2};
    r.tiles = {40, 60};
    r.blanks = {1, 2};
    r.blankMoves = 2;
    r.blankPoints = 85;
    r.fullRackMoves = 9;
    r.words = 15;
    r.exchangedTiles = 7;
    r.fishedBingos = 1;
    r.score = {300, 400};
    r.scoreFullRack = {250, 333};
    r.scoreEndgame = {50, 71};
    r.finalScore = 410;
    r.opponentScore = 388;
    r.bestMove = {7, 88};
    r.longestWord = {9, 8};
    r.mostWords = {3, 4};
    return r;
}

TEST(StatCols, EveryColumnOfOneReport)
{
    // One row per column, in creation order. value is what the column yields as a number: a
    // rounded percentage for ratio columns (6/8 gives 75, 4/7 gives 57, 250/333 gives 75), the end
    // kind for the game-type column, and 0 for the two averages, whose figure exists only as text.
    struct Expected {
        const char* title;
        bool additive;
        const char* text;
        int32_t value;
    } expected[gm::StatColCount] = {
        {"Id gry", false, "12345", 12345},
        {"Miejsce", false, "2", 2},
        {"Typ gry", false, "Pas", 1},
        {"Zaakceptowane", true, "11", 11},
        {"Straty (C)", true, "2", 2},
        {"Straty (W)", true, "3", 3},
        {"Straty (T)", true, "4", 4},
        {"Pasy", true, "5", 5},
        {"Wymiany", true, "3", 3},
        {"Kity", true, "1", 1},
        {"U\xB3o\xBF" "one si\xF3" "demki", true, "2", 2},
        {"Mo\xBFliwe si\xF3" "demki", true, "3", 3},
        {"% si\xF3" "demek", false, "67", 67},
        {"Ruchy 30+", true, "6/8", 75},
        {"Ruchy 50+", true, "4/7", 57},
        {"Ruchy 70+", true, "1/2", 50},
        {"U\xBFyte p\xB3ytki", true, "40", 40},
        {"Zobaczone p\xB3ytki", true, "60", 60},
        {"U\xBFyte blanki", true, "1", 1},
        {"Zobaczone blanki", true, "2", 2},
        {"Ruchy z blankiem", true, "2", 2},
        {"Punkty z blankiem", true, "85", 85},
        {"\x8Cr. wynik z blankiem", false, "42.5", 0},
        {"Ruchy z pe\xB3nego stojaka", true, "9", 9},
        {"U\xB3o\xBF" "one s\xB3owa", true, "15", 15},
        {"Wym. p\xB3ytki", true, "7", 7},
        {"\x8Crednia wymiana", false, "2.33", 0},
        {"Wy\xB3owione si\xF3" "demki", true, "1", 1},
        {"Wynik", true, "300", 300},
        {"Belgijka", true, "400", 400},
        {"% belgijki", false, "75", 75},
        {"Wynik (pe\xB3ny)", true, "250", 250},
        {"Belgijka (pe\xB3ny)", true, "333", 333},
        {"% belgijka (pe\xB3ny)", false, "75", 75},
        {"Wynik (ko\xF1" "c.)", true, "50", 50},
        {"Belgijka (ko\xF1" "c.)", true, "71", 71},
        {"% belgijka (ko\xF1" "c.)", false, "70", 70},
        {"Wynik gracza", true, "410", 410},
        {"Wynik przeciwnika", true, "388", 388},
        {"Najdro\xBFszy ruch", false, "88", 88},
        {"Najd\xB3u\xBFsze s\xB3owo", false, "8", 8},
        {"Najwi\xEA" "cej s\xB3\xF3w", false, "4", 4},
    };
    // The columns are indexed by number, so the size must equal StatColCount before the loop reads
    // expected[i]; ASSERT stops the test otherwise.
    const auto cols = gm::CreateStatCols();
    ASSERT_EQ(cols.size(), size_t(gm::StatColCount));
    const gm::Report r = SampleReport();
    for (int i = 0; i < gm::StatColCount; ++i) {
        const StatCol& col = *cols[i];
        EXPECT_STREQ(col.GetTitle(), expected[i].title) << "column " << i;
        EXPECT_EQ(col.IsAdditive(), expected[i].additive) << "column " << i;
        // In the sample, the three move-class columns sum from their own class upward: 30+ is
        // 2+3+1 over 1+5+2, giving 6/8, and 70+ is class 3 alone, giving 1/2.
        EXPECT_EQ(col.GetText(r), expected[i].text) << "column " << i;
        EXPECT_EQ(col.GetValue(r), expected[i].value) << "column " << i;
    }
}

// Columns by their index.
enum { ColSeat = 1, ColEnd = 2, ColFullRackPercent = 12, ColMoves50 = 14, ColBlankAverage = 22,
       ColExchangeAverage = 26, ColScorePercent = 30 };

TEST(StatCols, EdgeCasesOfTheComputedColumns)
{
    const auto cols = gm::CreateStatCols();
    gm::Report r;
    // Percentages round to nearest, so 1/3 gives 33, 2/3 gives 67 and 1/200 gives 1. A zero or
    // negative second figure gives 0.
    struct PercentCase {
        gm::CountPair pair;
        const char* text;
    } percents[] = {{{1, 3}, "33"}, {{2, 3}, "67"}, {{0, 0}, "0"}, {{5, 0}, "0"}, {{3, -1}, "0"}, {{1, 200}, "1"}};
    for (const PercentCase& c : percents) {
        r.fullRack = c.pair;
        EXPECT_EQ(cols[ColFullRackPercent]->GetText(r), c.text) << c.pair.first << "/" << c.pair.second;
    }

    // The report is reset so the fullRack values above cannot reach later checks. The 50+ column
    // ignores class 1 and adds classes 2 and 3 (3+1 over 5+2, giving 4/7 and 57); with everything
    // zero it writes 0/0 with value 0.
    r = gm::Report();
    r.scoreClasses[1] = {9, 9};  // below 50: not counted by "Ruchy 50+"
    r.scoreClasses[2] = {3, 5};
    r.scoreClasses[3] = {1, 2};
    EXPECT_EQ(cols[ColMoves50]->GetText(r), "4/7");
    EXPECT_EQ(cols[ColMoves50]->GetValue(r), 57);
    r = gm::Report();
    EXPECT_EQ(cols[ColMoves50]->GetText(r), "0/0");
    EXPECT_EQ(cols[ColMoves50]->GetValue(r), 0);

    // The exchange average is exchanged tiles over exchange moves: 7/3 is written as 2.33, and
    // with no exchanges the text is 0. The blank average 120/3 is written as 40, without trailing
    // zeros.
    r.exchangedTiles = 7;
    r.moveCounts[gp::Move::Exchange] = 3;
    EXPECT_EQ(cols[ColExchangeAverage]->GetText(r), "2.33");
    r.moveCounts[gp::Move::Exchange] = 0;
    EXPECT_EQ(cols[ColExchangeAverage]->GetText(r), "0");
    r.blankPoints = 120;
    r.blankMoves = 3;
    EXPECT_EQ(cols[ColBlankAverage]->GetText(r), "40");

    // The seat shown is the zero-based playerIndex plus one.
    r.playerIndex = 0;
    EXPECT_EQ(cols[ColSeat]->GetText(r), "1");
    r.playerIndex = 1;
    EXPECT_EQ(cols[ColSeat]->GetText(r), "2");

    const struct {
        uint8_t kind;
        const char* text;
        int32_t value;
    } ends[] = {{0, "Ok", 0}, {2, "Uc.", 2}, {3, "Czas", 3}, {4, "Poj.", 4}, {5, "Ndpl.", 5}, {6, "", 6},
                {200, "", -56}};
    // Kinds 0 and 2 to 5 have labels, and 6 and above give empty text. The value is the kind read
    // as a signed byte, so 200 comes back as -56, which is 200 - 256.
    for (const auto& e : ends) {
        r.endKind = e.kind;
        EXPECT_EQ(cols[ColEnd]->GetText(r), e.text) << int(e.kind);
        EXPECT_EQ(cols[ColEnd]->GetValue(r), e.value) << int(e.kind);
    }

    // Sums from a damaged file do not overflow the percentage.
    r.score = {INT32_MAX, 1};
    // A percentage of INT32_MAX over 1 is far outside the int range, and the value is capped at
    // INT32_MAX.
    EXPECT_EQ(cols[ColScorePercent]->GetValue(r), INT32_MAX);
}

// What a window with a Polish locale would install.
std::string CommaText(double value)
{
    char buf[32];
    // %g drops trailing zeros, as the default does, so 42.5 stays 42.5 before its point becomes a
    // comma.
    std::snprintf(buf, sizeof buf, "%g", value);
    std::string text = buf;
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

TEST(StatCols, TheWindowsChooseHowFractionsAreWritten)
{
    const auto cols = gm::CreateStatCols();
    gm::Report r;
    r.blankPoints = 85;
    r.blankMoves = 2;
    // The formatter is global and is used by columns created earlier. It is reset to nullptr
    // before the EXPECTs, so a failed check cannot leave the comma form in place for other tests.
    gm::SetFloatToText(CommaText);
    const std::string withComma = cols[ColBlankAverage]->GetText(r);
    gm::SetFloatToText(nullptr);
    EXPECT_EQ(withComma, "42,5");
    EXPECT_EQ(cols[ColBlankAverage]->GetText(r), "42.5");
}

}  // namespace
