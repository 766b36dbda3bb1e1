/*
 * Tests the fixed 184-byte binary form of a game report and the summary built from many reports.
 * DistinctReport gives every field its own value, so kDistinctBytes pins each field's
 * little-endian slot in the record. The stream operators on mn::wfile and mn::rfile write and read
 * that form. The GameSummary tests pass hand-made reports to SummarizeReports and check the
 * counters, the 64-bit sums and the record entries, each a pid key with a value. The PairPercent
 * and ScaledRatio helpers are checked as well.
 */
#include "repository/Gamereport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/ScratchDir.h"
#include "repository/RepoTestSupport.h"

namespace {

using lxtest::Hex;

// A report whose every field holds a value of its own.
gm::Report DistinctReport()
{
    // Values run upward from 0x10 in field order, so each 4-byte slot of kDistinctBytes shows
    // which field landed there.
    gm::Report r;
    r.endKind = 5;
    r.pid = 0x01020304;
    r.playerId = 0x0A0B0C0D;
    r.playerIndex = 1;
    for (int k = 0; k < 7; ++k)
        r.moveCounts[k] = 0x10 + k;
    r.invalidWordMoves = 0x17;
    r.fullRack = {0x18, 0x19};
    r.scoreClasses[0] = {0x1A, 0x1B};
    r.scoreClasses[1] = {0x1C, 0x1D};
    r.scoreClasses[2] = {0x1E, 0x1F};
    r.scoreClasses[3] = {0x20, 0x21};
    r.tiles = {0x22, 0x23};
    r.blanks = {0x24, 0x25};
    r.blankMoves = 0x26;
    r.blankPoints = 0x27;
    r.fullRackMoves = 0x28;
    r.words = 0x29;
    r.exchangedTiles = 0x2A;
    r.fishedBingos = 0x2B;
    r.score = {0x2C, 0x2D};
    r.scoreFullRack = {0x2E, 0x2F};
    r.scoreEndgame = {0x30, 0x31};
    // 0x1234 spans two bytes and -7 is negative, so the expected bytes "34 12" and "F9 FF FF FF"
    // check both byte order and two's-complement signed output.
    r.finalScore = 0x1234;
    r.opponentScore = -7;
    // 0x0133 needs two bytes, so "33 01" in the record bytes checks byte order within a single
    // record field.
    r.bestMove = {0x32, 0x0133};
    r.longestWord = {0x34, 0x35};
    r.mostWords = {0x36, 0x37};
    return r;
}

// The record is 46 four-byte slots (46 × 4 = 184). endKind occupies byte 0 and bytes 1 to 3 are
// padding, as the read test confirms.
const std::string kDistinctBytes = Hex(
    "05 00 00 00  04 03 02 01  0D 0C 0B 0A  01 00 00 00"  // endKind, padding, pid, playerId, playerIndex
    " 10 00 00 00 11 00 00 00 12 00 00 00 13 00 00 00 14 00 00 00 15 00 00 00 16 00 00 00"  // moveCounts
    " 17 00 00 00"                                        // invalidWordMoves
    " 18 00 00 00 19 00 00 00"                            // fullRack
    " 1A 00 00 00 1B 00 00 00 1C 00 00 00 1D 00 00 00"    // scoreClasses
    " 1E 00 00 00 1F 00 00 00 20 00 00 00 21 00 00 00"
    " 22 00 00 00 23 00 00 00 24 00 00 00 25 00 00 00"    // tiles, blanks
    " 26 00 00 00 27 00 00 00 28 00 00 00 29 00 00 00"    // blankMoves, blankPoints, fullRackMoves, words
    " 2A 00 00 00 2B 00 00 00"                            // exchangedTiles, fishedBingos
    " 2C 00 00 00 2D 00 00 00 2E 00 00 00 2F 00 00 00 30 00 00 00 31 00 00 00"  // score pairs
    " 34 12 00 00 F9 FF FF FF"                            // finalScore, opponentScore
    " 32 00 00 00 33 01 00 00 34 00 00 00 35 00 00 00 36 00 00 00 37 00 00 00");  // records

// Comparing encoded bytes checks every field at once without listing them.
void ExpectSameReport(const gm::Report& a, const gm::Report& b)
{
    unsigned char x[gm::Report::FileSize], y[gm::Report::FileSize];
    a.Encode(x);
    b.Encode(y);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(x), sizeof x), std::string(reinterpret_cast<char*>(y), sizeof y));
}

TEST(GameReportFile, WritesEveryFieldLittleEndianInItsPlace)
{
    // Guards the literal itself, so a miscounted byte fails here rather than as a puzzling
    // mismatch.
    ASSERT_EQ(kDistinctBytes.size(), 184u);
    ScratchDir dir;
    mn::wfile f;
    f.Create(dir.File("r.bin").c_str());
    f << DistinctReport();
    f.Close();
    EXPECT_EQ(dir.Read("r.bin"), kDistinctBytes);
}

TEST(GameReportFile, ReadsBackWhatWasWrittenAndIgnoresThePadding)
{
    ScratchDir dir;
    std::string bytes = kDistinctBytes;
    // Byte 1 is padding after endKind, so a non-zero value there must not change the decoded
    // report. The second copy checks that consecutive reads advance by exactly one record.
    bytes[1] = '\x7F';  // padding is not read
    bytes += kDistinctBytes;
    mn::rfile f(dir.Write("r.bin", bytes).c_str());
    gm::Report first, second;
    f >> first >> second;
    ExpectSameReport(first, DistinctReport());
    ExpectSameReport(second, DistinctReport());
    EXPECT_EQ(first.endKind, 5);
    EXPECT_EQ(first.opponentScore, -7);
    EXPECT_EQ(first.bestMove.value, 0x133);
}

TEST(GameReportFile, ATruncatedRecordIsAReadErrorAndLeavesTheReportAsItWas)
{
    ScratchDir dir;
    // The data is one byte short of a whole record. The read throws, leaves pid at 99 and the
    // position at 0, so a failed read changes neither the report nor the file position.
    mn::rfile f(dir.Write("r.bin", kDistinctBytes.substr(0, 183)).c_str());
    gm::Report r;
    r.pid = 99;
    EXPECT_THROW(f >> r, mn::io_mexception);
    EXPECT_EQ(r.pid, 99);
    EXPECT_EQ(f.Tell(), 0);
}

TEST(GameReportFile, RecordsKeepTheEarliestOfEqualValues)
{
    // An entry starts at key 0 and value 0, and Update replaces it only on a strictly greater
    // value. That is why 3 at value 0 is ignored and 6 at the tied value 20 loses to 4.
    gm::MaxEntry e;
    e.Update(3, 0);  // not greater than the starting 0
    EXPECT_EQ(e.key, 0);
    e.Update(4, 20);
    e.Update(6, 20);
    EXPECT_EQ(e.key, 4);
    e.Update(8, 21);
    EXPECT_EQ(e.key, 8);
    EXPECT_EQ(e.value, 21);
}

// Only pid and both scores are set, so every per-game record such as bestMove keeps its default,
// as RecBestMove {0, 0} shows below.
gm::Report Result(int32_t pid, int32_t mine, int32_t theirs)
{
    gm::Report r;
    r.pid = pid;
    r.finalScore = mine;
    r.opponentScore = theirs;
    return r;
}

// Games 11, 14 and 15 are wins, 12 is a loss and 13 a draw, so a draw counts in games but in
// neither wins nor losses. RecWinLow stores the negated score: the lowest win, 200 in game 15, is
// held as -200, so the keep-greater rule finds a minimum. RecWinMargin is 410 - 100 = 310 (game
// 14) and RecLossMargin is 420 - 300 = 120 (game 12). RecScoreSum adds both sides: 750 for game 11
// beats 720, 666, 510 and 380.
TEST(GameSummary, WinsLossesDrawsAndTheirRecords)
{
    gm::Summary s;
    gm::SummarizeReports({Result(11, 400, 350), Result(12, 300, 420), Result(13, 333, 333), Result(14, 410, 100),
                          Result(15, 200, 180)},
                         s);
    EXPECT_EQ(s.games, 5);
    EXPECT_EQ(s.wins, 3);
    EXPECT_EQ(s.losses, 1);
    struct Expected {
        gm::SummaryRecord rec;
        int32_t key, value;
    } expected[] = {
        {gm::RecWinHigh, 14, 410},   {gm::RecWinLow, 15, -200},    {gm::RecLossHigh, 12, 300},
        {gm::RecDrawHigh, 13, 333},  {gm::RecWinMargin, 14, 310},  {gm::RecLossMargin, 12, 120},
        {gm::RecScoreSum, 11, 750},  {gm::RecBestMove, 0, 0},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(s.records[e.rec].key, e.key) << "record " << e.rec;
        EXPECT_EQ(s.records[e.rec].value, e.value) << "record " << e.rec;
    }
    EXPECT_EQ(s.sums[gm::SumFinalScore], 400 + 300 + 333 + 410 + 200);
    EXPECT_EQ(s.sums[gm::SumOpponentScore], 350 + 420 + 333 + 100 + 180);
}

TEST(GameSummary, AWinAndALoss)
{
    gm::Summary s;
    gm::SummarizeReports({Result(1, 400, 350), Result(2, 300, 420)}, s);
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.losses, 1);
    EXPECT_EQ(s.records[gm::RecWinMargin].value, 50);
    EXPECT_EQ(s.records[gm::RecLossMargin].value, 120);
    EXPECT_EQ(s.records[gm::RecScoreSum].value, 750);  // 400 + 350; the loss sums to 720
    // With one win of 400, the lowest-win record holds -400, keyed by that game's pid.
    EXPECT_EQ(s.records[gm::RecWinLow].value, -400);
    EXPECT_EQ(s.records[gm::RecWinLow].key, 1);
}

TEST(GameSummary, GameRecordsKeepTheFirstGameOfATie)
{
    // The two reports differ only in pid and in longestWord, where b's 0x36 beats a's 0x35. Tied
    // bestMove and mostWords keep a, the first game seen.
    gm::Report a = DistinctReport(), b = DistinctReport();
    b.pid = 7;
    b.longestWord.value = 0x36;
    gm::Summary s;
    gm::SummarizeReports({a, b}, s);
    EXPECT_EQ(s.records[gm::RecBestMove].key, a.pid);
    EXPECT_EQ(s.records[gm::RecBestMove].value, 0x133);
    EXPECT_EQ(s.records[gm::RecLongestWord].key, 7);
    EXPECT_EQ(s.records[gm::RecMostWords].key, a.pid);
    EXPECT_EQ(s.records[gm::RecMostWords].value, 0x37);
    // The additive part is summed field by field, in file order.
    EXPECT_EQ(s.sums[gm::SumMoveCounts + 3], 2 * 0x13);
    // The pairs are flattened in order: scoreClasses {1A,1B},{1C,1D},{1E,1F}, so index 5 is 0x1F,
    // and scoreEndgame's second half is 0x31.
    EXPECT_EQ(s.sums[gm::SumInvalidWordMoves], 2 * 0x17);
    EXPECT_EQ(s.sums[gm::SumScoreClasses + 5], 2 * 0x1F);
    EXPECT_EQ(s.sums[gm::SumFishedBingos], 2 * 0x2B);
    EXPECT_EQ(s.sums[gm::SumScoreEndgame + 1], 2 * 0x31);
    EXPECT_EQ(s.sums[gm::SumOpponentScore], -14);
}

TEST(GameSummary, ClearingStartsOver)
{
    gm::Summary s;
    gm::SummarizeReports({Result(1, 400, 350)}, s);
    // An empty list leaves a cleared summary, so SummarizeReports resets before adding rather than
    // accumulating. RecWinLow goes back to NoWinYet, not 0.
    gm::SummarizeReports({}, s);
    EXPECT_EQ(s.games, 0);
    EXPECT_EQ(s.wins, 0);
    EXPECT_EQ(s.sums[gm::SumFinalScore], 0);
    EXPECT_EQ(s.records[gm::RecWinHigh].value, 0);
    EXPECT_EQ(s.records[gm::RecWinLow].value, gm::NoWinYet);
}

TEST(GameSummary, SumsOfManyGamesDoNotWrap)
{
    // 100000 × 30000 = 3e9 exceeds INT32_MAX (about 2.1e9), so the sums must be 64-bit. 3e9 of 6e9
    // gives 50 percent.
    gm::Report r = Result(1, 30000, 29000);
    r.score = {30000, 60000};
    std::vector<gm::Report> reports(100000, r);
    gm::Summary s;
    gm::SummarizeReports(reports, s);
    EXPECT_EQ(s.sums[gm::SumScore], int64_t(3000000000));
    EXPECT_EQ(s.sums[gm::SumScore + 1], int64_t(6000000000));
    EXPECT_EQ(gm::PairPercent(s.sums[gm::SumScore], s.sums[gm::SumScore + 1]), 50);
}

TEST(GameSummary, ExtremeScoresAreCutToTheRecordRange)
{
    gm::Summary s;
    // INT32_MAX - INT32_MIN does not fit in 32 bits. Game 3's win margin and game 4's loss margin
    // are both cut to INT32_MAX.
    gm::SummarizeReports({Result(3, INT32_MAX, INT32_MIN), Result(4, INT32_MIN, INT32_MAX)}, s);
    EXPECT_EQ(s.records[gm::RecWinMargin].value, INT32_MAX);
    EXPECT_EQ(s.records[gm::RecLossMargin].value, INT32_MAX);
    EXPECT_EQ(s.records[gm::RecWinLow].value, gm::NoWinYet);  // no win score below the starting value
    EXPECT_EQ(s.records[gm::RecScoreSum].value, 0);  // -1 does not beat the starting 0
}

TEST(GameSummary, PercentAndScaledRatio)
{
    // Rows give a, b, the expected PairPercent and the expected ScaledRatio. For example, 1/200 is
    // 0.5 percent and gives 1 while 1/201 gives 0, so results round to the nearest value with
    // halves up. 85/2 gives 4250, and a zero b gives 0.
    const int64_t cases[][4] = {
        // a, b, percent, scaled ratio
        {1, 3, 33, 33},   {2, 3, 67, 67},  {0, 0, 0, 0},      {85, 2, 4250, 4250},
        {7, 3, 233, 233}, {5, 0, 0, 0},    {5, -2, 0, -249}, {1, 200, 1, 1}, {1, 201, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gm::PairPercent(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(gm::ScaledRatio(c[0], c[1]), c[3]) << c[0] << "/" << c[1];
    }
}

}  // namespace
