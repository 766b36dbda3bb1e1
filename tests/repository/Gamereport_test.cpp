#include "repository/Gamereport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/ScratchDir.h"

namespace {

// Bytes from hex pairs separated by white space.
std::string Hex(const std::string& text)
{
    std::istringstream in(text);
    std::string out, pair;
    while (in >> pair)
        out += static_cast<char>(std::stoi(pair, nullptr, 16));
    return out;
}

// A report whose every field holds a value of its own.
gm::Report DistinctReport()
{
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
    r.finalScore = 0x1234;
    r.opponentScore = -7;
    r.bestMove = {0x32, 0x0133};
    r.longestWord = {0x34, 0x35};
    r.mostWords = {0x36, 0x37};
    return r;
}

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

void ExpectSameReport(const gm::Report& a, const gm::Report& b)
{
    unsigned char x[gm::Report::FileSize], y[gm::Report::FileSize];
    a.Encode(x);
    b.Encode(y);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(x), sizeof x), std::string(reinterpret_cast<char*>(y), sizeof y));
}

TEST(GameReportFile, WritesEveryFieldLittleEndianInItsPlace)
{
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
    mn::rfile f(dir.Write("r.bin", kDistinctBytes.substr(0, 183)).c_str());
    gm::Report r;
    r.pid = 99;
    EXPECT_THROW(f >> r, mn::io_mexception);
    EXPECT_EQ(r.pid, 99);
    EXPECT_EQ(f.Tell(), 0);
}

TEST(GameReportFile, RecordsKeepTheEarliestOfEqualValues)
{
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

}  // namespace
