#include "engine/Simengine.h"

#include <algorithm>
#include <vector>

namespace wg {

namespace {

const unsigned char BlankCode = 128;

}  // namespace

SimEngine::SimEngine() : gen_(true) {}

void SimEngine::FindBestOppScores(const sc::Dictionary& dict, const Rules& rules, const Status& pos,
                                  const mn::random_bag& pool, const MoveLst& candidates, int iterations,
                                  mn::array<int>& scores)
{
    const uint32_t n = uint32_t(candidates.size());
    scores.resize(n);
    scores.fill(0);
    searched_ = reused_ = 0;
    if (iterations <= 0 || n == 0)
        return;

    mn::linear_bag bag(pool);
    const unsigned k = std::min<uint32_t>(pool.Total(), uint32_t(std::max(rules.RackSize, 0)));
    work_.board = pos.board;
    work_.rack.resize(uint32_t(std::max(rules.RackSize, 0)));
    std::vector<int64_t> sums(n, 0);

    for (int it = 0; it < iterations && !StopAsked(); ++it) {
        DrawRack(k, bag, gen_, work_);
        work_.board = pos.board;
        Search(dict, rules, work_, replies_, replyStore_, BaseSearch);
        for (uint32_t j = 0; j < n && !StopAsked(); ++j) {
            work_.board = pos.board;
            PlaceMove(*candidates[j], work_.board);
            sums[j] += Search(dict, rules, work_, replies_, replyStore_, CandidateSearch);
        }
    }
    replies_.clear();
    replyStore_.Clear();
    for (uint32_t j = 0; j < n; ++j)
        scores[j] = int(sums[j] / iterations);
}

int SimEngine::Search(const sc::Dictionary& dict, const Rules& rules, const Status& pos, MoveLst& moves,
                      mn::mrepv& store, int mode)
{
    return Engine::Search(dict, rules, pos, moves, store, mode);
}

void SimEngine::DrawRack(unsigned k, mn::linear_bag& bag, mn::randgen& gen, Status& position)
{
    position.rack.fill(0);
    k = std::min({k, bag.Count(), position.rack.size()});
    uint32_t drawn[Rules::MaxRackSize];
    for (unsigned done = 0; done < k;) {
        const unsigned step = std::min<unsigned>(k - done, Rules::MaxRackSize);
        bag.Draw(gen, step, drawn);
        for (unsigned i = 0; i < step; ++i)
            position.rack[done + i] = drawn[i] == 0 ? BlankCode : static_cast<unsigned char>(drawn[i]);
        done += step;
    }
    bag.PutBack(k);
}

void SimEngine::PlaceMove(const EMove& move, mn::array2<unsigned char>& board)
{
    const unsigned char* letters = move.Letters();
    const int rows = int(board.rows()), cols = int(board.cols());
    int r = move.row, c = move.col;
    for (unsigned placed = 0; placed < move.count && r >= 0 && r < rows && c >= 0 && c < cols;
         r += move.drow, c += move.dcol) {
        if (board[r][c] == 0)
            board[r][c] = letters[placed++];
        if (move.drow == 0 && move.dcol == 0)
            break;
    }
}

int SimEngine::GenerateMoves()
{
    const bool base = stageLimit_ == BaseSearch;
    if (base)
        InitCache();
    mn::mrepv* const callerStore = store_;
    store_ = &squareStore_;
    int best = 0;
    for (int d = 0; d < dirCount_; ++d) {
        PrepareDirection(d);
        for (const BoardLine& line : lines_[d])
            best = std::max(best, BestOfLine(d, line, base));
    }
    store_ = callerStore;
    // Only the moves of a square that overflowed a chunk are left behind.
    if (squareStore_.ChunkCount() > 1)
        squareStore_.Clear();
    return best;
}

// The best score of the moves that start on the line's empty squares along
// d. The base search remembers each square's best; a candidate search takes
// it back wherever the square's reach is unchanged.
int SimEngine::BestOfLine(int d, const BoardLine& line, bool base)
{
    const bool reuse = !base && cacheEnabled_;
    bool loaded = false;
    int best = 0;
    for (int pos = 0; pos < line.count; ++pos) {
        const int cell = line.Cell(pos);
        if (fields_[cell].letter != 0)
            continue;
        SimDirInfo& cached = Cached(cell, d);
        if (reuse && ReachUnchanged(d, line, pos)) {
            ++reused_;
            best = std::max(best, cached.best);
            continue;
        }
        if (!loaded) {
            LoadLine(line);
            loaded = true;
        }
        const int score = BestFromSquare(d, line, pos);
        if (base)
            cached.best = std::max(cached.best, score);
        else
            ++searched_;
        best = std::max(best, score);
    }
    return best;
}

void SimEngine::InitCache()
{
    cache_.resize(uint32_t(height_), uint32_t(width_));
    SimDirInfo zero{};
    zero.crossSet.Clear();
    const unsigned char* board = pos_->board.begin();
    for (int cell = 0; cell < height_ * width_; ++cell) {
        SimFieldInfo& f = cache_.begin()[cell];
        f.code = board[cell];
        f.directions.resize(uint32_t(dirCount_));
        f.directions.fill(zero);
    }
}

void SimEngine::PrepareDirection(int d)
{
    CombineCrossSets(d);
    if (stageLimit_ != BaseSearch)
        return;
    for (int cell = 0; cell < height_ * width_; ++cell) {
        const FieldInfo& f = fields_[cell];
        if (f.letter != 0)
            continue;  // stays all zero from InitCache
        const DirInfo& r = Dir(cell, d);
        SimDirInfo& c = Cached(cell, d);
        c.crossSet = f.crossSet;
        c.minTiles = r.minTiles;
        c.emptyToEnd = r.emptyToEnd;
        c.lettersBefore = r.lettersBefore;
        c.lettersAfter = r.lettersAfter;
        c.valueBefore = r.valueBefore;
        c.valueAfter = r.valueAfter;
        c.emptyRun = r.emptyRun;
    }
}

// The cache rule. A move from an empty start square along d covers the
// letters directly before it, then at most TileCount() empty squares with the
// letters between and directly after them. Its legality and score depend on
// nothing else than, over that reach: the codes on the squares, and for each
// empty square its combined cross-set for d and its cross-word runs along the
// other directions (letters and values before and after); and on the start
// square's minimum tiles, where any number above the rack's tile count means
// that no move starts there (the rack is the same for the whole iteration,
// and the bonuses never change). When all of these equal the base board's, the
// moves from the square are the same moves with the same scores, so the
// remembered best is exactly what a fresh search would find.
bool SimEngine::ReachUnchanged(int d, const BoardLine& line, int pos) const
{
    const int start = line.Cell(pos);
    const DirInfo& now = Dir(start, d);
    const SimDirInfo& then = Cached(start, d);
    const int reach = TileCount();
    // A square that needs more tiles than the rack holds starts no move.
    auto startable = [reach](int minTiles) { return minTiles != 0 && minTiles <= reach ? minTiles : 0; };
    if (startable(now.minTiles) != startable(then.minTiles))
        return false;
    if (startable(now.minTiles) == 0)
        return true;  // no move starts here on either board
    if (now.lettersBefore != then.lettersBefore)
        return false;

    const unsigned char* board = pos_->board.begin();
    int empties = 0;
    for (int p = pos - now.lettersBefore; p < line.count; ++p) {
        const int cell = line.Cell(p);
        if (board[cell] != cache_.begin()[cell].code)
            return false;
        if (board[cell] != 0)
            continue;
        if (empties == reach)
            return true;  // the first empty square no move from here can fill
        if (!SquareUnchanged(cell, d))
            return false;
        ++empties;
    }
    return true;
}

bool SimEngine::SquareUnchanged(int cell, int d) const
{
    if (!(fields_[cell].crossSet == Cached(cell, d).crossSet))
        return false;
    for (int d2 = 0; d2 < dirCount_; ++d2) {
        if (d2 == d)
            continue;
        const DirInfo& now = Dir(cell, d2);
        const SimDirInfo& then = Cached(cell, d2);
        if (now.lettersBefore != then.lettersBefore || now.lettersAfter != then.lettersAfter ||
            now.valueBefore != then.valueBefore || now.valueAfter != then.valueAfter)
            return false;
    }
    return true;
}

int SimEngine::BestFromSquare(int d, const BoardLine& line, int pos)
{
    // The moves of one square are dropped as soon as they are scored: the
    // bytes go back to the store's current chunk when they all fit in it.
    const uint32_t chunks = store_->ChunkCount();
    const uint32_t bytes = store_->BytesAllocated();
    SearchSquare(d, line, pos);
    int best = 0;
    for (const EMove* m : *moves_)
        best = std::max(best, int(m->Score()));
    moves_->clear();
    if (store_->ChunkCount() == chunks)
        store_->Dealloc(store_->BytesAllocated() - bytes);
    return best;
}

}  // namespace wg
