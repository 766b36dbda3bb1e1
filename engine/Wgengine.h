#pragma once
// The move generator: every legal placement of rack tiles on a position, scored
// and sorted best first.
//
// A search turns the position into working records (the sorted rack, one record
// per square with per-direction neighbour runs, anchors, minimum tile counts and
// cross-check sets, and a trie of the rack sequences that start words), then
// tries every empty square in every rules direction with one of three searches:
//   SearchPrefix   letters stand directly before the square: the word extends them;
//   SearchThrough  the empty run ahead ends at a letter the rack can reach;
//   SearchFree     the word stays inside the empty run.
// A move is found from the square of its first new tile, so each move is found
// once per direction. Moves are packed records (rules/Emove.h) in the caller's
// store; the caller's list holds pointers to them.

#include <algorithm>
#include <cstdint>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "dictionary/Dict.h"
#include "foundation/Pools.h"
#include "rules/Emove.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

namespace wg {

// The result of a search: pointers into the move store passed with the same call.
using MoveLst = std::vector<const EMove*>;

// FindBestMove's copy of a move: the bytes of one record, freed as a byte array.
struct EMoveFree {
    void operator()(EMove* m) const { delete[] reinterpret_cast<unsigned char*>(m); }
};
using EMovePtr = std::unique_ptr<EMove, EMoveFree>;

// A set of letter codes 1..127 as 128 bits: bit L admits letter code L.
// Cross-check sets are intersected and tested millions of times per search, so
// they are two machine words rather than arrays of flags.
class LetterSet {
public:
    void Clear() { bits_[0] = bits_[1] = 0; }
    void SetAll() { bits_[0] = bits_[1] = ~uint64_t(0); }
    void Add(unsigned letter) { bits_[letter >> 6] |= uint64_t(1) << (letter & 63); }
    bool Has(unsigned letter) const { return (bits_[letter >> 6] >> (letter & 63)) & 1; }
    bool Empty() const { return (bits_[0] | bits_[1]) == 0; }
    uint64_t Low() const { return bits_[0]; }  // letters 1..63
    uint64_t High() const { return bits_[1]; }  // letters 64..127
    static LetterSet OfWords(uint64_t low, uint64_t high)
    {
        LetterSet set;
        set.bits_[0] = low;
        set.bits_[1] = high;
        return set;
    }
    LetterSet& operator&=(const LetterSet& o)
    {
        bits_[0] &= o.bits_[0];
        bits_[1] &= o.bits_[1];
        return *this;
    }
    bool Intersects(const LetterSet& o) const { return ((bits_[0] & o.bits_[0]) | (bits_[1] & o.bits_[1])) != 0; }
    bool operator==(const LetterSet& o) const { return bits_[0] == o.bits_[0] && bits_[1] == o.bits_[1]; }
    LetterSet operator&(const LetterSet& o) const
    {
        LetterSet r = *this;
        return r &= o;
    }
    void Remove(unsigned letter) { bits_[letter >> 6] &= ~(uint64_t(1) << (letter & 63)); }
    // The letters a word-tree row has a slot for that is not 0: those a word
    // goes on with there. Found many slots at a time where the processor can.
    static LetterSet OfRow(const sc::NodeSeg* row, int letterCount)
    {
#if defined(__SSE2__)
        if (letterCount >= 32 && letterCount < 64) {
            // The first 32 slots in one step. Packing with signed saturation
            // keeps a slot that is not 0 from becoming 0, so the slots are
            // packed down to bytes before they are compared with 0.
            const auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)); };
            const __m128i low = _mm_packs_epi16(_mm_packs_epi32(load(0), load(4)), _mm_packs_epi32(load(8), load(12)));
            const __m128i high = _mm_packs_epi16(_mm_packs_epi32(load(16), load(20)), _mm_packs_epi32(load(24), load(28)));
            const __m128i zeros = _mm_setzero_si128();
            const uint32_t zero = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zeros))) |
                                  (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zeros))) << 16);
            uint64_t slots = uint32_t(~zero);  // bit i for slot i, letter i + 1
            for (int i = 32; i < letterCount; ++i)
                slots |= uint64_t(row[i] != 0) << i;
            return OfWords(slots << 1, 0);
        }
#endif
        uint64_t slots[2] = {0, 0};  // bit i for slot i, letter i + 1
        int i = 0;
#if defined(__SSE2__)
        // Sixteen slots at a time: their zero tests packed into one byte mask.
        const __m128i zeros = _mm_setzero_si128();
        const auto zeroMask = [&](int at) {
            return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), zeros);
        };
        for (; i + 16 <= letterCount; i += 16) {
            const __m128i low = _mm_packs_epi32(zeroMask(i), zeroMask(i + 4));
            const __m128i high = _mm_packs_epi32(zeroMask(i + 8), zeroMask(i + 12));
            const unsigned zero = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
            slots[i >> 6] |= uint64_t(~zero & 0xFFFFu) << (i & 63);  // i is a multiple of 16: no word is straddled
        }
        for (; i + 4 <= letterCount; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const unsigned zero = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, _mm_setzero_si128()))));
            slots[i >> 6] |= uint64_t(~zero & 0xFu) << (i & 63);  // i is a multiple of 4: no word is straddled
        }
#endif
        for (; i < letterCount; ++i)
            slots[i >> 6] |= uint64_t(row[i] != 0) << (i & 63);
        LetterSet set;
        set.bits_[0] = slots[0] << 1;
        set.bits_[1] = (slots[1] << 1) | (slots[0] >> 63);
        return set;
    }
    // Calls f(letter) for each letter of the set, ascending.
    template <class F>
    void ForEach(F f) const
    {
        for (unsigned w = 0; w < 2; ++w)
            for (uint64_t b = bits_[w]; b != 0; b &= b - 1)
                f(unsigned(__builtin_ctzll(b)) + 64 * w);
    }

private:
    uint64_t bits_[2];
};

// One square along one direction. The numbers are set for empty squares only.
struct DirInfo {
    LetterSet crossSet;  // letters that form a word with the neighbours along this direction
    int minTiles;        // least tiles a connected move starting here must place; 0 = none can
    int emptyToEnd;      // empty squares from here (inclusive) to the end of the line
    int lettersBefore;   // run of letters directly before / after the square
    int lettersAfter;
    int valueBefore;     // tile values of those runs
    int valueAfter;
    int emptyRun;        // empty squares from here (inclusive) up to the next letter or the edge
};

// What a tile on an empty square adds to a move along one direction, all but
// its own value folded in ahead of the search: the square's bonus, and the
// cross words that the tile makes along the other directions.
struct SquareScore {
    int crossBase;               // value of the letters of those cross words
    int valueAfter;              // value of the letters after the square along the direction
    unsigned char letterFactor;  // the tile's value is multiplied by it (letter square)
    unsigned char matchValue;    // a tile of this value is multiplied by ValueMultiplier; 0 none
    unsigned char wordFactor;    // word square factor, 1 otherwise
    unsigned char crossWords;    // number of cross words the tile makes
    int lettersAfter;            // letters after the square along the direction
};

// One board square. `directions` points at the square's DirInfo records, one
// per rules direction, kept in one array of the search.
struct FieldInfo {
    int letter;               // letter on the square, 0 when empty; a blank holds the letter it plays
    int value;                // that tile's value (the blank's value for a blank)
    unsigned char bonusKind;  // the rules' bonus of the square
    unsigned char bonusValue;
    DirInfo* directions;
    LetterSet crossSet;       // empty squares: combined cross-set for the direction of the last CombineCrossSets
    int anchor;               // AnchorFree, AnchorYes or AnchorOccupied
};

enum { AnchorFree = 0, AnchorYes = 1, AnchorOccupied = 2 };

// The rack trie: every distinct sequence of rack tiles (blanks playing every
// letter) that is a path of the word tree, built once per search and shared by
// every square and direction. Nodes live in one array of the search and refer
// to each other by index; the children of a node are contiguous, so a walk
// reads them front to back. A record is 16 bytes: the edge into the node (the
// tile laid) together with the node itself, so a step costs one read.
struct SearchNode {
    const sc::NodeSeg* row;  // word-tree row after the path; null when no longer word begins with it
    uint32_t firstChild;     // children [firstChild, firstChild + childCount)
    unsigned char childCount;  // at most every letter by a blank and every distinct letter: below 255
    unsigned char code;      // letter of the edge into the node; bit 7 when a blank plays it
    unsigned char wordEnd;   // the path spells a word
};

// A line of the board along one direction, as cell indexes (row * Width + col):
// cell i of the line is start + step * i.
struct BoardLine {
    int start;
    int step;
    int count;
    int letters;  // where the line's letters start in the engine's copy of them, see lineLetters_
    int Cell(int i) const { return start + step * i; }
};

class Engine {
public:
    // Every move of the position, best first; keeps the first `count` (all when
    // 0) and returns how many were kept. Empties `moves` and `store` first.
    // Throws mn::mexception "Cannot continue: invalid input data" for a position
    // or rules the engine cannot work on; `moves` and `store` are then untouched.
    static unsigned FindMoves(const sc::Dictionary& dict, const Rules& rules, const Status& pos,
                              MoveLst& moves, mn::mrepv& store, unsigned count);

    // A copy of the best move, or null when the position has none.
    static EMovePtr FindBestMove(const sc::Dictionary& dict, const Rules& rules, const Status& pos);

    // The core of FindMoves: fills `moves` unsorted, returns the number found.
    // Stage limit: 1 and more generate, 3 and more explore and count, 4 and
    // more store the moves.
    int Search(const sc::Dictionary& dict, const Rules& rules, const Status& pos,
               MoveLst& moves, mn::mrepv& store, int stageLimit);

    virtual ~Engine() = default;

protected:
    // Refuses what the search cannot hold (BuildFieldGrid refuses the board's codes); see FindMoves.
    static void CheckInput(const sc::Dictionary& dict, const Rules& rules, const Status& pos);

    void PrepareRack();
    void PrepareBoard();
    void BuildFieldGrid();
    void ComputeLines();
    void ComputeRuns();
    void MarkAnchors();
    void ComputeCrossSets();  // and the first tile counts
    void CrossSet(DirInfo& di, const unsigned char* letters, int p, const unsigned char* candidates,
                  int candidateCount) const;
    void ComputeSquareScores();
    void BuildRackTree();

    virtual int GenerateMoves();
    // Sets every empty square's FieldInfo::crossSet to its combined cross-set for a move along d.
    void CombineCrossSets(int d);
    // Copies a line's letters (0 on empty squares, one 0 past the end) into the line buffer.
    void LoadLine(const BoardLine& line);
    // Picks the search for the empty square at `pos` of a line already loaded.
    int SearchSquare(int d, const BoardLine& line, int pos);
    bool CanStartHere(int cell, int d) const;
    int SearchPrefix(int cell, int d, const BoardLine& line, int pos);
    int SearchFree(int cell, int d, const BoardLine& line, int pos);
    int SearchThrough(int cell, int d, const BoardLine& line, int pos);
    void AddMove(const EMove* move) { moves_->push_back(move); }
    // The letters a word-tree row goes on with: one read of the set the
    // dictionary keeps beside its tree, or of every slot where it keeps none.
    LetterSet NextLetters(const sc::NodeSeg* row) const
    {
        return rowLetters_ ? LetterSet::OfWords(dict_->RowLetters(row), 0) : LetterSet::OfRow(row, letterCount_);
    }

    // Steps a zero-terminated run of letters from the cursor: the flags of the
    // last step, or 0 when the run is empty or leaves the word tree early.
    static int WalkRun(const unsigned char* run, sc::SearchStatus& cursor)
    {
        return int(sc::WalkWord(reinterpret_cast<const char*>(run), cursor));
    }

    DirInfo& Dir(int cell, int d) { return dirInfos_[cell * dirCount_ + d]; }
    const DirInfo& Dir(int cell, int d) const { return dirInfos_[cell * dirCount_ + d]; }
    int TileCount() const { return int(rack_.size()); }

    mn::mrepv* store_ = nullptr;
    std::vector<int> rack_;  // occupied rack slots, the blank as 0, ascending
    std::vector<FieldInfo> fields_;  // Height x Width, row-major
    std::vector<DirInfo> dirInfos_;  // square-major, one per rules direction
    // The records, squares and directions the squares' FieldInfo::directions were set for.
    const DirInfo* linkedDirs_ = nullptr;
    int linkedCells_ = 0;
    int linkedDirCount_ = 0;
    // Every empty square's combined cross-set for a move along each direction
    // (direction-major), as ComputeSquareScores left it; the searches read these.
    std::vector<LetterSet> combined_;
    const LetterSet& Combined(int cell, int d) const { return combined_[size_t(d) * fields_.size() + cell]; }
    std::vector<std::vector<BoardLine>> lines_;  // per direction, every line from its start
    // Every line's letters in line order, 0 on empty squares, each line's followed by one 0.
    std::vector<unsigned char> lineLetters_;
    std::vector<int> linesShape_;  // height, width and directions the lines were made for
    const sc::Dictionary* dict_ = nullptr;
    const Rules* rules_ = nullptr;
    const Status* pos_ = nullptr;
    MoveLst* moves_ = nullptr;
    int stageLimit_ = 0;
    int blankCount_ = 0;
    bool rowLetters_ = false;  // the dictionary keeps its rows' letter sets
    std::vector<SearchNode> nodes_;   // the rack trie (the first nodeCount_); node 0 is the root

    // Sizes of the search, taken from the rules.
    int height_ = 0;
    int width_ = 0;
    int dirCount_ = 0;
    int letterCount_ = 0;  // letters of the rules' tile set
    int maxLetter_ = 0;    // highest letter a blank plays
    int rackSize_ = 0;
    std::vector<int> tileValue_;  // by letter code; entry 0 the blank's value
    std::vector<SquareScore> squareScores_;  // square-major, one per rules direction; empty squares only

private:
    struct SquareSearch;

    // This thread's engine for FindMoves (bestOnly false) and FindBestMove.
    static Engine& ThreadEngine(bool bestOnly);

    // Rack tiles still free during a search: the count of each letter and of blanks.
    unsigned char letterLeft_[128] = {};
    int blanksLeft_ = 0;
    unsigned char letterTotal_[128] = {};  // tiles of each letter on the rack
    std::vector<unsigned char> distinct_;  // the rack's distinct letters, ascending
    std::vector<unsigned char> byValue_;   // the same, highest tile value first

    template <bool Blanks>
    uint32_t BuildTrieNode(uint32_t node, const sc::NodeSeg* row, int depth, LetterSet next);
    void MakeTrieRoom();
    uint32_t LeafReach(uint32_t first, uint32_t end, uint32_t nodeReach);
    // A node's reach at distance 1: the letters its row goes on with.
    uint64_t FollowSet(const LetterSet& next) const
    {
        return next.Low() != 0 && letterCount_ < 64 ? next.Low() : ~uint64_t(0);
    }
    // Whether a node whose row goes on with `next` gets children from the tiles left.
    bool HasChildren(const LetterSet& next) const
    {
        return blanksLeft_ > 0 ? !next.Empty() : lettersLeft_.Intersects(next);
    }
    // The same once the tile of `code` is taken.
    bool HasChildrenAfter(unsigned code, const LetterSet& next) const
    {
        if (code & 0x80)
            return blanksLeft_ > 1 ? !next.Empty() : lettersLeft_.Intersects(next);
        return blanksLeft_ > 0 ? !next.Empty() : LettersAfter(code).Intersects(next);
    }
    // The letters left once a tile of the letter `code` is taken.
    LetterSet LettersAfter(unsigned code) const
    {
        LetterSet left = lettersLeft_;
        if (letterLeft_[code] == 1)
            left.Remove(code);
        return left;
    }

    // What lies below each trie node, for cutting walks that cannot lead to a
    // move. A walk through to letters ahead needs the letter after its last
    // tile; a walk that stays on the empty squares needs a word to end.
    //   reach: for t = 1 .. TileCount - depth + 1, the letters that can come
    //          t steps below the node when the first t - 1 are rack tiles of
    //          the trie (bit L for letter L); every letter where unknown
    //   ends:  bit t when a trie path t steps below the node spells a word
    struct TrieInfo {
        uint32_t reachAt;  // the node's distance-1 entry in reach_
        uint32_t ends;
    };
    std::vector<TrieInfo> trieInfo_;
    std::vector<uint64_t> reach_;
    // Records of the trie in use; the vectors keep the size of the largest trie so far.
    uint32_t nodeCount_ = 0;
    uint32_t reachCount_ = 0;
    // The most records in use that still leave room for one more node's children.
    uint32_t nodeRoom_ = 0;
    uint32_t reachRoom_ = 0;
    int tiles_ = 0;  // TileCount() of the search, for the trie build
    // Whether `letter` can come t steps below the node, t at most TileCount
    // - depth + 1. Alphabets of 64 letters or more are not tracked: every
    // letter can come.
    bool Reaches(uint32_t node, int t, unsigned letter) const
    {
        return (reach_[trieInfo_[node].reachAt + uint32_t(t) - 1] >> (letter & 63)) & 1;
    }
    // The bits of the distances lo .. hi in TrieInfo::ends; none when hi < lo.
    static uint32_t EndsMask(int lo, int hi) { return hi >= lo ? ((uint32_t(2) << (hi - lo)) - 1) << lo : 0; }
    void PlanExtension(SquareSearch& s, int firstEmpty, int count) const;
    void PlanRun(SquareSearch& s, int pos, int count) const;
    int Extend(const SquareSearch& s, const sc::SearchStatus& cursor, int j);
    int ExtendBlank(const SquareSearch& s, const sc::SearchStatus& cursor, int j);
    int ExtendPlain(const SquareSearch& s, const sc::SearchStatus& cursor, int j);
    int StoreMove(const SquareSearch& s, int n);
    int WalkFree(const SquareSearch& s, uint32_t node, int k);
    int WalkThrough(const SquareSearch& s, uint32_t node, int k);
    // A tile, by the code it lays, leaves or returns to the rack during a walk.
    void TakeTile(unsigned code)
    {
        if (code & 0x80)
            --blanksLeft_;
        else if (--letterLeft_[code] == 0)
            lettersLeft_.Remove(code);
    }
    void PutTile(unsigned code)
    {
        if (code & 0x80)
            ++blanksLeft_;
        else if (letterLeft_[code]++ == 0)
            lettersLeft_.Add(code);
    }
    LetterSet lettersLeft_;  // the letters with letterLeft_ not 0
    LetterSet playable_;     // every letter a blank can play
    // The letters a free tile can lay now.
    LetterSet Layable() const { return blanksLeft_ > 0 ? playable_ : lettersLeft_; }

    // Scratch of the current line and square, sized once per search.
    std::vector<unsigned char> lineBuf_;
    unsigned char word_[256];  // letters of the move being built

    // A move's score is summed tile by tile; the sums after each tile of
    // word_ are kept, so that a move sharing its first tiles with the last
    // one scored adds up only the tiles after them.
    struct ScoreSums {
        int main;        // the main word's letters, word squares not applied
        int wordFactor;  // the main word's word squares
        int cross;       // the cross words, scored whole
    };
    ScoreSums sums_[257];
    int scored_ = 0;  // sums_[1 .. scored_] hold for the tiles in word_
    void StartScoring(const DirInfo& first)
    {
        sums_[0] = ScoreSums{first.valueBefore, 1, 0};
        scored_ = 0;
    }
    void SetTile(int t, unsigned code)
    {
        word_[t] = (unsigned char)code;
        scored_ = std::min(scored_, t);
    }
    int Score(const SquareSearch& s, int n);
    // Sets up the move start and the score sums for a square's search.
    void BeginSquare(SquareSearch& s, const DirInfo& first);

    // FindBestMove keeps only the best move found so far, in the result
    // order, instead of storing every move and sorting them.
    bool keepBestOnly_ = false;
    bool haveBest_ = false;
    unsigned char best_[EMove::RecordSize(255)];
    unsigned char candidate_[EMove::RecordSize(255)];
    int bestDir_ = 0;  // direction of the best move: among equal moves the earlier direction wins
    void WriteMove(EMove& m, const SquareSearch& s, int n, int score) const;
    void KeepIfBest(const EMove& candidate, int d);

    // Searching for the best move only, the squares of a direction are taken
    // by the bound of their moves' scores, highest first, and the rest are
    // dropped once no move from them can reach the best score found.
    struct SquareBound {
        int bound;
        int d;
        int line;
        int pos;
    };
    std::vector<uint32_t> starts_;   // direction, line and position of each square a move can start from
    std::vector<uint64_t> byBound_;  // bound, direction, line and position packed, see SearchBestFirst
    std::vector<uint64_t> sortedBounds_;  // the same keys ordered, highest first
    std::vector<uint32_t> boundStart_;   // the counting sort's buckets, by bound
    int leastTiles_ = 0;  // the fewest tiles a move of the square being searched may lay
    int SearchBestFirst();
    const std::vector<uint64_t>& SortBounds(int maxBound);
    // Fewest false: no move along d whose first tile stands at `pos` scores
    // more; -1 when none starts there. Fewest true: the fewest tiles of a
    // move from there whose bound reaches `score`, at least 0; TileCount()
    // when none does.
    template <bool Fewest>
    [[gnu::always_inline]] inline int ScoreBound(int d, const BoardLine& line, int pos, int score) const;
    // The highest value a rack tile that the square admits has there, bonus
    // included; -1 when the square admits no rack tile.
    int BestTileValue(int cell, int d) const;
    std::vector<int> bestTile_;  // BestTileValue of each empty square, square-major
    int rackValues_[Rules::MaxRackSize];  // the rack tiles' values, highest first
};

}  // namespace wg
