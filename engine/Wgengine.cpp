// Board preparation of the move generator: the rack, the field grid, neighbour
// runs, anchors, minimum tile counts, cross-check sets and the rack trie; and
// the entry points that run a search and order its result.

#include "engine/Wgengine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/Mexception.h"

namespace wg {

namespace {

const char* const kInvalidInput = "Cannot continue: invalid input data";

bool FitsByte(int v) { return v >= -128 && v <= 127; }

}  // namespace

// ---------------------------------------------------------------- entry points

void Engine::CheckInput(const sc::Dictionary& dict, const Rules& rules, const Status& pos)
{
    const int h = rules.Height, w = rules.Width;
    // Rows and columns are stored as bytes in the move records.
    // The rack trie's per-node records hold one bit per tile of the rack.
    bool ok = h > 0 && w > 0 && h <= 256 && w <= 256 && rules.RackSize >= 0 && rules.RackSize <= Rules::MaxRackSize;
    ok = ok && int(pos.board.rows()) == h && int(pos.board.cols()) == w && int(pos.rack.size()) == rules.RackSize;
    ok = ok && int(rules.Bonuses.rows()) == h && int(rules.Bonuses.cols()) == w;
    ok = ok && rules.Tiles.size() >= 1 && rules.Tiles.size() <= 128;
    for (unsigned i = 0; ok && i < rules.Directions.size(); ++i) {
        const auto& d = rules.Directions[i];
        ok = (d.row != 0 || d.col != 0) && FitsByte(d.row) && FitsByte(d.col);
    }
    ok = ok && rules.DirectionsFault().empty();
    if (!ok)
        throw mn::mexception(kInvalidInput);
    const unsigned letters = rules.Tiles.size() - 1;
    // The dictionary's rows have one slot per letter of its alphabet: a letter
    // beyond them would be read outside the table.
    if (dict.WordCount() != 0 && dict.GetLanguage().Size() != letters)
        throw mn::mexception(kInvalidInput);
    // The board's codes are checked as BuildFieldGrid reads them.
    for (unsigned i = 0; i < pos.rack.size(); ++i) {
        const unsigned code = pos.rack[i];
        const unsigned letter = code & 0x7F;
        // A blank may come as 128 or already marked with a letter.
        const bool blank = code & 0x80;
        if (code != 0 && (letter > letters || (!blank && letter == 0)))
            throw mn::mexception(kInvalidInput);
    }
}

int Engine::Search(const sc::Dictionary& dict, const Rules& rules, const Status& pos, MoveLst& moves,
                   mn::mrepv& store, int stageLimit)
{
    CheckInput(dict, rules, pos);
    dict_ = &dict;
    rules_ = &rules;
    pos_ = &pos;
    moves_ = &moves;
    store_ = &store;
    stageLimit_ = stageLimit;
    height_ = rules.Height;
    width_ = rules.Width;
    dirCount_ = int(rules.Directions.size());
    letterCount_ = int(rules.Tiles.size()) - 1;
    maxLetter_ = letterCount_;
    rackSize_ = rules.RackSize;
    rowLetters_ = dict.HasRowLetters();
    BuildFieldGrid();
    moves.clear();
    store.Reset();
    haveBest_ = false;
    if (dict.WordCount() == 0)
        return 0;
    PrepareRack();
    PrepareBoard();
    BuildRackTree();
    const int found = stageLimit >= 1 ? GenerateMoves() : 0;
    return found;
}

namespace {

// Comparison record of one move: the result order packed into two words, then
// the letters beyond the eighth and the generation index.
struct MoveKey {
    uint64_t hi;  // score descending, then tiles, row, column ascending
    uint64_t lo;  // the first eight letters, big-endian
    const EMove* move;
    uint32_t seq;
};

MoveKey MakeKey(const EMove* m, uint32_t seq)
{
    const uint32_t score = uint32_t(m->Score()) ^ 0x80000000u;  // signed order as unsigned
    MoveKey k;
    k.hi = (uint64_t(~score) << 32) | (uint64_t(m->count) << 16) | (uint64_t(m->row) << 8) | m->col;
    k.lo = 0;
    const unsigned char* l = m->Letters();
    for (unsigned i = 0; i < 8; ++i)
        k.lo = (k.lo << 8) | (i < m->count ? l[i] : 0);
    k.move = m;
    k.seq = seq;
    return k;
}

bool KeyBefore(const MoveKey& a, const MoveKey& b)
{
    if (a.hi != b.hi)
        return a.hi < b.hi;
    if (a.lo != b.lo)
        return a.lo < b.lo;
    const unsigned n = a.move->count;  // equal in both
    if (n > 8) {
        const int c = std::memcmp(a.move->Letters() + 8, b.move->Letters() + 8, n - 8);
        if (c != 0)
            return c < 0;
    }
    return a.seq < b.seq;
}

// The sort of a whole list works on one 64-bit word per move: the square part
// of the result order (score descending, then tiles, row, column), each field
// in the bits its range in this list needs, above the generation index. Moves
// with equal square parts are then ordered by their letters, and moves equal
// in those too by the index, which keeps them in generation order.
class ListSorter {
public:
    explicit ListSorter(const MoveLst& moves) : moves_(moves) {}

    // False when the fields of this list do not fit in one word.
    bool MakeKeys(std::vector<uint64_t>& keys)
    {
        const size_t n = moves_.size();
        int32_t least = moves_[0]->Score(), most = least;
        unsigned count = 0, row = 0, col = 0;
        for (const EMove* m : moves_) {
            least = std::min(least, m->Score());
            most = std::max(most, m->Score());
            count = std::max<unsigned>(count, m->count);
            row = std::max<unsigned>(row, m->row);
            col = std::max<unsigned>(col, m->col);
        }
        const int rankBits = BitWidth(uint64_t(int64_t(most) - least));
        const int countBits = BitWidth(count), rowBits = BitWidth(row), colBits = BitWidth(col);
        indexBits_ = BitWidth(n - 1);
        squareBits_ = rankBits + countBits + rowBits + colBits;
        if (squareBits_ + indexBits_ > 64)
            return false;
        keys.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const EMove& m = *moves_[i];
            uint64_t k = uint64_t(int64_t(most) - m.Score());
            k = (k << countBits) | m.count;
            k = (k << rowBits) | m.row;
            k = (k << colBits) | m.col;
            keys[i] = (k << indexBits_) | i;
        }
        return true;
    }

    // The result order of two keys.
    auto Before() const
    {
        return [this](uint64_t a, uint64_t b) {
            if ((a >> indexBits_) != (b >> indexBits_))
                return a < b;
            const uint64_t mask = (uint64_t(1) << indexBits_) - 1;
            const EMove& x = *moves_[a & mask];
            const int c = std::memcmp(x.Letters(), moves_[b & mask]->Letters(), x.count);  // equal counts
            return c != 0 ? c < 0 : a < b;
        };
    }

    // Sorts the keys by their square parts, keeping the index order among
    // equal ones, then each run of equal square parts by the letters.
    void RadixSort(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) const
    {
        const size_t n = keys.size();
        scratch.resize(n);
        uint64_t* from = keys.data();
        uint64_t* to = scratch.data();
        // Digits of 4 to 11 bits: each pass costs its buckets twice and the keys twice.
        int passes = 0, width = 0;
        size_t cost = SIZE_MAX;
        for (int w = 4; w <= 11 && squareBits_ != 0; ++w) {
            const int p = (squareBits_ + w - 1) / w;
            if (const size_t c = size_t(p) * ((size_t(2) << w) + 2 * n); c < cost) {
                cost = c;
                passes = p;
                width = (squareBits_ + p - 1) / p;
            }
        }
        const uint64_t digitMask = (uint64_t(1) << width) - 1;
        std::vector<size_t>& start = start_;
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = indexBits_ + pass * width;
            start.assign(size_t(digitMask) + 2, 0);
            for (size_t i = 0; i < n; ++i)
                ++start[(from[i] >> shift & digitMask) + 1];
            if (start[(from[0] >> shift & digitMask) + 1] == n)
                continue;  // every key has the same digit here
            for (size_t b = 0; b <= digitMask; ++b)
                start[b + 1] += start[b];
            for (size_t i = 0; i < n; ++i)
                to[start[from[i] >> shift & digitMask]++] = from[i];
            std::swap(from, to);
        }
        if (from != keys.data())
            std::copy(from, from + n, keys.data());
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && (keys[j] >> indexBits_) == (keys[i] >> indexBits_))
                ++j;
            if (j - i > 1)
                SortRun(&keys[i], j - i);
            i = j;
        }
    }

    // Orders keys with equal square parts, hence equal tile counts, by the
    // letters: up to eight of them compare as one big-endian word.
    void SortRun(uint64_t* run, size_t length) const
    {
        const unsigned count = MoveOf(run[0])->count;
        if (count > 8) {
            std::sort(run, run + length, Before());
            return;
        }
        std::vector<std::pair<uint64_t, uint64_t>>& byLetters = runScratch_;
        byLetters.resize(length);
        for (size_t k = 0; k < length; ++k) {
            const unsigned char* letters = MoveOf(run[k])->Letters();
            uint64_t word = 0;
            for (unsigned i = 0; i < count; ++i)
                word = (word << 8) | letters[i];
            byLetters[k] = {word, run[k]};
        }
        std::sort(byLetters.begin(), byLetters.end());
        for (size_t k = 0; k < length; ++k)
            run[k] = byLetters[k].second;
    }

    const EMove* MoveOf(uint64_t key) const { return moves_[key & ((uint64_t(1) << indexBits_) - 1)]; }

private:
    static int BitWidth(uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }

    const MoveLst& moves_;
    int indexBits_ = 0;
    int squareBits_ = 0;
    mutable std::vector<size_t> start_;
    mutable std::vector<std::pair<uint64_t, uint64_t>> runScratch_;
};

// Long lists are sorted by radix; below this a comparison sort is faster.
constexpr size_t RadixMinimum = 256;

// Orders the list by the result order; moves equal in it keep their order.
// Only the first `keep` entries need to be in place.
void SortMoves(MoveLst& moves, size_t keep)
{
    const size_t n = moves.size();
    if (n < 2)
        return;
    if (keep == 1) {
        MoveKey best = MakeKey(moves[0], 0);
        for (size_t i = 1; i < n; ++i)
            if (const MoveKey k = MakeKey(moves[i], uint32_t(i)); KeyBefore(k, best))
                best = k;
        moves[0] = best.move;
        return;
    }
    thread_local std::vector<uint64_t> keys, scratch;
    thread_local MoveLst unsorted;
    unsorted = moves;
    ListSorter sorter(unsorted);
    if (!sorter.MakeKeys(keys)) {
        // Fields too wide for one word (a list of millions of moves, scores far apart).
        std::vector<MoveKey> wide(n);
        for (size_t i = 0; i < n; ++i)
            wide[i] = MakeKey(moves[i], uint32_t(i));
        std::stable_sort(wide.begin(), wide.end(), [](const MoveKey& a, const MoveKey& b) { return KeyBefore(a, b); });
        for (size_t i = 0; i < keep; ++i)
            moves[i] = wide[i].move;
        return;
    }
    if (n >= RadixMinimum)
        sorter.RadixSort(keys, scratch);
    else if (keep < n)
        std::partial_sort(keys.begin(), keys.begin() + keep, keys.end(), sorter.Before());
    else
        std::sort(keys.begin(), keys.end(), sorter.Before());
    for (size_t i = 0; i < keep; ++i)
        moves[i] = sorter.MoveOf(keys[i]);
}

}  // namespace

// A search rebuilds every working record of the engine, sized by the board
// and the rack; each thread keeps one engine for FindMoves and FindBestMove so
// that the records keep their memory from one search to the next.
Engine& Engine::ThreadEngine(bool bestOnly)
{
    thread_local Engine engine;
    engine.keepBestOnly_ = bestOnly;
    return engine;
}

unsigned Engine::FindMoves(const sc::Dictionary& dict, const Rules& rules, const Status& pos, MoveLst& moves,
                           mn::mrepv& store, unsigned count)
{
    Engine& engine = ThreadEngine(false);
    engine.Search(dict, rules, pos, moves, store, 100);
    const size_t keep = count == 0 ? moves.size() : std::min<size_t>(count, moves.size());
    SortMoves(moves, keep);
    moves.resize(keep);
    return unsigned(keep);
}

// The same move FindMoves would put first, without storing or sorting the
// others: each move found is compared with the best so far.
EMovePtr Engine::FindBestMove(const sc::Dictionary& dict, const Rules& rules, const Status& pos)
{
    Engine& engine = ThreadEngine(true);
    MoveLst moves;
    mn::mrepv store;  // stays empty: no move is stored
    engine.Search(dict, rules, pos, moves, store, 100);
    if (!engine.haveBest_)
        return EMovePtr();
    const unsigned size = reinterpret_cast<const EMove*>(engine.best_)->Size();
    unsigned char* copy = new unsigned char[size];
    std::memcpy(copy, engine.best_, size);
    return EMovePtr(reinterpret_cast<EMove*>(copy));
}

// A move replaces the best only when it comes strictly before it in the
// result order. Two moves equal in that order lie along different directions
// (one direction never yields the same record twice); the stable sort keeps
// the one of the earlier direction first, since moves are generated direction
// by direction, so the direction decides between them here.
void Engine::KeepIfBest(const EMove& candidate, int d)
{
    const EMove* best = reinterpret_cast<const EMove*>(best_);
    if (haveBest_ && !KeyBefore(MakeKey(&candidate, uint32_t(d)), MakeKey(best, uint32_t(bestDir_))))
        return;
    std::memcpy(best_, &candidate, candidate.Size());
    haveBest_ = true;
    bestDir_ = d;
}

// ---------------------------------------------------------------- preparation

void Engine::PrepareRack()
{
    rack_.clear();
    for (unsigned i = 0; i < pos_->rack.size(); ++i) {
        const unsigned code = pos_->rack[i];
        if (code != 0)
            rack_.push_back(code & 0x80 ? 0 : int(code));
    }
    std::sort(rack_.begin(), rack_.end());
    blankCount_ = int(std::count(rack_.begin(), rack_.end(), 0));
    for (int slot = 0; slot < TileCount(); ++slot)
        rackValues_[slot] = rules_->Tiles[rack_[slot]].value;
    std::sort(rackValues_, rackValues_ + TileCount(), [](int a, int b) { return a > b; });

    std::memset(letterTotal_, 0, sizeof letterTotal_);
    distinct_.clear();
    for (int slot = blankCount_; slot < TileCount(); ++slot)
        ++letterTotal_[rack_[slot]];
    for (int l = 1; l <= letterCount_; ++l)
        if (letterTotal_[l])
            distinct_.push_back((unsigned char)l);
    // Highest value first, equal values in letter order: an insertion sort of a few letters.
    byValue_.clear();
    for (unsigned char l : distinct_) {
        const int value = rules_->Tiles[l].value;
        size_t i = byValue_.size();
        byValue_.push_back(l);
        for (; i > 0 && rules_->Tiles[byValue_[i - 1]].value < value; --i)
            byValue_[i] = byValue_[i - 1];
        byValue_[i] = l;
    }
    std::memcpy(letterLeft_, letterTotal_, sizeof letterLeft_);
    blanksLeft_ = blankCount_;
    lettersLeft_.Clear();
    for (unsigned char l : distinct_)
        lettersLeft_.Add(l);
    playable_.Clear();
    for (int l = 1; l <= maxLetter_; ++l)
        playable_.Add(unsigned(l));
}

void Engine::PrepareBoard()
{
    ComputeLines();
    ComputeRuns();
    MarkAnchors();
    ComputeCrossSets();
    ComputeSquareScores();
}

void Engine::BuildFieldGrid()
{
    // Every code a board square can hold has an entry, so that the value of
    // a letter the rules lack is read safely before the grid is refused.
    tileValue_.assign(128, 0);
    for (int i = 0; i <= letterCount_; ++i)
        tileValue_[i] = rules_->Tiles[i].value;
    const int cells = height_ * width_;
    fields_.resize(cells);
    // The passes below set every number of an empty square's records before
    // anything reads it; an occupied square's are never read.
    dirInfos_.resize(size_t(cells) * dirCount_);
    // Each square points at its records; they stay where they are while the
    // board's size, the directions and the records' memory do.
    DirInfo* const dirs = dirInfos_.data();
    if (dirs != linkedDirs_ || cells != linkedCells_ || dirCount_ != linkedDirCount_) {
        for (int cell = 0; cell < cells; ++cell)
            fields_[cell].directions = dirs + size_t(cell) * dirCount_;
        linkedDirs_ = dirs;
        linkedCells_ = cells;
        linkedDirCount_ = dirCount_;
    }
    const unsigned char* const board = pos_->board.begin();
    const Bonus* const bonuses = rules_->Bonuses.begin();
    bool refused = false;  // a square holds a letter the rules lack
    for (int cell = 0; cell < cells; ++cell) {
        FieldInfo& f = fields_[cell];
        const unsigned code = board[cell];
        refused |= code != 0 && (code & 0x7F) - 1u >= unsigned(letterCount_);
        f.letter = int(code & 0x7F);
        f.value = code == 0 ? 0 : tileValue_[code & 0x80 ? 0 : code];
        f.bonusKind = bonuses[cell].kind;
        f.bonusValue = bonuses[cell].value;
        f.anchor = code != 0 ? AnchorOccupied : AnchorFree;
    }
    if (refused)
        throw mn::mexception(kInvalidInput);
    lineBuf_.assign(size_t(std::max(height_, width_)) + 2, 0);
}

// Every line along each direction, taken from its first square. Squares are
// visited row-major; the first one of a line not seen yet is walked back to
// the board edge, then the line is walked forward.
void Engine::ComputeLines()
{
    // The lines depend on the board's size and the directions only: an
    // engine searching position after position of one game keeps them.
    bool same = linesShape_.size() == size_t(2 + 2 * dirCount_) && linesShape_[0] == height_ &&
                linesShape_[1] == width_;
    for (int d = 0; same && d < dirCount_; ++d)
        same = linesShape_[2 + 2 * d] == rules_->Directions[d].row &&
               linesShape_[3 + 2 * d] == rules_->Directions[d].col;
    if (same)
        return;
    linesShape_.assign({height_, width_});
    for (int d = 0; d < dirCount_; ++d) {
        linesShape_.push_back(rules_->Directions[d].row);
        linesShape_.push_back(rules_->Directions[d].col);
    }
    lines_.assign(dirCount_, {});
    std::vector<char> seen(size_t(height_) * width_);
    int letters = 0;
    for (int d = 0; d < dirCount_; ++d) {
        const int dr = rules_->Directions[d].row, dc = rules_->Directions[d].col;
        std::fill(seen.begin(), seen.end(), 0);
        for (int r0 = 0; r0 < height_; ++r0)
            for (int c0 = 0; c0 < width_; ++c0) {
                if (seen[r0 * width_ + c0])
                    continue;
                int r = r0, c = c0;
                while (r - dr >= 0 && r - dr < height_ && c - dc >= 0 && c - dc < width_) {
                    r -= dr;
                    c -= dc;
                }
                BoardLine line{r * width_ + c, dr * width_ + dc, 0, letters};
                for (; r >= 0 && r < height_ && c >= 0 && c < width_; r += dr, c += dc) {
                    seen[r * width_ + c] = 1;
                    ++line.count;
                }
                lines_[d].push_back(line);
                letters += line.count + 1;
            }
    }
    lineLetters_.assign(size_t(letters), 0);
}

// One backward pass over each line: an empty square gets the run of letters
// after it at once, and the one before it when the pass reaches the empty
// square before that run (or the line's start); with them, the empty run, the
// empty squares to the line's end and the first tile count. A square with a
// letter beside it along any direction is an anchor. The pass copies the
// line's letters too.
void Engine::ComputeRuns()
{
    const int firstMin = rules_->WordConnection ? 0 : 1;
    for (int d = 0; d < dirCount_; ++d)
        for (const BoardLine& line : lines_[d]) {
            int count = 0, sum = 0, run = 1, empties = 0;
            FieldInfo* next = nullptr;  // the empty square after the run being counted
            unsigned char* const letters = &lineLetters_[size_t(line.letters)];
            int cell = line.Cell(line.count - 1);
            for (int i = line.count - 1; i >= 0; --i, cell -= line.step) {
                FieldInfo& f = fields_[cell];
                letters[i] = (unsigned char)f.letter;
                if (f.letter != 0) {
                    ++count;
                    sum += f.value;
                    run = 1;
                    continue;
                }
                DirInfo& di = f.directions[d];
                di.lettersAfter = count;
                di.valueAfter = sum;
                di.emptyRun = run++;
                di.emptyToEnd = ++empties;
                di.minTiles = firstMin;
                if (next != nullptr) {
                    next->directions[d].lettersBefore = count;
                    next->directions[d].valueBefore = sum;
                }
                if (count != 0) {
                    f.anchor = AnchorYes;
                    if (next != nullptr)
                        next->anchor = AnchorYes;
                }
                next = &f;
                count = sum = 0;
            }
            if (next != nullptr) {
                next->directions[d].lettersBefore = count;
                next->directions[d].valueBefore = sum;
                if (count != 0)
                    next->anchor = AnchorYes;
            }
        }
}

// ComputeRuns marked the squares beside letters; the start squares are
// anchors too while they are empty.
void Engine::MarkAnchors()
{
    for (unsigned i = 0; i < rules_->Start.size(); ++i) {
        const int r = rules_->Start[i].row, c = rules_->Start[i].col;
        if (r < 0 || r >= height_ || c < 0 || c >= width_)
            continue;  // never reaches us from a checked rules file; never write outside the grid
        FieldInfo& f = fields_[r * width_ + c];
        if (f.anchor == AnchorFree)
            f.anchor = AnchorYes;
    }
}

void Engine::LoadLine(const BoardLine& line)
{
    std::memcpy(lineBuf_.data(), &lineLetters_[size_t(line.letters)], size_t(line.count) + 1);
}

// One backward pass over each line sets each empty square's cross-set and,
// once ComputeRuns and MarkAnchors know the anchors, its first tile count.
// Searching for the best move, the squares a move of this rack can start
// from are listed too, by direction, line and position ascending.
void Engine::ComputeCrossSets()
{
    // Only the letters a tile of this rack can play are ever tried.
    unsigned char candidates[128];
    int candidateCount = 0;
    if (blankCount_ > 0)
        for (int l = 1; l <= letterCount_; ++l)
            candidates[candidateCount++] = (unsigned char)l;
    else
        for (unsigned char l : distinct_)
            candidates[candidateCount++] = l;
    const bool connect = rules_->WordConnection;  // else ComputeRuns left one tile for every empty square
    const bool list = keepBestOnly_;
    const int tiles = TileCount();
    starts_.clear();

    for (int d = 0; d < dirCount_; ++d)
        for (int li = 0; li < int(lines_[d].size()); ++li) {
            const BoardLine& line = lines_[d][li];
            // A line without letters admits every letter everywhere.
            const bool anyLetter = fields_[line.start].letter != 0 || Dir(line.start, d).emptyRun != line.count;
            const unsigned char* const letters = &lineLetters_[size_t(line.letters)];
            // A free square needs tiles up to and including the nearest anchor ahead.
            int mark = 0;
            unsigned char found[256];  // positions of the line's start squares, descending
            int count = 0;
            int cell = line.Cell(line.count - 1);
            for (int p = line.count - 1; p >= 0; --p, cell -= line.step) {
                FieldInfo& f = fields_[cell];
                if (f.anchor == AnchorOccupied) {
                    mark = p;
                    continue;
                }
                DirInfo& di = f.directions[d];
                if (!anyLetter || (di.lettersBefore == 0 && di.lettersAfter == 0))
                    di.crossSet.SetAll();
                else
                    CrossSet(di, letters, p, candidates, candidateCount);
                int need = 1;
                if (connect) {
                    if (f.anchor == AnchorYes) {
                        di.minTiles = 1;
                        mark = p + 1;
                    } else if (mark != 0) {
                        need = di.minTiles = mark - p;
                    } else {
                        continue;  // no move from here connects
                    }
                }
                if (list && need <= tiles)
                    found[count++] = (unsigned char)p;
            }
            while (count > 0)
                starts_.push_back(uint32_t(d) << 24 | uint32_t(li) << 8 | found[--count]);
        }
}

// The letters that form a word with the runs of letters beside the empty
// square at `p` of a line.
void Engine::CrossSet(DirInfo& di, const unsigned char* letters, int p, const unsigned char* candidates,
                      int candidateCount) const
{
    di.crossSet.Clear();
    sc::SearchStatus before(*dict_);
    if (di.lettersBefore != 0 && !(WalkRun(&letters[p - di.lettersBefore], before) & 2))
        return;
    if (di.lettersAfter == 0) {
        // The letter ends the word: the row's word bit.
        for (int k = 0; k < candidateCount; ++k)
            if (before.row[candidates[k] - 1] & 1u)
                di.crossSet.Add(candidates[k]);
        return;
    }
    // The letter, then the run after it, must spell a word.
    const unsigned char* const run = &letters[p + 1];
    for (int k = 0; k < candidateCount; ++k) {
        const sc::NodeSeg* row = sc::ChildRow(before.row, before.row[candidates[k] - 1]);
        for (const unsigned char* a = run; row != nullptr; ++a) {
            const sc::NodeSeg slot = row[*a - 1];
            if (a[1] == 0) {
                if (slot & 1u)
                    di.crossSet.Add(candidates[k]);
                break;
            }
            row = sc::ChildRow(row, slot);
        }
    }
}

// The scores' per-square tables, and every empty square's combined cross-set
// for a move along each direction: the letters its cross words along the
// other directions admit.
void Engine::ComputeSquareScores()
{
    const size_t cells = fields_.size();
    squareScores_.resize(cells * size_t(dirCount_));
    combined_.resize(cells * size_t(dirCount_));
    // Searching for the best move, each square's best tile value, read by the
    // bounds of every square whose moves can reach it. A square that makes no
    // cross word admits every letter: there the rack's highest value is the
    // best, unless a value is multiplied.
    const bool bounds = keepBestOnly_;
    if (bounds)
        bestTile_.resize(cells * size_t(dirCount_));
    const bool anyLetter = TileCount() != 0 && (blankCount_ == 0 || !playable_.Empty());
    const auto bestTile = [&](size_t cell, int d, const SquareScore& sq) {
        return anyLetter && sq.crossWords == 0 && sq.matchValue == 0 ? std::max(rackValues_[0] * sq.letterFactor, 0)
                                                                     : BestTileValue(int(cell), d);
    };
    if (dirCount_ == 2) {
        // A move along one direction makes the cross word of the other.
        for (size_t cell = 0; cell < cells; ++cell) {
            const FieldInfo& f = fields_[cell];
            if (f.letter != 0)
                continue;
            const DirInfo& across = f.directions[0];
            const DirInfo& down = f.directions[1];
            const bool acrossWord = across.lettersBefore + across.lettersAfter != 0;
            const bool downWord = down.lettersBefore + down.lettersAfter != 0;
            SquareScore sq;
            sq.letterFactor = f.bonusKind == 1 ? f.bonusValue : 1;
            sq.matchValue = f.bonusKind == 3 ? f.bonusValue : 0;
            sq.wordFactor = f.bonusKind == 2 ? f.bonusValue : 1;
            sq.valueAfter = across.valueAfter;
            sq.lettersAfter = across.lettersAfter;
            sq.crossBase = downWord ? down.valueBefore + down.valueAfter : 0;
            sq.crossWords = downWord;
            squareScores_[2 * cell] = sq;
            sq.valueAfter = down.valueAfter;
            sq.lettersAfter = down.lettersAfter;
            sq.crossBase = acrossWord ? across.valueBefore + across.valueAfter : 0;
            sq.crossWords = acrossWord;
            squareScores_[2 * cell + 1] = sq;
            combined_[cell] = down.crossSet;
            combined_[cells + cell] = across.crossSet;
            if (bounds) {
                bestTile_[2 * cell] = bestTile(cell, 0, squareScores_[2 * cell]);
                bestTile_[2 * cell + 1] = bestTile(cell, 1, sq);
            }
        }
        return;
    }
    for (size_t cell = 0; cell < cells; ++cell) {
        const FieldInfo& f = fields_[cell];
        if (f.letter != 0)
            continue;
        // The words the tile makes along every direction; a move along d makes all but its own.
        int allBase = 0, allWords = 0;
        for (int d = 0; d < dirCount_; ++d) {
            const DirInfo& di = f.directions[d];
            if (di.lettersBefore + di.lettersAfter != 0) {
                allBase += di.valueBefore + di.valueAfter;
                ++allWords;
            }
        }
        for (int d = 0; d < dirCount_; ++d) {
            const DirInfo& di = f.directions[d];
            const bool own = di.lettersBefore + di.lettersAfter != 0;
            SquareScore& sq = squareScores_[cell * dirCount_ + d];
            sq.letterFactor = f.bonusKind == 1 ? f.bonusValue : 1;
            sq.matchValue = f.bonusKind == 3 ? f.bonusValue : 0;
            sq.wordFactor = f.bonusKind == 2 ? f.bonusValue : 1;
            sq.valueAfter = di.valueAfter;
            sq.lettersAfter = di.lettersAfter;
            sq.crossBase = allBase - (own ? di.valueBefore + di.valueAfter : 0);
            sq.crossWords = (unsigned char)(allWords - (own ? 1 : 0));
            LetterSet set;
            set.SetAll();
            for (int d2 = 0; d2 < dirCount_; ++d2)
                if (d2 != d)
                    set &= f.directions[d2].crossSet;
            combined_[size_t(d) * cells + cell] = set;
            if (bounds)
                bestTile_[cell * dirCount_ + d] = bestTile(cell, d, sq);
        }
    }
}

// ---------------------------------------------------------------- rack trie

namespace {

// Room for the children of one node: every letter by a blank and every
// distinct letter, each with the reach of a node as deep as the root's children.
constexpr size_t kChildRoom = 256;
// A child's record is written as its row and the eight bytes after it.
static_assert(std::endian::native == std::endian::little && sizeof(SearchNode) == 16 &&
              offsetof(SearchNode, firstChild) == 8 && offsetof(SearchNode, childCount) == 12 &&
              offsetof(SearchNode, code) == 13 && offsetof(SearchNode, wordEnd) == 14);
constexpr size_t kReachRoom = kChildRoom * (Rules::MaxRackSize + 1) + 8;

}  // namespace

void Engine::BuildRackTree()
{
    const int tiles = TileCount();
    tiles_ = tiles;
    nodeCount_ = 1;
    reachCount_ = uint32_t(tiles) + 1;
    MakeTrieRoom();
    nodes_[0] = SearchNode{dict_->Root(), 0, 0, 0, 0};
    trieInfo_[0] = TrieInfo{0, 0};
    uint64_t* r = reach_.data();
    std::fill(r, r + reachCount_, 0);
    r[0] = ~uint64_t(0);
    if (tiles == 0)
        return;
    const LetterSet next = NextLetters(dict_->Root());
    r[0] = FollowSet(next);
    if (HasChildren(next))
        trieInfo_[0].ends = (blanksLeft_ > 0 ? BuildTrieNode<true>(0, dict_->Root(), 0, next)
                                              : BuildTrieNode<false>(0, dict_->Root(), 0, next)) >> 8 << 1;
}

// Grows the trie's records so that the children of one more node fit.
[[gnu::noinline]] void Engine::MakeTrieRoom()
{
    if (nodes_.size() < nodeCount_ + kChildRoom) {
        const size_t n = std::max(nodeCount_ + kChildRoom, 2 * nodes_.size());
        nodes_.resize(n);
        trieInfo_.resize(n);
    }
    if (reach_.size() < reachCount_ + kReachRoom)
        reach_.resize(std::max(reachCount_ + kReachRoom, 2 * reach_.size()));
    nodeRoom_ = uint32_t(nodes_.size() - kChildRoom);
    reachRoom_ = uint32_t(reach_.size() - kReachRoom);
}

// The reach of children not built further, the last tile of the rack, at
// the place the node's children [first, end) got: any letter may follow one
// with a row. Fills the node's reach at distance 2 from them and returns how
// many entries of the node's reach may be other than zero.
[[gnu::noinline]] uint32_t Engine::LeafReach(uint32_t first, uint32_t end, uint32_t nodeReach)
{
    uint64_t* reach = reach_.data();
    const uint32_t at = trieInfo_[first].reachAt;
    uint64_t any = 0;
    for (uint32_t k = first; k < end; ++k)
        if (nodes_[k].row != nullptr) {
            reach[at + k - first] = ~uint64_t(0);
            any = ~uint64_t(0);
        }
    reach[nodeReach + 1] = any;
    return any != 0 ? 2 : 1;
}

// The children of one node are every tile still free that continues the path
// in the word tree: the first free blank as each letter, then each distinct
// letter once. They are made together, so a node's children are contiguous.
// A child's reach at distance 1 is filled here from its row (any letter when
// it is not built further: the last tile of the rack); a child is built
// further only when it gets children of its own. The node's reach beyond
// distance 1, zero until now, is filled from its children's.
// Returns how many entries of the node's reach may be other than zero, and
// above them (from bit 8) the ends below the node: bit t - 1 for an end t
// steps below it.
// Blanks: whether a blank is still free (blanksLeft_ > 0).
template <bool Blanks>
uint32_t Engine::BuildTrieNode(uint32_t node, const sc::NodeSeg* row, int depth, LetterSet next)
{
    if (nodeCount_ > nodeRoom_ || reachCount_ > reachRoom_)
        MakeTrieRoom();
    SearchNode* nodes = nodes_.data();
    TrieInfo* info = trieInfo_.data();
    uint64_t* reach = reach_.data();
    const uint32_t first = nodeCount_;
    const uint32_t nodeReach = info[node].reachAt;
    // Each child's reach holds the distances 1 .. TileCount - depth.
    const uint32_t childFar = uint32_t(tiles_ - depth);
    const uint32_t reachAt = reachCount_;
    const bool leaves = childFar == 1;
    uint32_t c = first, at = reachAt;
    uint32_t endsBelow = 0;
    const auto make = [&](uint64_t letters, unsigned base) {
        for (; letters != 0; letters &= letters - 1) {
            const unsigned code = base + unsigned(__builtin_ctzll(letters));
            const sc::NodeSeg slot = row[(code & 0x7F) - 1];
            const sc::NodeSeg* child = sc::ChildRow(row, slot);
            if (!leaves) {
                // Every child's row is read below: ask for them all before the first.
                // A child without a row asks for the node's own, already at hand.
                const sc::NodeSeg* ask = row + (int32_t(slot) >> 1);
                __builtin_prefetch(ask);
                __builtin_prefetch(ask + 16);
            }
            nodes[c].row = child;
            // The rest of the record at once: no children yet, the code and the word end.
            const uint64_t rest = (uint64_t(code) << 40) | (uint64_t(slot & 1u) << 48);
            std::memcpy(reinterpret_cast<unsigned char*>(&nodes[c]) + offsetof(SearchNode, firstChild), &rest, 8);
            info[c] = TrieInfo{at, slot & 1u};
            endsBelow |= slot & 1u;
            ++c;
            at += childFar;
        }
    };
    const LetterSet plain = lettersLeft_ & next;
    if (letterCount_ < 64) {
        if (Blanks)
            make(next.Low(), 0x80);
        make(plain.Low(), 0);
    } else {
        if (Blanks) {
            make(next.Low(), 0x80);
            make(next.High(), 0x80 + 64);
        }
        make(plain.Low(), 0);
        make(plain.High(), 64);
    }
    nodeCount_ = c;
    reachCount_ = at;
    nodes[node].firstChild = first;
    nodes[node].childCount = (unsigned char)(c - first);
    // Zero the children's reach eight entries at a time; the room past the
    // last one is free.
    for (uint32_t i = reachAt; i < at; i += 8)
        std::memset(reach + i, 0, 8 * sizeof(uint64_t));
    if (leaves)
        return (endsBelow << 8) | LeafReach(first, c, nodeReach);
    uint64_t near = 0;  // the node's reach at distance 2
    uint32_t height = 0;
    for (uint32_t child = first, childReach = reachAt; child < c; ++child, childReach += childFar) {
        const sc::NodeSeg* childRow = nodes[child].row;
        if (childRow == nullptr)
            continue;
        const unsigned code = nodes[child].code;
        const LetterSet below = NextLetters(childRow);
        const uint64_t follow = FollowSet(below);
        reach[childReach] = follow;
        near |= follow;
        height = std::max(height, 1u);
        if (Blanks ? HasChildrenAfter(code, below) : LettersAfter(code).Intersects(below)) {
            uint32_t built;
            if (!Blanks) {
                // Only letters are left: the child is built without blanks too.
                if (--letterLeft_[code] == 0)
                    lettersLeft_.Remove(code);
                built = BuildTrieNode<false>(child, childRow, depth + 1, below);
                if (letterLeft_[code]++ == 0)
                    lettersLeft_.Add(code);
            } else {
                TakeTile(code);
                built = blanksLeft_ > 0 ? BuildTrieNode<true>(child, childRow, depth + 1, below)
                                        : BuildTrieNode<false>(child, childRow, depth + 1, below);
                PutTile(code);
            }
            // The records may have moved while the child was built.
            nodes = nodes_.data();
            info = trieInfo_.data();
            reach = reach_.data();
            const uint32_t h = built & 0xFF;
            for (uint32_t t = 1; t < h; ++t)
                reach[nodeReach + 1 + t] |= reach[childReach + t];
            height = std::max(height, h);
            const uint32_t ends = nodes[child].wordEnd | ((built >> 8) << 1);
            info[child].ends = ends;
            endsBelow |= ends;
        }
    }
    reach[nodeReach + 1] = near;
    return (endsBelow << 8) | (height + 1);
}

}  // namespace wg
