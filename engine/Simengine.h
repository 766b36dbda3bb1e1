#pragma once
// Opponent simulation: what the opponent could score in reply to each of
// several candidate moves, as the mean over random opponent racks of the
// best reply.
//
// For each rack the current board is searched once (the base search), and
// the best score of the moves that start on each square in each direction is
// remembered. Then each candidate is placed on a copy of the board and the
// board searched again; a start square whose reach the candidate did not
// change gives its remembered best without a search.

#include <atomic>
#include <cstdint>

#include "dictionary/Dict.h"
#include "engine/Wgengine.h"
#include "foundation/Array.h"
#include "foundation/Pools.h"
#include "foundation/Random.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

namespace wg {

// One square and direction as the base search saw it. Occupied squares keep
// every number 0 and an empty cross-set.
//   crossSet   - the combined cross-set for moves along this direction
//   minTiles .. emptyRun - the square's DirInfo numbers for this direction
//   best       - the highest score of a move starting here along this
//                direction; 0 when none
struct SimDirInfo {
    LetterSet crossSet;
    int minTiles;
    int emptyToEnd;
    int lettersBefore;
    int lettersAfter;
    int valueBefore;
    int valueAfter;
    int emptyRun;
    int best;
};

// One square of the base board: its board code (0 empty; a blank's letter
// keeps bit 7, since it scores differently) and one record per direction.
struct SimFieldInfo {
    int code = 0;
    mn::array<SimDirInfo> directions;
};

class SimEngine : public Engine {
public:
    // The search modes, held in the stage limit (both above every stage of
    // the core searches, which therefore run in full).
    enum Mode { BaseSearch = 200, CandidateSearch = 201 };

    // The generator is seeded from the clock.
    SimEngine();

    // scores gets one entry per candidate, in their order: the mean, over
    // `iterations` random opponent racks drawn from `pool` (tile counts by
    // index, 0 the blank), of the best reply score on the board with the
    // candidate placed. Every candidate meets the same racks. No iterations
    // give all zeros.
    void FindBestOppScores(const sc::Dictionary& dict, const Rules& rules, const Status& pos,
                           const mn::random_bag& pool, const MoveLst& candidates, int iterations,
                           mn::array<int>& scores);

    // Engine::Search with the simulation's generation: mode BaseSearch fills
    // the cache, CandidateSearch uses it and returns the best reply score.
    int Search(const sc::Dictionary& dict, const Rules& rules, const Status& pos, MoveLst& moves,
               mn::mrepv& store, int mode);

    // Off: candidate searches search every square (for measurements and as
    // the reference of the cache).
    void SetCacheEnabled(bool enabled) { cacheEnabled_ = enabled; }
    // A stop request of the caller's search thread (null: none). Once it is
    // set, FindBestOppScores returns before its next search, its scores
    // incomplete.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    mn::randgen& Generator() { return gen_; }
    // Start squares of the last FindBestOppScores' candidate searches that
    // were searched, and those whose cached best was taken.
    int64_t SearchedSquares() const { return searched_; }
    int64_t ReusedSquares() const { return reused_; }

    // Empties every slot of the position's rack, then draws k tiles from the
    // bag into slots 0..k-1 (index 0 as the blank 128) and puts them back.
    static void DrawRack(unsigned k, mn::linear_bag& bag, mn::randgen& gen, Status& position);
    // Lays the move's letters (blank marks kept) on the empty squares from
    // its first square along its direction.
    static void PlaceMove(const EMove& move, mn::array2<unsigned char>& board);

protected:
    int GenerateMoves() override;
    // Every empty square's combined cross-set for direction d; the base
    // search also records the squares' numbers for d in the cache.
    void PrepareDirection(int d);
    // One record per square and direction, all zero, with the base board's codes.
    void InitCache();

private:
    SimDirInfo& Cached(int cell, int d) { return cache_.begin()[cell].directions[d]; }
    const SimDirInfo& Cached(int cell, int d) const { return cache_.begin()[cell].directions[d]; }
    int BestOfLine(int d, const BoardLine& line, bool base);
    bool ReachUnchanged(int d, const BoardLine& line, int pos) const;
    bool SquareUnchanged(int cell, int d) const;
    // The best score of the moves from one square, leaving the list empty.
    int BestFromSquare(int d, const BoardLine& line, int pos);

    mn::array2<SimFieldInfo> cache_;
    bool cacheEnabled_ = true;
    const std::atomic<bool>* stop_ = nullptr;
    bool StopAsked() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
    int64_t searched_ = 0;
    int64_t reused_ = 0;
    mn::randgen gen_;
    // Scratch of FindBestOppScores.
    Status work_;
    MoveLst replies_;
    mn::mrepv replyStore_;
    // Where the searches of one square put their moves until they are scored:
    // the simulator's own store, whose chunk is reused from search to search
    // (the caller's store is emptied by every search, and a fresh chunk per
    // search would cost more than a cached candidate search).
    mn::mrepv squareStore_;
};

}  // namespace wg
