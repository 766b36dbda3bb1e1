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
    if (!(WalkRun(&lineBuf_[pos - di.lettersBefore], cursor) & sc::StepPrefix))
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
    if (s.runLength < s.minTiles || s.runLength <= 0)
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

// Rack trie walk along the run squares: each child whose letter the square
// admits; a node that spells a word is a move.
int Engine::WalkFree(const SquareSearch& s, uint32_t node, int k)
{
    int found = 0;
    const SearchNode& n = nodes_[node];
    const LetterSet& admitted = *s.runSet[k];
    const bool deeper = k + 1 < s.runLength;
    for (uint32_t c = n.firstChild; c < n.firstChild + n.childCount; ++c) {
        const SearchNode& child = nodes_[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        word_[k] = child.code;
        if ((child.flags & NodeWordEnd) && k + 1 >= s.minTiles)
            found += StoreMove(s, k + 1);
        if (deeper && child.childCount)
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
    if (last)
        PrefetchNextLetters(n, admitted);
    for (uint32_t c = n.firstChild; c < n.firstChild + n.childCount; ++c) {
        const SearchNode& child = nodes_[c];
        if (!admitted.Has(child.code & 0x7F))
            continue;
        word_[k] = child.code;
        if (!last) {
            if ((child.flags & NodeWordEnd) && k + 1 >= s.minTiles)
                found += StoreMove(s, k + 1);
            if (child.childCount) {
                TakeTile(child.code);
                found += WalkThrough(s, c, k + 1);
                PutTile(child.code);
            }
            continue;
        }
        if (child.row == nullptr)
            continue;
        // Most paths cannot take the first letter ahead: the node's next
        // letters tell without reading the dictionary.
        int r = NextFlags(c, s.ahead[0]);
        sc::SearchStatus cursor;
        if ((r & 2) && (s.ahead[1] != 0 || s.extCount != 0)) {
            cursor.row = sc::ChildRow(child.row, child.row[s.ahead[0] - 1]);
            if (s.ahead[1] != 0)
                r = WalkRun(s.ahead + 1, cursor);
        } else if (s.ahead[1] != 0) {
            continue;
        }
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

// Asks for the word-tree rows whose next letters the children of `n` on the
// last run square will need, so that the reads overlap.
void Engine::PrefetchNextLetters(const SearchNode& n, const LetterSet& admitted) const
{
    for (uint32_t c = n.firstChild; c < n.firstChild + n.childCount; ++c) {
        const SearchNode& child = nodes_[c];
        if (child.row != nullptr && !(child.flags & NodeNextKnown) && admitted.Has(child.code & 0x7F)) {
            __builtin_prefetch(child.row);
            __builtin_prefetch(child.row + 16);
        }
    }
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
    (*s.extSet[j] & Layable()).ForEach([&](unsigned letter) {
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
            word_[s.placed + j] = (unsigned char)code;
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
