// The move generator's searches: per direction, every empty square of every
// line is searched for the moves whose first new tile stands on it; each move
// found is scored and stored.

#include <algorithm>
#include <functional>

#include "engine/Wgengine.h"

namespace wg {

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
    for (int d = 0; d < dirCount_; ++d) {
        CombineCrossSets(d);
        if (keepBestOnly_)
            continue;
        for (const BoardLine& line : lines_[d]) {
            LoadLine(line);
            for (int pos = 0; pos < line.count; ++pos)
                if (lineBuf_[pos] == 0)
                    found += SearchSquare(d, line, pos);
        }
    }
    return keepBestOnly_ ? SearchBestFirst() : found;
}

int Engine::SearchBestFirst()
{
    byBound_.clear();
    // Each square's best tile value, read by the bounds of every square whose moves can reach it.
    // A square that makes no cross word admits every letter: there the
    // rack's highest value is the best, unless a value is multiplied.
    bestTile_.resize(fields_.size() * size_t(dirCount_));
    const bool anyLetter = TileCount() != 0 && (blankCount_ == 0 || !playable_.Empty());
    for (int cell = 0; cell < height_ * width_; ++cell)
        if (fields_[cell].letter == 0)
            for (int d = 0; d < dirCount_; ++d) {
                const size_t at = size_t(cell) * dirCount_ + d;
                const SquareScore& sq = squareScores_[at];
                bestTile_[at] = anyLetter && sq.crossWords == 0 && sq.matchValue == 0
                                    ? std::max(rackValues_[0] * sq.letterFactor, 0)
                                    : BestTileValue(cell, d);
            }
    // One key per square, its bound above its direction, line and position:
    // sorting the keys sorts the squares by bound. A board side is at most
    // 255 squares, and a direction has fewer than 65536 lines.
    for (int d = 0; d < dirCount_; ++d) {
        const std::vector<BoardLine>& lines = lines_[d];
        for (int li = 0; li < int(lines.size()); ++li)
            for (int pos = 0; pos < lines[li].count; ++pos) {
                // Most squares start no move: they are passed over without a call.
                const int cell = lines[li].Cell(pos);
                if (fields_[cell].letter != 0 || Dir(cell, d).minTiles == 0 || TileCount() < Dir(cell, d).minTiles)
                    continue;
                if (const int bound = ScoreBound(d, lines[li], pos); bound >= 0)
                    byBound_.push_back(uint64_t(bound) << 32 | uint64_t(d) << 24 | uint64_t(li) << 8 | uint64_t(pos));
            }
    }
    std::sort(byBound_.begin(), byBound_.end(), std::greater<uint64_t>());
    int found = 0, loadedDir = -1, loadedLine = -1;
    for (const uint64_t key : byBound_) {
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
        if (haveBest_ && blankCount_ > 0) {
            int byTiles[Rules::MaxRackSize + 1];
            ScoreBound(sq.d, line, sq.pos, byTiles);
            const int best = reinterpret_cast<const EMove*>(best_)->Score();
            while (leastTiles_ < TileCount() && byTiles[leastTiles_] < best)
                ++leastTiles_;
        }
        found += SearchSquare(sq.d, line, sq.pos);
    }
    leastTiles_ = 0;
    return found;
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
int Engine::ScoreBound(int d, const BoardLine& line, int pos, int* byTiles) const
{
    if (byTiles != nullptr)
        std::fill(byTiles, byTiles + TileCount() + 1, -1);
    const DirInfo& di = Dir(line.Cell(pos), d);
    if (di.minTiles == 0 || TileCount() < di.minTiles)
        return -1;
    const int maxTiles = std::min(TileCount(), di.emptyToEnd);
    // The rack trie tells which tile counts can make a word. A move that
    // stays on the empty run from here is a word of the rack's tiles alone;
    // one that reaches the letters ahead needs the first of them to follow
    // the run's tiles. Letters before the square leave every count open.
    const bool prefix = di.lettersBefore != 0;
    const int run = !prefix && TileCount() >= di.emptyRun && pos + di.emptyRun < line.count ? di.emptyRun : 0;
    const bool reachesAhead = run != 0 && Reaches(0, run + 1, unsigned(fields_[line.Cell(pos + run)].letter));
    const auto possible = [&](int t) {
        return prefix || (run != 0 && t >= run ? reachesAhead : EndsWithin(0, t, t));
    };
    // Per square so far: the letter square and the weight of its cross words.
    int letterFactors[Rules::MaxRackSize], crossWeights[Rules::MaxRackSize];
    int weights[Rules::MaxRackSize];  // of the squares so far, highest first, for wordFactor
    int fixedMain = di.valueBefore, fixedCross = 0, wordFactor = 1, bound = -1;
    int capSum = 0, capCross = 0;  // the squares' highest values, and those times their cross weights
    bool matching = false;
    for (int t = 1; t <= maxTiles; ++t) {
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
        } else {
            const int w = sq.letterFactor * (wordFactor + crossWeight);
            int i = t - 1;
            for (; i > 0 && weights[i - 1] < w; --i)
                weights[i] = weights[i - 1];
            weights[i] = w;
        }
        if (t < di.minTiles || !possible(t))
            continue;
        const int fixed = fixedMain * wordFactor + fixedCross + (t == rackSize_ ? rules_->AllTilesBonus : 0);
        int tiles = capSum * wordFactor + capCross;
        if (byTiles == nullptr && fixed + tiles <= bound)
            continue;
        if (!matching) {
            int byRack = 0;
            for (int i = 0; i < t; ++i)
                byRack += weights[i] * rackValues_[i];
            tiles = std::min(tiles, byRack);
        }
        if (byTiles != nullptr)
            byTiles[t] = fixed + tiles;
        bound = std::max(bound, fixed + tiles);
    }
    return std::max(bound, 0);
}

void Engine::CombineCrossSets(int d)
{
    combined_.resize(fields_.size() * size_t(dirCount_));
    for (int cell = 0; cell < height_ * width_; ++cell) {
        FieldInfo& f = fields_[cell];
        if (f.letter != 0)
            continue;
        if (dirCount_ == 2) {
            f.crossSet = f.directions[1 - d].crossSet;
        } else {
            f.crossSet.SetAll();
            for (int d2 = 0; d2 < dirCount_; ++d2)
                if (d2 != d)
                    f.crossSet &= f.directions[d2].crossSet;
        }
        combined_[size_t(d) * fields_.size() + cell] = f.crossSet;
    }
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
    for (int j = 0; j < count; ++j) {
        const int cell = s.line->Cell(p);
        const int after = Dir(cell, s.d).lettersAfter;
        s.extSet[j] = &Combined(cell, s.d);
        s.tileSquare[s.placed + j] = &squareScores_[size_t(cell) * dirCount_ + s.d];
        s.extRun[j] = after ? &lineBuf_[p + 1] : nullptr;
        p += after + 1;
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
    for (int k = 0; k < s.runLength; ++k) {
        s.runSet[k] = &Combined(line.Cell(pos + k), d);
        s.tileSquare[k] = &squareScores_[size_t(line.Cell(pos + k)) * dirCount_ + d];
    }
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
    for (int k = 0; k < run; ++k) {
        s.runSet[k] = &Combined(line.Cell(pos + k), d);
        s.tileSquare[k] = &squareScores_[size_t(line.Cell(pos + k)) * dirCount_ + d];
    }
    BeginSquare(s, di);
    const int maxExtra = std::min(TileCount() - run, di.emptyToEnd - run);
    const int lastRunPos = pos + run - 1;
    PlanExtension(s, lastRunPos + Dir(line.Cell(lastRunPos), d).lettersAfter + 1, maxExtra);
    return WalkThrough(s, 0, 0);
}

// Rack trie walk along the run squares: each child whose letter the square
// admits; a node that spells a word is a move.
int Engine::WalkFree(const SquareSearch& s, uint32_t node, int k)
{
    int found = 0;
    const SearchNode& n = nodes_[node];
    const LetterSet& admitted = *s.runSet[k];
    // Below a child, words of at least minTiles tiles that end on the run.
    const int nearest = std::max(1, s.minTiles - k - 1), farthest = s.runLength - k - 1;
    // Laying a tile stores a byte, which may alias any field: the loop's bounds are kept aside.
    const SearchNode* const nodes = nodes_.data();
    const uint32_t end = n.firstChild + n.childCount;
    for (uint32_t c = n.firstChild; c < end; ++c) {
        const SearchNode& child = nodes[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        SetTile(k, child.code);
        if ((child.wordEnd) && k + 1 >= s.minTiles)
            found += StoreMove(s, k + 1);
        if (EndsWithin(c, nearest, farthest))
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
    const bool last = k + 1 == s.runLength;
    const unsigned ahead = s.ahead[0];
    // Below a child: words of at least minTiles tiles that end before the
    // last run square, and the letter ahead right after the last run square.
    const int nearest = std::max(1, s.minTiles - k - 1), farthest = s.runLength - k - 2;
    const int toAhead = s.runLength - k;
    const SearchNode* const nodes = nodes_.data();
    const uint32_t end = n.firstChild + n.childCount;
    for (uint32_t c = n.firstChild; c < end; ++c) {
        const SearchNode& child = nodes[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        SetTile(k, child.code);
        if (!last) {
            if ((child.wordEnd) && k + 1 >= s.minTiles)
                found += StoreMove(s, k + 1);
            if (EndsWithin(c, nearest, farthest) || Reaches(c, toAhead, ahead)) {
                TakeTile(child.code);
                found += WalkThrough(s, c, k + 1);
                PutTile(child.code);
            }
            continue;
        }
        if (child.row == nullptr || !Reaches(c, 1, ahead))
            continue;
        sc::SearchStatus cursor;
        cursor.row = child.row;
        const int r = WalkRun(s.ahead, cursor);
        if ((r & 1) && k + 1 >= s.minTiles)
            found += StoreMove(s, k + 1);
        if ((r & 2) && s.extCount != 0) {
            TakeTile(child.code);
            found += Extend(s, cursor, 0);
            PutTile(child.code);
        }
    }
    return found;
}

// Lays the free rack tiles, one per extension square, in every order: each
// letter the square admits that a free tile can lay, by a tile of that letter
// and by a blank. Every word-tree row the next squares need is asked for
// before any is used, so that their reads overlap.
int Engine::Extend(const SquareSearch& s, const sc::SearchStatus& cursor, int j)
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
    LetterSet letters = *s.extSet[j] & Layable();
    // A blank makes nearly every letter layable, of which the row continues
    // with few: only those are tried.
    if (blanksLeft_ > 0)
        letters &= NextLetters(cursor.row);
    letters.ForEach([&](unsigned letter) {
        const sc::NodeSeg slot = cursor.row[letter - 1];
        if (slot == 0)
            return;
        const sc::NodeSeg* row = sc::ChildRow(cursor.row, slot);
        if (row != nullptr)
            __builtin_prefetch(row + ahead);
        steps[count++] = Next{letter, (slot & 1u) | (row != nullptr ? sc::StepPrefix : 0u), row};
    });

    int found = 0;
    const int n = s.placed + j + 1;
    const bool deeper = j + 1 < s.extCount;
    for (int i = 0; i < count; ++i) {
        sc::SearchStatus next;
        next.row = steps[i].row;
        int r = int(steps[i].flags);
        if (run)
            r = (r & 2) ? WalkRun(run, next) : 0;
        if (r == 0)
            continue;
        const unsigned letter = steps[i].letter;
        for (const unsigned code : {letter | 0x80u, letter}) {
            if (code & 0x80 ? blanksLeft_ == 0 : letterLeft_[letter] == 0)
                continue;
            SetTile(s.placed + j, code);
            if ((r & 1) && n >= s.minTiles)
                found += StoreMove(s, n);
            if ((r & 2) && deeper) {
                TakeTile(code);
                found += Extend(s, next, j + 1);
                PutTile(code);
            }
        }
    }
    return found;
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

// The score of the move of the first n tiles of word_: the sums of the tiles
// before the first changed since the last move scored are kept.
int Engine::Score(const SquareSearch& s, int n)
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

}  // namespace wg
