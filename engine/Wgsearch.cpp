// The move generator's searches: per direction, every empty square of every
// line is searched for the moves whose first new tile stands on it; each move
// found is scored and stored.

#include <algorithm>
#include <functional>

#include "engine/Wgengine.h"

namespace wg {

namespace {

// Steps the letters of a zero-terminated run (at least one) from the cursor's
// row, which is not null: the flags of the last step, or 0 when the run leaves
// the word tree before its last letter. As Engine::WalkRun, in fewer steps.
int WalkLetters(const unsigned char* run, sc::SearchStatus& cursor)
{
    const sc::NodeSeg* row = cursor.row;
    for (;;) {
        const sc::NodeSeg slot = row[*run - 1];
        const sc::NodeSeg* next = sc::ChildRow(row, slot);
        if (*++run == 0) {
            cursor.row = next;
            return int((slot & 1u) | (next != nullptr ? sc::StepPrefix : 0u));
        }
        if (next == nullptr)
            return 0;
        row = next;
    }
}

}  // namespace

// What one square's search needs at hand: where the move starts, and the
// squares its tiles may take beyond the first ones.
//   run squares    consecutive empty squares from the start (SearchFree,
//                  SearchThrough): their combined cross-sets;
//   extension      the j-th empty square further on, with the letters that
//                  stand directly after it (SearchPrefix, and SearchThrough
//                  beyond the letters ahead).
struct Engine::SquareSearch {
    SquareSearch(int d_, const BoardLine& line_, int firstPos_, int minTiles_)
        : d(d_), line(&line_), firstPos(firstPos_), minTiles(minTiles_)
    {
    }

    int d;
    const BoardLine* line;
    unsigned char moveStart[4];  // the row, column and direction of every move found here
    int firstPos;   // line position of the first new tile
    int minTiles;   // fewer tiles would leave the move unconnected, or not reach the best score (FindBestMove)
    int runLength;  // tiles that fit on the run squares (SearchFree) or the run (SearchThrough)
    const unsigned char* ahead;  // SearchThrough: the letters ending the run
    int placed;     // tiles laid before the first extension square
    int extCount;   // extension squares usable
    const LetterSet* runSet[256];
    const SquareScore* tileSquare[256];  // the square of each tile, by its place in the move
    const LetterSet* extSet[256];
    const unsigned char* extRun[256];  // letters after extension square j, or null
};

int Engine::GenerateMoves()
{
    int found = 0;
    // The best-first order holds a square's direction in a byte; beyond
    // that many directions every square is searched, each move compared.
    if (keepBestOnly_ && dirCount_ <= 256)
        return SearchBestFirst();
    for (int d = 0; d < dirCount_; ++d) {
        for (const BoardLine& line : lines_[d]) {
            LoadLine(line);
            for (int pos = 0; pos < line.count; ++pos)
                if (lineBuf_[pos] == 0)
                    found += SearchSquare(d, line, pos);
        }
    }
    return found;
}

int Engine::SearchBestFirst()
{
    byBound_.clear();
    // One key per square, its bound above its direction, line and position:
    // sorting the keys sorts the squares by bound. A board side is at most
    // 255 squares, and a direction has fewer than 65536 lines.
    // Only the squares ComputeCrossSets listed start a move.
    int maxBound = 0;
    for (const uint32_t start : starts_) {
        const int d = int(start >> 24), li = int(start >> 8 & 0xffff), pos = int(start & 0xff);
        if (const int bound = ScoreBound<false>(d, lines_[d][li], pos, 0); bound >= 0) {
            byBound_.push_back(uint64_t(bound) << 32 | uint64_t(start));
            maxBound = std::max(maxBound, bound);
        }
    }
    const std::vector<uint64_t>& order = SortBounds(maxBound);
    int found = 0, loadedDir = -1, loadedLine = -1;
    for (const uint64_t key : order) {
        const SquareBound sq{int(key >> 32), int(key >> 24 & 0xff), int(key >> 8 & 0xffff), int(key & 0xff)};
        if (haveBest_ && sq.bound < reinterpret_cast<const EMove*>(best_)->Score())
            break;
        const BoardLine& line = lines_[sq.d][sq.line];
        if (sq.d != loadedDir || sq.line != loadedLine) {
            LoadLine(line);
            loadedDir = sq.d;
            loadedLine = sq.line;
        }
        // Moves of fewer tiles than the first count whose bound reaches the
        // best score so far cannot replace it: the search leaves them out.
        // Only searches with a blank on the rack are long enough to pay for
        // working out the square's bounds by tile count.
        leastTiles_ = 0;
        if (haveBest_ && blankCount_ > 0)
            leastTiles_ = ScoreBound<true>(sq.d, line, sq.pos, reinterpret_cast<const EMove*>(best_)->Score());
        found += SearchSquare(sq.d, line, sq.pos);
    }
    leastTiles_ = 0;
    return found;
}

// The keys of byBound_, made in ascending order of direction, line and
// position, in descending order. Bounds span a short range: a counting sort
// by bound that takes the keys from the last orders them as a sort of the
// whole keys would.
const std::vector<uint64_t>& Engine::SortBounds(int maxBound)
{
    const size_t n = byBound_.size();
    if (n < 2)
        return byBound_;
    if (size_t(maxBound) > 4 * n + 256) {
        std::sort(byBound_.begin(), byBound_.end(), std::greater<uint64_t>());
        return byBound_;
    }
    // Bucket b holds the keys of bound maxBound - b.
    boundStart_.assign(size_t(maxBound) + 2, 0);
    uint32_t* const start = boundStart_.data() + 1;
    for (const uint64_t key : byBound_)
        ++start[maxBound - int(key >> 32)];
    for (int b = 0; b < maxBound; ++b)
        start[b + 1] += start[b];
    sortedBounds_.resize(n);
    uint32_t* const next = boundStart_.data();
    for (size_t i = n; i-- > 0;)
        sortedBounds_[next[maxBound - int(byBound_[i] >> 32)]++] = byBound_[i];
    return sortedBounds_;
}

int Engine::BestTileValue(int cell, int d) const
{
    const SquareScore& sq = squareScores_[size_t(cell) * dirCount_ + d];
    const LetterSet admitted = Combined(cell, d);
    int best = -1;
    const auto consider = [&](int value) {
        int v = value * sq.letterFactor;
        if (sq.matchValue != 0 && v == sq.matchValue)
            v *= rules_->ValueMultiplier;
        best = std::max(best, std::max(v, 0));
    };
    if (blankCount_ > 0 && !(admitted & playable_).Empty())
        consider(tileValue_[0]);
    // Highest value first: off a value-match square the first letter admitted is worth the most.
    for (unsigned char l : byValue_)
        if (admitted.Has(l)) {
            consider(tileValue_[l]);
            if (sq.matchValue == 0)
                break;
        }
    return best;
}

// A move of t tiles from `pos` lays them on the first t empty squares from
// there; its score is a part fixed by the squares (the letters already on the
// board, the word squares, the cross words' other letters) plus, for each
// tile, its value (times the letter square) times a weight of its square: the
// main word's word squares, plus the square's own word square for each cross
// word it makes. Two bounds hold for the tiles' part, and the lesser is taken:
//   - each square taken at the highest value a rack tile admitted there has;
//   - the t highest values of the rack given to the squares highest weight
//     first (no pairing of distinct tiles with the squares gives more), where
//     no square multiplies a matching value.
// The bound is the highest over the tile counts a move from here may have: a
// move cannot pass a square that admits no rack tile.
// Asked for the fewest tiles, the tile counts are taken from the fewest up,
// and the first whose bound reaches `score` is given.
template <bool Fewest>
int Engine::ScoreBound(int d, const BoardLine& line, int pos, int score) const
{
    if (Fewest && score < 0)
        return 0;
    const DirInfo& di = Dir(line.Cell(pos), d);
    if (di.minTiles == 0 || TileCount() < di.minTiles)
        return Fewest ? TileCount() : -1;
    const int maxTiles = std::min(TileCount(), di.emptyToEnd);
    // The rack trie tells which tile counts can make a word. A move that
    // stays on the empty run from here is a word of the rack's tiles alone;
    // one that reaches the letters ahead needs the first of them to follow
    // the run's tiles. Letters before the square leave every count open.
    const bool prefix = di.lettersBefore != 0;
    const int run = !prefix && TileCount() >= di.emptyRun && pos + di.emptyRun < line.count ? di.emptyRun : 0;
    const bool reachesAhead = run != 0 && Reaches(0, run + 1, unsigned(fields_[line.Cell(pos + run)].letter));
    // Bit t for each tile count t a move from here may have; the squares
    // beyond the highest are not looked at.
    uint32_t counts = ~uint32_t(0);
    if (!prefix) {
        const uint32_t ends = trieInfo_[0].ends;
        const uint32_t shorter = run != 0 ? (uint32_t(1) << run) - 1 : ~uint32_t(0);
        counts = (ends & shorter) | (reachesAhead ? ~shorter : 0);
    }
    counts &= ((uint32_t(2) << maxTiles) - 1) & ~((uint32_t(1) << di.minTiles) - 1);
    if (counts == 0)
        return Fewest ? TileCount() : 0;
    const int lastTiles = 31 - __builtin_clz(counts);
    // Per square so far: the letter square and the weight of its cross words.
    int letterFactors[Rules::MaxRackSize], crossWeights[Rules::MaxRackSize];
    int weights[Rules::MaxRackSize];  // of the squares so far, highest first, for wordFactor
    int fixedMain = di.valueBefore, fixedCross = 0, wordFactor = 1, bound = -1;
    int capSum = 0, capCross = 0;  // the squares' highest values, and those times their cross weights
    bool matching = false;
    // The rack's highest values given to the weights in order, while known.
    int byRack = 0;
    bool byRackKnown = true;
    for (int t = 1; t <= lastTiles; ++t) {
        const int cell = line.Cell(pos);
        const SquareScore& sq = squareScores_[size_t(cell) * dirCount_ + d];
        const int v = bestTile_[size_t(cell) * dirCount_ + d];
        if (v < 0)
            break;
        const int crossWeight = sq.crossWords != 0 ? sq.wordFactor * sq.crossWords : 0;
        matching = matching || sq.matchValue != 0;
        capSum += v;
        capCross += v * crossWeight;
        if (sq.crossWords != 0)
            fixedCross += sq.wordFactor * sq.crossBase;
        fixedMain += sq.valueAfter;
        pos += sq.lettersAfter + 1;
        letterFactors[t - 1] = sq.letterFactor;
        crossWeights[t - 1] = crossWeight;
        if (sq.wordFactor != 1) {
            // Every weight changes: weigh the squares again.
            wordFactor *= sq.wordFactor;
            for (int i = 0; i < t; ++i)
                weights[i] = letterFactors[i] * (wordFactor + crossWeights[i]);
            std::sort(weights, weights + t, [](int a, int b) { return a > b; });
            byRackKnown = false;
        } else {
            const int w = sq.letterFactor * (wordFactor + crossWeight);
            int i = t - 1;
            for (; i > 0 && weights[i - 1] < w; --i)
                weights[i] = weights[i - 1];
            weights[i] = w;
            // A weight that goes last meets the next highest rack value.
            if (i == t - 1)
                byRack += w * rackValues_[i];
            else
                byRackKnown = false;
        }
        if (!(counts >> t & 1))
            continue;
        const int fixed = fixedMain * wordFactor + fixedCross + (t == rackSize_ ? rules_->AllTilesBonus : 0);
        int tiles = capSum * wordFactor + capCross;
        // The rack's values can only lower the bound.
        if (Fewest ? fixed + tiles < score : fixed + tiles <= bound)
            continue;
        if (!matching) {
            if (!byRackKnown) {
                byRack = 0;
                for (int i = 0; i < t; ++i)
                    byRack += weights[i] * rackValues_[i];
                byRackKnown = true;
            }
            tiles = std::min(tiles, byRack);
        }
        if (Fewest && fixed + tiles >= score)
            return t;
        bound = std::max(bound, fixed + tiles);
    }
    return Fewest ? TileCount() : std::max(bound, 0);
}

void Engine::CombineCrossSets(int d)
{
    for (int cell = 0; cell < height_ * width_; ++cell)
        if (fields_[cell].letter == 0)
            fields_[cell].crossSet = Combined(cell, d);
}

// The entry test of the three searches: an empty square from which this rack
// can lay a connected move (stage 2 stops here; exploring starts at stage 3).
bool Engine::CanStartHere(int cell, int d) const
{
    const DirInfo& di = Dir(cell, d);
    return stageLimit_ >= 3 && fields_[cell].letter == 0 && di.minTiles != 0 && TileCount() >= di.minTiles;
}

int Engine::SearchSquare(int d, const BoardLine& line, int pos)
{
    const int cell = line.Cell(pos);
    const DirInfo& di = Dir(cell, d);
    if (di.lettersBefore != 0)
        return SearchPrefix(cell, d, line, pos);
    if (TileCount() >= di.emptyRun && pos + di.emptyRun < line.count)
        return SearchThrough(cell, d, line, pos);
    return SearchFree(cell, d, line, pos);
}

// The squares a word may take beyond the letters it has reached: from the
// empty square at `firstEmpty`, each next empty square follows the letters
// that stand after the previous one.
void Engine::PlanExtension(SquareSearch& s, int firstEmpty, int count) const
{
    s.extCount = count;
    int p = firstEmpty;
    const int step = s.line->step;
    const LetterSet* const sets = &Combined(s.line->start, s.d);
    const SquareScore* const scores = &squareScores_[size_t(s.line->start) * dirCount_ + s.d];
    for (int j = 0; j < count; ++j) {
        const SquareScore* sq = scores + ptrdiff_t(p) * step * dirCount_;
        const int after = sq->lettersAfter;
        s.extSet[j] = sets + ptrdiff_t(p) * step;
        s.tileSquare[s.placed + j] = sq;
        s.extRun[j] = after ? &lineBuf_[p + 1] : nullptr;
        p += after + 1;
    }
}

// The run squares from `pos`: their combined cross-sets and scores.
void Engine::PlanRun(SquareSearch& s, int pos, int count) const
{
    const ptrdiff_t step = s.line->step;
    const int cell = s.line->Cell(pos);
    const LetterSet* set = &Combined(cell, s.d);
    const SquareScore* sq = &squareScores_[size_t(cell) * dirCount_ + s.d];
    for (int k = 0; k < count; ++k, set += step, sq += step * dirCount_) {
        s.runSet[k] = set;
        s.tileSquare[k] = sq;
    }
}

int Engine::SearchPrefix(int cell, int d, const BoardLine& line, int pos)
{
    if (!CanStartHere(cell, d))
        return 0;
    const DirInfo& di = Dir(cell, d);
    sc::SearchStatus cursor(*dict_);
    if (!(WalkRun(&lineBuf_[pos - di.lettersBefore], cursor) & sc::StepPrefix))
        return 0;
    SquareSearch s(d, line, pos, std::max(di.minTiles, leastTiles_));
    s.placed = 0;
    PlanExtension(s, pos, std::min(TileCount(), di.emptyToEnd));
    BeginSquare(s, di);
    return Extend(s, cursor, 0);
}

int Engine::SearchFree(int cell, int d, const BoardLine& line, int pos)
{
    if (!CanStartHere(cell, d))
        return 0;
    const DirInfo& di = Dir(cell, d);
    SquareSearch s(d, line, pos, std::max(di.minTiles, leastTiles_));
    s.runLength = std::min(di.emptyRun, TileCount());
    if (s.runLength < s.minTiles || s.runLength <= 0)
        return 0;
    PlanRun(s, pos, s.runLength);
    BeginSquare(s, di);
    return WalkFree(s, 0, 0);
}

int Engine::SearchThrough(int cell, int d, const BoardLine& line, int pos)
{
    if (!CanStartHere(cell, d))
        return 0;
    const DirInfo& di = Dir(cell, d);
    const int run = di.emptyRun;
    SquareSearch s(d, line, pos, std::max(di.minTiles, leastTiles_));
    s.runLength = run;
    s.ahead = &lineBuf_[pos + run];
    s.placed = run;
    PlanRun(s, pos, run);
    BeginSquare(s, di);
    const int maxExtra = std::min(TileCount() - run, di.emptyToEnd - run);
    // The last run square is followed by the letters ahead, then the extension.
    PlanExtension(s, pos + run + s.tileSquare[run - 1]->lettersAfter, maxExtra);
    return WalkThrough(s, 0, 0);
}

// Lays the free rack tiles from extension square j on (ExtendPlain, ExtendBlank).
inline int Engine::Extend(const SquareSearch& s, const sc::SearchStatus& cursor, int j)
{
    return blanksLeft_ > 0 ? ExtendBlank(s, cursor, j) : ExtendPlain(s, cursor, j);
}

// Rack trie walk along the run squares: each child whose letter the square
// admits; a node that spells a word is a move.
int Engine::WalkFree(const SquareSearch& s, uint32_t node, int k)
{
    int found = 0;
    const SearchNode& n = nodes_[node];
    const LetterSet& admitted = *s.runSet[k];
    // Below a child, words of at least minTiles tiles that end on the run.
    const uint32_t endsBelow = EndsMask(std::max(1, s.minTiles - k - 1), s.runLength - k - 1);
    const bool store = k + 1 >= s.minTiles;
    // Laying a tile stores a byte, which may alias any field: the records are kept aside.
    const SearchNode* const nodes = nodes_.data();
    const TrieInfo* const info = trieInfo_.data();
    const uint32_t end = n.firstChild + n.childCount;
    if (!store) {
        // Too few tiles yet for a move: only the children below which a word ends.
        for (uint32_t c = n.firstChild; c < end; ++c) {
            const SearchNode& child = nodes[c];
            if (!(info[c].ends & endsBelow) || !admitted.Has(child.code & 0x7F))
                continue;
            SetTile(k, child.code);
            found += WalkFree(s, c, k + 1);
        }
        return found;
    }
    for (uint32_t c = n.firstChild; c < end; ++c) {
        const SearchNode& child = nodes[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        const bool word = child.wordEnd;
        const bool deeper = (info[c].ends & endsBelow) != 0;
        if (!word && !deeper)
            continue;
        SetTile(k, child.code);
        if (word)
            found += StoreMove(s, k + 1);
        if (deeper)
            found += WalkFree(s, c, k + 1);
    }
    return found;
}

// As WalkFree; on the last run square the word runs into the letters ahead
// and may go on past them with the tiles the path left on the rack.
int Engine::WalkThrough(const SquareSearch& s, uint32_t node, int k)
{
    int found = 0;
    const SearchNode& n = nodes_[node];
    const LetterSet& admitted = *s.runSet[k];
    const unsigned ahead = s.ahead[0];
    const uint64_t aheadBit = uint64_t(1) << (ahead & 63);
    const SearchNode* const nodes = nodes_.data();
    const TrieInfo* const info = trieInfo_.data();
    const uint64_t* const reach = reach_.data();
    const uint32_t end = n.firstChild + n.childCount;
    if (k + 1 == s.runLength) {
        // The last run square: the child's row must go on with the letters ahead.
        for (uint32_t c = n.firstChild; c < end; ++c) {
            const SearchNode& child = nodes[c];
            // Most children fail the reach: it is tested first.
            if (!(reach[info[c].reachAt] & aheadBit) || child.row == nullptr || !admitted.Has(child.code & 0x7F))
                continue;
            const unsigned code = child.code;
            SetTile(k, code);
            sc::SearchStatus cursor;
            cursor.row = child.row;
            const int r = WalkLetters(s.ahead, cursor);
            if ((r & 1) && k + 1 >= s.minTiles)
                found += StoreMove(s, k + 1);
            if ((r & 2) && s.extCount != 0) {
                TakeTile(code);
                found += Extend(s, cursor, 0);
                PutTile(code);
            }
        }
        return found;
    }
    // Below a child: words of at least minTiles tiles that end before the
    // last run square, and the letter ahead right after the last run square.
    const uint32_t endsBelow = EndsMask(std::max(1, s.minTiles - k - 1), s.runLength - k - 2);
    const uint32_t toAhead = uint32_t(s.runLength - k - 1);  // offset of that distance in a reach
    const bool store = k + 1 >= s.minTiles;
    if (!store && endsBelow == 0) {
        // Only moves through the letters ahead: the tiles must lead to them.
        for (uint32_t c = n.firstChild; c < end; ++c) {
            const SearchNode& child = nodes[c];
            if (!(reach[info[c].reachAt + toAhead] & aheadBit) || !admitted.Has(child.code & 0x7F))
                continue;
            const unsigned code = child.code;
            SetTile(k, code);
            TakeTile(code);
            found += WalkThrough(s, c, k + 1);
            PutTile(code);
        }
        return found;
    }
    for (uint32_t c = n.firstChild; c < end; ++c) {
        const SearchNode& child = nodes[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        const bool word = store && child.wordEnd;
        const bool deeper = (info[c].ends & endsBelow) != 0 || (reach[info[c].reachAt + toAhead] & aheadBit) != 0;
        if (!word && !deeper)
            continue;
        const unsigned code = child.code;
        SetTile(k, code);
        if (word)
            found += StoreMove(s, k + 1);
        if (deeper) {
            TakeTile(code);
            found += WalkThrough(s, c, k + 1);
            PutTile(code);
        }
    }
    return found;
}

// Lays the free rack tiles, one per extension square, in every order: each
// letter the square admits that a free tile can lay. With no blank left the
// rack's few letters are stepped and tried one by one; with one, see
// ExtendBlank.
int Engine::ExtendPlain(const SquareSearch& s, const sc::SearchStatus& cursor, int j)
{
    int found = 0;
    const unsigned char* run = s.extRun[j];
    const int t = s.placed + j;
    const bool store = t + 1 >= s.minTiles;
    const bool deeper = j + 1 < s.extCount;
    const LetterSet letters = *s.extSet[j] & lettersLeft_;
    letters.ForEach([&](unsigned letter) {
        const sc::NodeSeg slot = cursor.row[letter - 1];
        if (slot == 0)
            return;
        sc::SearchStatus next;
        next.row = sc::ChildRow(cursor.row, slot);
        int r = int((slot & 1u) | (next.row != nullptr ? sc::StepPrefix : 0u));
        if (run)
            r = (r & 2) ? WalkLetters(run, next) : 0;
        if (!((r & 1) && store) && !((r & 2) && deeper))
            return;
        SetTile(t, letter);
        if ((r & 1) && store)
            found += StoreMove(s, t + 1);
        if ((r & 2) && deeper) {
            TakeTile(letter);
            found += ExtendPlain(s, next, j + 1);  // still no blank
            PutTile(letter);
        }
    });
    return found;
}

// Extend with a blank on the rack: each letter the square admits that the
// row continues with, by a blank and by a tile of that letter. Every
// word-tree row the next squares need is asked for before any is used, so
// that their reads overlap.
int Engine::ExtendBlank(const SquareSearch& s, const sc::SearchStatus& cursor, int j)
{
    struct Next {
        unsigned letter;
        unsigned flags;
        const sc::NodeSeg* row;
    };
    Next steps[128];
    int count = 0;
    const unsigned char* run = s.extRun[j];
    const unsigned ahead = run ? run[0] - 1u : 0u;
    // A blank makes nearly every letter layable, of which the row continues
    // with few: only those are tried.
    const LetterSet letters = *s.extSet[j] & playable_ & NextLetters(cursor.row);
    letters.ForEach([&](unsigned letter) {
        const sc::NodeSeg slot = cursor.row[letter - 1];
        const sc::NodeSeg* row = sc::ChildRow(cursor.row, slot);
        if (row != nullptr)
            __builtin_prefetch(row + ahead);
        steps[count++] = Next{letter, (slot & 1u) | (row != nullptr ? sc::StepPrefix : 0u), row};
    });

    int found = 0;
    const int t = s.placed + j;
    const bool store = t + 1 >= s.minTiles;
    const bool deeper = j + 1 < s.extCount;
    for (int i = 0; i < count; ++i) {
        sc::SearchStatus next;
        next.row = steps[i].row;
        int r = int(steps[i].flags);
        if (run)
            r = (r & 2) ? WalkLetters(run, next) : 0;
        if (!((r & 1) && store) && !((r & 2) && deeper))
            continue;
        const unsigned letter = steps[i].letter;
        for (const unsigned code : {letter | 0x80u, letter}) {
            if (!(code & 0x80) && letterLeft_[letter] == 0)
                continue;
            SetTile(t, code);
            if ((r & 1) && store)
                found += StoreMove(s, t + 1);
            if ((r & 2) && deeper) {
                TakeTile(code);
                found += Extend(s, next, j + 1);
                PutTile(code);
            }
        }
    }
    return found;
}

// The score of the move of the first n tiles of word_: the sums of the tiles
// before the first changed since the last move scored are kept.
inline int Engine::Score(const SquareSearch& s, int n)
{
    const int valueMultiplier = rules_->ValueMultiplier;
    for (int t = scored_; t < n; ++t) {
        const SquareScore& sq = *s.tileSquare[t];
        const unsigned char code = word_[t];
        int v = tileValue_[code & 0x80 ? 0 : code] * sq.letterFactor;
        if (sq.matchValue != 0 && v == sq.matchValue)
            v *= valueMultiplier;
        ScoreSums next = sums_[t];
        next.wordFactor *= sq.wordFactor;
        if (sq.crossWords != 0)
            next.cross += sq.wordFactor * (sq.crossBase + sq.crossWords * v);
        next.main += v + sq.valueAfter;
        sums_[t + 1] = next;
    }
    scored_ = n;
    const ScoreSums& all = sums_[n];
    return all.main * all.wordFactor + all.cross + (n == rackSize_ ? rules_->AllTilesBonus : 0);
}

int Engine::StoreMove(const SquareSearch& s, int n)
{
    if (stageLimit_ < 4)
        return 1;
    const int score = Score(s, n);
    if (keepBestOnly_) {
        if (!haveBest_ || score >= reinterpret_cast<const EMove*>(best_)->Score()) {
            EMove* candidate = reinterpret_cast<EMove*>(candidate_);
            WriteMove(*candidate, s, n, score);
            KeepIfBest(*candidate, s.d);
        }
        return 1;
    }
    EMove* m = reinterpret_cast<EMove*>(store_->Alloc(EMove::RecordSize(n)));
    WriteMove(*m, s, n, score);
    AddMove(m);
    return 1;
}

// Every move of a square starts at the same place: the first of the letters
// before its first tile, or that tile.
void Engine::BeginSquare(SquareSearch& s, const DirInfo& first)
{
    const int firstCell = s.line->Cell(s.firstPos);
    const int wordStart = firstCell - s.line->step * first.lettersBefore;
    s.moveStart[0] = (unsigned char)(wordStart / width_);
    s.moveStart[1] = (unsigned char)(wordStart % width_);
    s.moveStart[2] = (unsigned char)(signed char)rules_->Directions[s.d].row;
    s.moveStart[3] = (unsigned char)(signed char)rules_->Directions[s.d].col;
    StartScoring(first);
}

void Engine::WriteMove(EMove& m, const SquareSearch& s, int n, int score) const
{
    m.row = s.moveStart[0];
    m.col = s.moveStart[1];
    m.drow = (signed char)s.moveStart[2];
    m.dcol = (signed char)s.moveStart[3];
    m.count = (unsigned char)n;
    std::copy(word_, word_ + n, m.Letters());
    m.SetScore(score);
}

}  // namespace wg
