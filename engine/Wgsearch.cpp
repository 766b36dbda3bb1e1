// The move generator's searches: per direction, every empty square of every
// line is searched for the moves whose first new tile stands on it; each move
// found is scored and stored.

#include <algorithm>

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
    int firstPos;   // line position of the first new tile
    int minTiles;   // fewer tiles would leave the move unconnected
    int runLength;  // tiles that fit on the run squares (SearchFree) or the run (SearchThrough)
    const unsigned char* ahead;  // SearchThrough: the letters ending the run
    int placed;     // tiles laid before the first extension square
    int extCount;   // extension squares usable
    const LetterSet* runSet[256];
    const LetterSet* extSet[256];
    const unsigned char* extRun[256];  // letters after extension square j, or null
};

int Engine::GenerateMoves()
{
    int found = 0;
    for (int d = 0; d < dirCount_; ++d) {
        CombineCrossSets(d);
        for (const BoardLine& line : lines_[d]) {
            LoadLine(line);
            for (int pos = 0; pos < line.count; ++pos)
                if (lineBuf_[pos] == 0)
                    found += SearchSquare(d, line, pos);
        }
    }
    return found;
}

void Engine::CombineCrossSets(int d)
{
    for (int cell = 0; cell < height_ * width_; ++cell) {
        FieldInfo& f = fields_[cell];
        if (f.letter != 0)
            continue;
        f.crossSet.SetAll();
        for (int d2 = 0; d2 < dirCount_; ++d2)
            if (d2 != d)
                f.crossSet &= f.directions[d2].crossSet;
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
        s.extSet[j] = &fields_[cell].crossSet;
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
    if (WalkRun(&lineBuf_[pos - di.lettersBefore], cursor) == 0)
        return 0;
    SquareSearch s(d, line, pos, di.minTiles);
    s.placed = 0;
    PlanExtension(s, pos, std::min(TileCount(), di.emptyToEnd));
    return Extend(s, cursor, 0);
}

int Engine::SearchFree(int cell, int d, const BoardLine& line, int pos)
{
    if (!CanStartHere(cell, d))
        return 0;
    const DirInfo& di = Dir(cell, d);
    SquareSearch s(d, line, pos, di.minTiles);
    s.runLength = std::min(di.emptyRun, TileCount());
    if (s.runLength < s.minTiles)
        return 0;
    for (int k = 0; k < s.runLength; ++k)
        s.runSet[k] = &fields_[line.Cell(pos + k)].crossSet;
    return WalkFree(s, 0, 0);
}

int Engine::SearchThrough(int cell, int d, const BoardLine& line, int pos)
{
    if (!CanStartHere(cell, d))
        return 0;
    const DirInfo& di = Dir(cell, d);
    const int run = di.emptyRun;
    SquareSearch s(d, line, pos, di.minTiles);
    s.runLength = run;
    s.ahead = &lineBuf_[pos + run];
    s.placed = run;
    for (int k = 0; k < run; ++k)
        s.runSet[k] = &fields_[line.Cell(pos + k)].crossSet;
    const int maxExtra = std::min(TileCount() - run, di.emptyToEnd - run);
    const int lastRunPos = pos + run - 1;
    PlanExtension(s, lastRunPos + Dir(line.Cell(lastRunPos), d).lettersAfter + 1, maxExtra);
    return WalkThrough(s, 0, 0);
}

// Rack trie walk along the run squares: each edge whose letter the square
// admits; a node that spells a word is a move.
int Engine::WalkFree(const SquareSearch& s, uint32_t node, int k)
{
    int found = 0;
    const SearchNode& n = nodes_[node];
    const LetterSet& admitted = *s.runSet[k];
    for (uint32_t e = n.firstChild; e < n.firstChild + n.childCount; ++e) {
        const SearchNodeSeg& seg = segs_[e];
        if (!admitted.Has(seg.letter))
            continue;
        word_[k] = PlayedCode(seg);
        const SearchNode& child = nodes_[seg.child];
        if (child.wordEnd && k + 1 >= s.minTiles)
            found += StoreMove(s, k + 1);
        if (child.continues && k + 1 < s.runLength && child.childCount)
            found += WalkFree(s, seg.child, k + 1);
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
    for (uint32_t e = n.firstChild; e < n.firstChild + n.childCount; ++e) {
        const SearchNodeSeg& seg = segs_[e];
        if (!admitted.Has(seg.letter))
            continue;
        word_[k] = PlayedCode(seg);
        const SearchNode& child = nodes_[seg.child];
        if (!last) {
            if (child.wordEnd && k + 1 >= s.minTiles)
                found += StoreMove(s, k + 1);
            if (child.continues && child.childCount) {
                TakeTile(seg.slot, seg.letter);
                found += WalkThrough(s, seg.child, k + 1);
                PutTile(seg.slot, seg.letter);
            }
            continue;
        }
        sc::SearchStatus cursor(child.cursor);
        const int r = WalkRun(s.ahead, cursor);
        if ((r & 1) && k + 1 >= s.minTiles)
            found += StoreMove(s, k + 1);
        if ((r & 2) && s.extCount != 0) {
            TakeTile(seg.slot, seg.letter);
            found += Extend(s, cursor, 0);
            PutTile(seg.slot, seg.letter);
        }
    }
    return found;
}

// Lays the free rack tiles, one per extension square, in every order: the
// first free blank as each letter, then each distinct letter once.
int Engine::Extend(const SquareSearch& s, const sc::SearchStatus& cursor, int j)
{
    int found = 0;
    const LetterSet& admitted = *s.extSet[j];
    const unsigned char* run = s.extRun[j];
    const int n = s.placed + j + 1;
    const bool deeper = j + 1 < s.extCount;
    sc::SearchStatus next(cursor);
    auto tryLetter = [&](int letter, unsigned char code, bool blank) {
        int r = sc::StepFrom(letter, cursor, next);
        if (r != 0 && run)
            r = WalkRun(run, next);
        word_[s.placed + j] = code;
        if ((r & 1) && n >= s.minTiles)
            found += StoreMove(s, n);
        if ((r & 2) && deeper) {
            if (blank)
                --blanksLeft_;
            else
                --letterLeft_[letter];
            found += Extend(s, next, j + 1);
            if (blank)
                ++blanksLeft_;
            else
                ++letterLeft_[letter];
        }
    };
    if (blanksLeft_ > 0)
        for (int l = 1; l <= maxLetter_; ++l)
            if (admitted.Has(l))
                tryLetter(l, (unsigned char)(l | 0x80), true);
    for (unsigned char l : distinct_)
        if (letterLeft_[l] != 0 && admitted.Has(l))
            tryLetter(l, l, false);
    return found;
}

int Engine::StoreMove(const SquareSearch& s, int n)
{
    if (stageLimit_ < 4)
        return 1;
    const int score = ScoreMove(s.d, *s.line, s.firstPos, word_, n);
    if (keepBestOnly_) {
        KeepIfBest(s, n, score);
        return 1;
    }
    EMove* m = reinterpret_cast<EMove*>(store_->Alloc(EMove::RecordSize(n)));
    WriteMove(*m, s, n, score);
    AddMove(m);
    return 1;
}

void Engine::WriteMove(EMove& m, const SquareSearch& s, int n, int score) const
{
    const int firstCell = s.line->Cell(s.firstPos);
    const int wordStart = firstCell - s.line->step * Dir(firstCell, s.d).lettersBefore;
    m.row = (unsigned char)(wordStart / width_);
    m.col = (unsigned char)(wordStart % width_);
    m.drow = (signed char)rules_->Directions[s.d].row;
    m.dcol = (signed char)rules_->Directions[s.d].col;
    m.count = (unsigned char)n;
    std::copy(word_, word_ + n, m.Letters());
    m.SetScore(score);
}

int Engine::ScoreMove(int d, const BoardLine& line, int pos, const unsigned char* letters, int n) const
{
    int main = Dir(line.Cell(pos), d).valueBefore;
    int wordFactor = 1;
    int cross = 0;
    for (int t = 0; t < n; ++t) {
        const int cell = line.Cell(pos);
        const FieldInfo& f = fields_[cell];
        const unsigned char code = letters[t];
        int v = tileValue_[code & 0x80 ? 0 : code];
        int factor = 1;
        switch (f.bonusKind) {
        case 1:
            v *= f.bonusValue;
            break;
        case 2:
            factor = f.bonusValue;
            wordFactor *= factor;
            break;
        case 3:
            if (v == f.bonusValue)
                v *= rules_->ValueMultiplier;
            break;
        default:
            break;
        }
        int crossWord = 0;
        for (int d2 = 0; d2 < dirCount_; ++d2) {
            const DirInfo& other = f.directions[d2];
            if (d2 != d && other.lettersBefore + other.lettersAfter != 0)
                crossWord += other.valueBefore + v + other.valueAfter;
        }
        cross += factor * crossWord;
        const DirInfo& along = f.directions[d];
        main += v + along.valueAfter;
        pos += along.lettersAfter + 1;
    }
    int score = main * wordFactor + cross;
    if (n == rackSize_)
        score += rules_->AllTilesBonus;
    return score;
}

}  // namespace wg
