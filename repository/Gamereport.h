#pragma once
// The report of one player's play in one analysed game, and the summary of a
// list of reports.
//
// A report is a fixed record of 184 bytes in the group's .ana file, all
// fields little-endian:
//   0   u8      endKind        how the game ended (EndKind)
//   1   3 bytes padding        written as 0, never read
//   4   i32     pid            record id of the game
//   8   i32     playerId       login id of the user
//   12  i32     playerIndex    the user's seat
//   16  i32[7]  moveCounts     the user's moves of each kind 0..6
//   44  i32     invalidWordMoves  word moves with a word the dictionary lacks
//   48  pair    fullRack       {full-rack moves played, positions where one was possible}
//   56  pair[4] scoreClasses   per score class {the user's word moves, best moves}
//   88  pair    tiles          {tiles laid in word moves, tiles seen on the rack}
//   96  pair    blanks         {blanks laid in word moves, blanks seen on the rack}
//   104 i32     blankMoves     word moves that laid a blank
//   108 i32     blankPoints    their points
//   112 i32     fullRackMoves  word moves made from a full rack
//   116 i32     words          words formed (main and cross words)
//   120 i32     exchangedTiles
//   124 i32     fishedBingos   full-rack moves right after a small move of his own
//   128 pair    score          {points of his word moves, best points there}
//   136 pair    scoreFullRack  the same over moves from a full rack
//   144 pair    scoreEndgame   the same over moves from a rack that was not full
//   152 i32     finalScore     his final score as the record gives it
//   156 i32     opponentScore  the opponent's in a two-player game, else 0
//   160 record  bestMove       {move index, points}
//   168 record  longestWord    {move index, length}
//   176 record  mostWords      {move index, word count}
// A pair is two i32 {first, second}, a record two i32 {key, value}. The 36
// i32 from moveCounts to opponentScore are the additive part: a summary adds
// them field by field (AdditiveField names their positions).

#include <cstdint>

#include "foundation/Mfile.h"

namespace gm {

// Two counts kept side by side: what the user did, and what was possible.
struct CountPair {
    int32_t first = 0;
    int32_t second = 0;
};

// A record of a game or of a list of games: the value and where it was seen
// (a move index in a report, a game's pid in a summary).
struct MaxEntry {
    int32_t key = 0;
    int32_t value = 0;

    // Takes {key, value} when value is strictly greater than the one held, so
    // the earliest of equal values stays.
    void Update(int32_t key_, int32_t value_)
    {
        if (value_ > value) {
            key = key_;
            value = value_;
        }
    }
};

// How a game ended, with the texts the statistics show (EndKindText).
enum EndKind : uint8_t {
    EndOk = 0,          // ended normally
    EndPasses = 1,      // every player passed twice
    EndUnfinished = 2,  // the record lacks the closing rack points of every player
    EndTime = 3,        // not produced by the analysis
    EndSingle = 4,      // not produced by the analysis
    EndBadWords = 5,    // five or more word moves with unknown words
};
constexpr int EndKindCount = 6;
// The text of an end kind, "" for a value outside the table.
const char* EndKindText(int kind);

// Positions of the fields of the additive part, as a summary holds them.
enum AdditiveField {
    SumMoveCounts = 0,  // 7 fields, kinds 0..6
    SumInvalidWordMoves = 7,
    SumFullRack = 8,  // pair: first, then second
    SumScoreClasses = 10,  // 4 pairs
    SumTiles = 18,
    SumBlanks = 20,
    SumBlankMoves = 22,
    SumBlankPoints = 23,
    SumFullRackMoves = 24,
    SumWords = 25,
    SumExchangedTiles = 26,
    SumFishedBingos = 27,
    SumScore = 28,
    SumScoreFullRack = 30,
    SumScoreEndgame = 32,
    SumFinalScore = 34,
    SumOpponentScore = 35,
    AdditiveCount = 36,
};

constexpr int MoveKindCount = 7;  // kinds 0..6 are counted; the closing rack points are not
constexpr int ScoreClassCount = 4;

struct Report {
    static constexpr uint32_t FileSize = 184;
    static constexpr uint32_t min_file_size = FileSize;

    uint8_t endKind = 0;
    int32_t pid = 0;
    int32_t playerId = 0;
    int32_t playerIndex = 0;
    int32_t moveCounts[MoveKindCount] = {};
    int32_t invalidWordMoves = 0;
    CountPair fullRack;
    CountPair scoreClasses[ScoreClassCount];
    CountPair tiles;
    CountPair blanks;
    int32_t blankMoves = 0;
    int32_t blankPoints = 0;
    int32_t fullRackMoves = 0;
    int32_t words = 0;
    int32_t exchangedTiles = 0;
    int32_t fishedBingos = 0;
    CountPair score;
    CountPair scoreFullRack;
    CountPair scoreEndgame;
    int32_t finalScore = 0;
    int32_t opponentScore = 0;
    MaxEntry bestMove;
    MaxEntry longestWord;
    MaxEntry mostWords;

    // The file form (mn::wfile << report, mn::rfile >> report). Read checks
    // that the whole record is there before it takes anything.
    void Write(mn::wfile& f) const;
    void Read(mn::rfile& f);
    // The same form in memory.
    void Encode(unsigned char out[FileSize]) const;
    void Decode(const unsigned char in[FileSize]);
};

// Calls f on each i32 of the additive part in file order (moveCounts first,
// opponentScore last); R is Report or const Report.
template <class R, class F>
void ForEachAdditive(R& r, F&& f)
{
    for (auto& v : r.moveCounts)
        f(v);
    f(r.invalidWordMoves);
    f(r.fullRack.first);
    f(r.fullRack.second);
    for (auto& c : r.scoreClasses) {
        f(c.first);
        f(c.second);
    }
    f(r.tiles.first);
    f(r.tiles.second);
    f(r.blanks.first);
    f(r.blanks.second);
    f(r.blankMoves);
    f(r.blankPoints);
    f(r.fullRackMoves);
    f(r.words);
    f(r.exchangedTiles);
    f(r.fishedBingos);
    f(r.score.first);
    f(r.score.second);
    f(r.scoreFullRack.first);
    f(r.scoreFullRack.second);
    f(r.scoreEndgame.first);
    f(r.scoreEndgame.second);
    f(r.finalScore);
    f(r.opponentScore);
}

}  // namespace gm
