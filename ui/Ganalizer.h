#pragma once
// GAnalizer: one finished game analysed move by move. Frame i describes the
// position before move i (frame M, M the number of moves, the end of the
// game): the board and the mover's rack, the tiles not yet seen, the players'
// score sums, and the best moves the engine finds there with their
// evaluation. It reads the loaded objects through UserObjects and owns none
// of them. No window code: the analysis runs and is tested without windows.
//
// Threads. SetGame and the count setters run on the window thread while no
// worker runs. A worker computes the results of move i into a GMoveResult of
// its own, which only reads the frames' positions and bags: first the engine
// moves (SearchMove), handed to the window thread at once so that the move's
// line shows its best score, then their evaluation (EvaluateMove), handed
// over again. The window thread stores each in frame i (PutResult); the
// score sums are computed on the window thread too. So every frame has one
// writer, the window thread, and nothing is locked. FindBestMoves and
// EvaluatePosition do the steps in place for single-threaded callers.
//
// Every SetGame and Clear starts a new generation; a result computed for an
// older generation is refused by PutResult.
//
// Shared-rack games ("Belgijka"). Every seat of a round moves from the same
// board and rack and scores its own move; only the round's best move is then
// laid (wg::BestOfRound), and the rack refilled for all. Such a game is known
// by its record: every complete round's racks hold the same tiles. Its frames
// hold the board of the move's round, its bag loses the one opening rack and
// the draws after each round, its move map and final board the moves laid,
// and going out gains nothing. A record whose moves do not fit the boards of
// their rounds (a saved record, whose reader lays every seat's word) is
// refused: it cannot be replayed.

#include <cstdint>
#include <memory>

#include "dictionary/Mdict.h"
#include "engine/Moveeval.h"
#include "engine/Wgengine.h"
#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "foundation/Pools.h"
#include "foundation/Random.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

class UserObjects;
// A board picture for the painter (ui/Gpainter.h).
struct GStatus;

// One player's pair: points made and the sum of the best engine scores.
struct GScore {
    int score = 0;
    int best = 0;
};

// What the engine and the evaluation found in one position: the move store,
// the moves best first (pointing into the store) and the evaluated
// candidates (pointing at the same moves). Copies share the store, which
// nothing changes once the search has filled it: a frame can show the
// search's moves while the worker evaluates them from a copy. Moving or
// copying keeps every pointer valid.
struct GMoveResult {
    std::shared_ptr<mn::mrepv> store = std::make_shared<mn::mrepv>();
    wg::MoveLst results;
    ExtMoveLst candidates;
};

// One analysed position.
struct GFrame {
    wg::Status position;            // board before the move, mover's rack
    gp::Move move;                  // the move played here; kind 0 in the last frame
    mn::array<GScore> scores;       // one per player, sums before the move
    GMoveResult found;              // engine moves and candidates
    mn::random_bag unseen;          // by tile index, 0 the blank
};

class GAnalizer {
public:
    GAnalizer() = default;
    GAnalizer(const GAnalizer&) = delete;
    GAnalizer& operator=(const GAnalizer&) = delete;

    // Takes the loaded game and builds every frame. The game needs rules
    // that fit it ("Invalid rack size", "Word outside the board", ...);
    // a failure leaves the analysis as it was.
    void SetGame(UserObjects* objects);
    // Drops the game and the frames (a new generation).
    void Clear();
    // Drops what earlier searches found, keeping the game (a new generation),
    // so that a new search starts from empty frames.
    void ResetResults();
    void SetEngineMoves(int count) { engineMoves_ = count; }
    void SetSampleCount(int count) { sampleCount_ = count; }
    // A seed other than 0 makes the sampled full-rack chances reproducible
    // (frame i's draws are seeded with seed + i); 0 takes the clock.
    void SetSeed(uint32_t seed) { seed_ = seed; }
    int EngineMoves() const { return engineMoves_; }
    int SampleCount() const { return sampleCount_; }
    unsigned Generation() const { return generation_; }

    // Single-threaded analysis of frame i; nothing when i is no frame index.
    void FindBestMoves(int i);
    void EvaluatePosition(int i);
    // The worker's part, into a result of its own; reads only what SetGame
    // built. Nothing when i is no frame. SearchMove: the engine moves of
    // frame i (out's candidates emptied); EvaluateMove: the evaluation of
    // out's engine moves; AnalyseMove: both.
    void SearchMove(int i, GMoveResult& out) const;
    void EvaluateMove(int i, GMoveResult& out) const;
    void AnalyseMove(int i, GMoveResult& out) const;
    // The window's part: frame i takes the result computed in generation.
    // False (and nothing changes) for another generation or no frame index.
    bool PutResult(int i, unsigned generation, GMoveResult&& result);
    // Every frame's scores from the played and the best word-move points.
    void SumUpScores();

    int FrameCount() const { return static_cast<int>(frames_.size()); }
    const GFrame& GetFrame(int i) const { return frames_[static_cast<uint32_t>(i)]; }
    const gp::Game& GetGame() const { return game_; }
    GScore& GetScore(int i, int player) { return frames_[static_cast<uint32_t>(i)].scores[static_cast<uint32_t>(player)]; }
    // Score of frame i's best engine move, 0 when there is none.
    int GetBestScore(int i) const;
    // "Invalid move index" unless 0 <= i <= M.
    void CheckMoveIndex(int i) const;
    // Number, counted from 1, of the word move that laid the tile there; 0
    // for a square no move fills or outside the board.
    int GetFieldMove(int row, int col) const;
    const wg::Rules* GetRules() const;

    // Board pictures in letter codes: position after k moves with the last
    // of them marked, or with a candidate marked in its place. In a
    // shared-rack game a move shows on its round's board; once a round is
    // over, the board shows the move laid, marked.
    void GetPosition(int k, GStatus& picture) const;
    void GetPositionWithMove(int k, const ExtMove* candidate, GStatus& picture) const;
    // Letter codes to tile image indexes: board cells fixed (negative), rack
    // cells movable.
    void ConvertBoard(GStatus& picture) const;

    // Frame i's candidates sorted by order, at most limit of them (none when
    // limit <= 0); returns their number.
    int GetMoves(int i, int limit, const ExtMoveOrder& order, mn::array<const ExtMove*>& out) const;
    // The record move of a candidate played in frame i, with all its words.
    void MakeMove(int i, const ExtMove* candidate, gp::Move& out) const;
    bool CheckMoveWords(const gp::Move& move) const;
    bool IsWord(const mn::mstring& codes) const;
    // Letters that extend the word in front and at the back, in code order.
    void GetHooks(const mn::mstring& word, mn::mstring& front, mn::mstring& back) const;
    void GetMeaning(const mn::mstring& word, mn::array<sc::WordDesc>& out) const;

    // What frame i's mover gets for going out: the opponents' rack values
    // when the bag is empty, else 0.
    int16_t EndValue(int i) const;

    // Whether the game is a shared-rack one: at least one complete round,
    // and the racks of each complete round hold the same tiles.
    static bool IsSharedRackGame(const gp::Game& game);
    bool IsSharedRack() const { return sharedRack_; }

    // The letters of a move's rack that the move keeps, in rack order.
    static mn::mstring Leave(const gp::Move& move);
    // The letters drawn after a move: the first (|next| - |leave|) letters of
    // the sorted multiset difference next - leave.
    static mn::mstring DrawnLetters(const mn::mstring& leave, const mn::mstring& next);

private:
    int PlayerCount() const { return game_.PlayerCount(); }
    int MoveCount() const { return game_.MoveCount(); }
    bool IsFrame(int i) const { return i >= 0 && i < FrameCount(); }
    // The board of frame b, and each player's rack at his next turn from
    // frame b on.
    void FillPicture(int b, GStatus& picture) const;
    // Frame f's rack as picture cells; empty cells past the end.
    mn::array<int> RackCells(int f) const;
    void MarkMove(const gp::Move& move, int player, GStatus& picture) const;

    gp::Game game_;
    mn::array<GFrame> frames_;
    UserObjects* objects_ = nullptr;
    int engineMoves_ = 0;
    int sampleCount_ = 0;
    uint32_t seed_ = 0;
    unsigned generation_ = 0;
    mn::array2<int> moveMap_;
    bool sharedRack_ = false;
};
