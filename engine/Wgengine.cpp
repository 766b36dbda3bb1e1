// Board preparation of the move generator: the rack, the field grid, neighbour
// runs, anchors, minimum tile counts, cross-check sets and the rack trie; and
// the entry points that run a search and order its result.

#include "engine/Wgengine.h"

#include <algorithm>
#include <cstdint>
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
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const unsigned code = pos.board[r][c];
            const unsigned letter = code & 0x7F;
            if (code != 0 && (letter == 0 || letter > letters))
                throw mn::mexception(kInvalidInput);
        }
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
    byValue_ = distinct_;
    std::stable_sort(byValue_.begin(), byValue_.end(),
                     [&](unsigned char a, unsigned char b) { return rules_->Tiles[a].value > rules_->Tiles[b].value; });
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
    BuildFieldGrid();
    ComputeLines();
    ComputeRuns();
    MarkAnchors();
    ComputeMinTiles();
    ComputeCrossSets();
    ComputeSquareScores();
}

void Engine::BuildFieldGrid()
{
    tileValue_.resize(letterCount_ + 1);
    for (int i = 0; i <= letterCount_; ++i)
        tileValue_[i] = rules_->Tiles[i].value;
    const int cells = height_ * width_;
    fields_.resize(cells);
    dirInfos_.assign(size_t(cells) * dirCount_, DirInfo{});
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c) {
            FieldInfo& f = fields_[r * width_ + c];
            const unsigned code = pos_->board[r][c];
            f.letter = int(code & 0x7F);
            f.value = code == 0 ? 0 : code & 0x80 ? tileValue_[0] : tileValue_[code];
            f.bonusKind = rules_->Bonuses[r][c].kind;
            f.bonusValue = rules_->Bonuses[r][c].value;
            f.directions = &dirInfos_[size_t(r * width_ + c) * dirCount_];
            f.crossSet.Clear();
            f.anchor = AnchorFree;
        }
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
                BoardLine line{r * width_ + c, dr * width_ + dc, 0};
                for (; r >= 0 && r < height_ && c >= 0 && c < width_; r += dr, c += dc) {
                    seen[r * width_ + c] = 1;
                    ++line.count;
                }
                lines_[d].push_back(line);
            }
    }
}

void Engine::ComputeRuns()
{
    for (int d = 0; d < dirCount_; ++d)
        for (const BoardLine& line : lines_[d]) {
            int count = 0, sum = 0;
            DirInfo* lastEmpty = nullptr;
            for (int i = 0; i < line.count; ++i) {
                const FieldInfo& f = fields_[line.Cell(i)];
                if (f.letter != 0) {
                    ++count;
                    sum += f.value;
                    continue;
                }
                if (lastEmpty) {
                    lastEmpty->lettersAfter = count;
                    lastEmpty->valueAfter = sum;
                }
                lastEmpty = &Dir(line.Cell(i), d);
                lastEmpty->lettersBefore = count;
                lastEmpty->valueBefore = sum;
                count = sum = 0;
            }
            if (lastEmpty) {
                lastEmpty->lettersAfter = count;
                lastEmpty->valueAfter = sum;
            }
            // Backwards: the empty run and the empty squares to the end of
            // the line; every empty square needs one tile until
            // ComputeMinTiles knows better.
            int run = 1, empties = 0;
            const int firstMin = rules_->WordConnection ? 0 : 1;
            for (int i = line.count - 1; i >= 0; --i) {
                if (fields_[line.Cell(i)].letter != 0) {
                    run = 1;
                    continue;
                }
                DirInfo& di = Dir(line.Cell(i), d);
                di.emptyRun = run++;
                di.emptyToEnd = ++empties;
                di.minTiles = firstMin;
            }
        }
}

void Engine::MarkAnchors()
{
    for (int cell = 0; cell < height_ * width_; ++cell) {
        FieldInfo& f = fields_[cell];
        if (f.letter != 0) {
            f.anchor = AnchorOccupied;
            continue;
        }
        f.anchor = AnchorFree;
        for (int d = 0; d < dirCount_; ++d)
            if (f.directions[d].lettersBefore + f.directions[d].lettersAfter != 0)
                f.anchor = AnchorYes;
    }
    for (unsigned i = 0; i < rules_->Start.size(); ++i) {
        const int r = rules_->Start[i].row, c = rules_->Start[i].col;
        if (r < 0 || r >= height_ || c < 0 || c >= width_)
            continue;  // never reaches us from a checked rules file; never write outside the grid
        FieldInfo& f = fields_[r * width_ + c];
        if (f.anchor == AnchorFree)
            f.anchor = AnchorYes;
    }
}

void Engine::ComputeMinTiles()
{
    if (!rules_->WordConnection)
        return;  // ComputeRuns left one tile for every empty square
    for (int d = 0; d < dirCount_; ++d)
        for (const BoardLine& line : lines_[d]) {
            // A free square needs tiles up to and including the nearest anchor ahead.
            int mark = 0;
            for (int i = line.count - 1; i >= 0; --i) {
                const FieldInfo& f = fields_[line.Cell(i)];
                if (f.anchor == AnchorOccupied) {
                    mark = i;
                } else if (f.anchor == AnchorYes) {
                    Dir(line.Cell(i), d).minTiles = 1;
                    mark = i + 1;
                } else if (mark != 0) {
                    Dir(line.Cell(i), d).minTiles = mark - i;
                }
            }
        }
}

void Engine::LoadLine(const BoardLine& line)
{
    for (int i = 0; i < line.count; ++i)
        lineBuf_[i] = (unsigned char)fields_[line.Cell(i)].letter;
    lineBuf_[line.count] = 0;
}

void Engine::ComputeCrossSets()
{
    // Only the letters a tile of this rack can play are ever tried.
    std::vector<unsigned char> candidates;
    if (blankCount_ > 0)
        for (int l = 1; l <= letterCount_; ++l)
            candidates.push_back((unsigned char)l);
    else
        candidates = distinct_;

    for (int d = 0; d < dirCount_; ++d)
        for (const BoardLine& line : lines_[d]) {
            LoadLine(line);
            for (int p = 0; p < line.count; ++p) {
                if (lineBuf_[p] != 0)
                    continue;
                DirInfo& di = Dir(line.Cell(p), d);
                if (di.lettersBefore == 0 && di.lettersAfter == 0) {
                    di.crossSet.SetAll();
                    continue;
                }
                di.crossSet.Clear();
                sc::SearchStatus before(*dict_);
                if (di.lettersBefore != 0 && !(WalkRun(&lineBuf_[p - di.lettersBefore], before) & 2))
                    continue;
                for (unsigned char l : candidates) {
                    sc::SearchStatus after(before);
                    int r = sc::StepFrom(l, before, after);
                    if (di.lettersAfter != 0)
                        r = (r & 2) ? WalkRun(&lineBuf_[p + 1], after) : 0;
                    if (r & 1)
                        di.crossSet.Add(l);
                }
            }
        }
}

void Engine::ComputeSquareScores()
{
    squareScores_.assign(fields_.size() * size_t(dirCount_), SquareScore{});
    for (int cell = 0; cell < height_ * width_; ++cell) {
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
            SquareScore& sq = squareScores_[size_t(cell) * dirCount_ + d];
            sq.letterFactor = f.bonusKind == 1 ? f.bonusValue : 1;
            sq.matchValue = f.bonusKind == 3 ? f.bonusValue : 0;
            sq.wordFactor = f.bonusKind == 2 ? f.bonusValue : 1;
            sq.valueAfter = di.valueAfter;
            sq.lettersAfter = di.lettersAfter;
            sq.crossBase = allBase - (own ? di.valueBefore + di.valueAfter : 0);
            sq.crossWords = (unsigned char)(allWords - (own ? 1 : 0));
        }
    }
}

// ---------------------------------------------------------------- rack trie

namespace {

// Makes room for n records; the vector is kept at its largest size, so that
// later searches write into memory already there.
template <class T>
[[gnu::noinline]] void Grow(std::vector<T>& v, size_t n)
{
    v.resize(std::max(n, 2 * v.size()));
}

template <class T>
T* Room(std::vector<T>& v, size_t n)
{
    if (v.size() < n)
        Grow(v, n);
    return v.data();
}

}  // namespace

void Engine::BuildRackTree()
{
    nodeCount_ = 1;
    reachCount_ = uint32_t(TileCount()) + 1;
    Room(nodes_, 1)[0] = SearchNode{dict_->Root(), 0, 0, 0, 0};
    Room(trieInfo_, 1)[0] = TrieInfo{0, 0};
    uint64_t* r = Room(reach_, reachCount_);
    std::fill(r, r + reachCount_, 0);
    r[0] = ~uint64_t(0);
    if (TileCount() != 0)
        BuildTrieNode(0, 0);
}

// The children of one node are every tile still free that continues the path
// in the word tree: the first free blank as each letter, then each distinct
// letter once. They are made together, so a node's children are contiguous.
// A node's reach and ends are filled once its children's are: a child that is
// not built further (the last tile of the rack) may be followed by any letter.
void Engine::BuildTrieNode(uint32_t node, int depth)
{
    const sc::NodeSeg* row = nodes_[node].row;
    const LetterSet next = NextLetters(row);
    // The children's codes, blanks first, each ascending.
    unsigned char codes[256];
    uint32_t count = 0;
    if (blanksLeft_ > 0)
        next.ForEach([&](unsigned l) { codes[count++] = (unsigned char)(l | 0x80); });
    (lettersLeft_ & next).ForEach([&](unsigned l) { codes[count++] = (unsigned char)l; });
    const uint32_t first = nodeCount_;
    // Each child's reach holds the distances 1 .. TileCount - depth.
    const uint32_t childFar = uint32_t(TileCount() - depth);
    const uint32_t reachAt = reachCount_;
    nodeCount_ += count;
    reachCount_ += count * childFar;
    SearchNode* children = Room(nodes_, nodeCount_) + first;
    TrieInfo* info = Room(trieInfo_, nodeCount_) + first;
    uint64_t* reach = Room(reach_, reachCount_) + reachAt;
    std::fill(reach, reach + count * childFar, 0);
    for (uint32_t k = 0; k < count; ++k) {
        const sc::NodeSeg slot = row[(codes[k] & 0x7F) - 1];
        const sc::NodeSeg* child = sc::ChildRow(row, slot);
        children[k] = SearchNode{child, 0, 0, codes[k], (unsigned char)(slot & 1u)};
        info[k] = TrieInfo{reachAt + k * childFar, slot & 1u};
        if (child != nullptr)
            reach[k * childFar] = ~uint64_t(0);
    }
    nodes_[node].firstChild = first;
    nodes_[node].childCount = (unsigned char)count;
    if (depth + 1 < TileCount()) {
        // Every child's row is read below: ask for them all before the first.
        for (uint32_t k = 0; k < count; ++k)
            if (children[k].row != nullptr) {
                __builtin_prefetch(children[k].row);
                __builtin_prefetch(children[k].row + 16);
            }
        for (uint32_t c = first; c < first + count; ++c) {
            if (nodes_[c].row == nullptr)
                continue;
            const unsigned code = nodes_[c].code;
            TakeTile(code);
            BuildTrieNode(c, depth + 1);
            PutTile(code);
        }
    }
    // The records may have moved while the children were built.
    uint64_t* r = &reach_[trieInfo_[node].reachAt];
    r[0] = next.Low() != 0 && letterCount_ < 64 ? next.Low() : ~uint64_t(0);
    uint32_t ends = nodes_[node].wordEnd;
    for (uint32_t k = 0; k < count; ++k) {
        const TrieInfo& c = trieInfo_[first + k];
        ends |= c.ends << 1;
        const uint64_t* below = &reach_[c.reachAt];
        for (uint32_t t = 1; t <= childFar; ++t)
            r[t] |= below[t - 1];
    }
    trieInfo_[node].ends = ends;
}

}  // namespace wg
