#include "engine/Moveeval.h"

#include <algorithm>
#include <limits>

namespace {

const unsigned char BlankCode = 128;
// Tile indexes are letter codes below the blank mark; index 0 is the blank.
const unsigned IndexCount = 128;

int Sign(int64_t v) { return (v > 0) - (v < 0); }

int16_t Saturate16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

unsigned TileIndex(unsigned char code) { return sc::IsBlank(code) ? 0 : code; }

// The rack as tile counts: per index, and the distinct indexes in leave
// order (letters ascending, the blank last, as 128 sorts in a TileStr).
struct RackCounts {
    unsigned count[IndexCount] = {};
    unsigned char distinct[IndexCount];
    unsigned distinctCount = 0;
    unsigned tiles = 0;

    explicit RackCounts(const wg::Status& pos)
    {
        for (unsigned i = 0; i < pos.rack.size(); ++i)
            if (pos.rack[i] != 0) {
                ++count[TileIndex(pos.rack[i])];
                ++tiles;
            }
        for (unsigned index = 1; index < IndexCount; ++index)
            if (count[index] != 0)
                distinct[distinctCount++] = static_cast<unsigned char>(index);
        if (count[0] != 0)
            distinct[distinctCount++] = 0;
    }
};

// The rack left after a move, in TileStr order (blanks last).
void BuildLeave(const RackCounts& rack, const unsigned* used, unsigned char* leave, unsigned& length)
{
    length = 0;
    for (unsigned j = 0; j < rack.distinctCount; ++j) {
        const unsigned index = rack.distinct[j];
        const unsigned code = index == 0 ? BlankCode : index;
        for (unsigned n = used[index]; n < rack.count[index]; ++n)
            leave[length++] = static_cast<unsigned char>(code);
    }
}

// The leave as shown: its blanks (at the end of the TileStr form) first.
mn::mstring LeaveText(const unsigned char* leave, unsigned length, unsigned blanks)
{
    mn::mstring text(length);
    const unsigned letters = length - blanks;
    std::copy_n(leave + letters, blanks, text.data());
    std::copy_n(leave, letters, text.data() + blanks);
    return text;
}

// The main word: from the move's first square along its direction, board
// letters as they stand and new tiles in order, up to the edge or the first
// empty square after the last new tile.
mn::mstring WordText(const wg::EMove& m, const wg::Status& pos)
{
    mn::mstring word;
    const unsigned char* tiles = m.Letters();
    unsigned placed = 0;
    const int rows = int(pos.board.rows()), cols = int(pos.board.cols());
    for (int r = m.row, c = m.col; r >= 0 && r < rows && c >= 0 && c < cols; r += m.drow, c += m.dcol) {
        const unsigned char cell = pos.board[r][c];
        if (cell != 0)
            word += char(cell);
        else if (placed < m.count)
            word += char(tiles[placed++]);
        else
            break;
        if (m.drow == 0 && m.dcol == 0)
            break;
    }
    return word;
}

// Whether the full-rack chances can be computed: a usable sets dictionary and
// tiles left to draw. A sets dictionary made for another rack size cannot
// judge this rack and counts as none.
bool SetsUsable(const sc::SetDictionary& sets, const wg::Rules& rules, const mn::random_bag& pool)
{
    return sets.Length() != 0 && sets.Length() == uint32_t(rules.RackSize) && pool.Total() != 0;
}

void FillExchangeMap(const wg::Status& pos, const mn::random_bag& pool, const sc::SetDictionary& sets, int samples,
                     wg::ExchMap& map, uint32_t seed)
{
    wg::Rack rack;
    rack.SetSize(pos.rack.size());
    for (unsigned i = 0; i < pos.rack.size(); ++i)
        rack[i] = pos.rack[i];
    wg::Exchanger exchanger(sets);
    if (seed != 0)
        exchanger.Generator().SetSeed(seed);
    exchanger.Evaluate(pool, rack, samples, map);
}

}  // namespace

int64_t MulDivRound(int64_t a, int64_t b, int64_t c)
{
    if (b == 0)
        return 0;
    return (a * c + b / 2) / b;
}

// ---- orderings ----

namespace {

int ComparePosition(const wg::EMove& a, const wg::EMove& b)
{
    return a.row != b.row ? Sign(int(a.row) - int(b.row)) : Sign(int(a.col) - int(b.col));
}

int CompareDirection(const wg::EMove& a, const wg::EMove& b)
{
    return a.drow != b.drow ? Sign(int(a.drow) - int(b.drow)) : Sign(int(a.dcol) - int(b.dcol));
}

// Best evaluation first, then the higher score, the smaller direction, the
// smaller position and the word text in ascending order.
bool DefaultBefore(const ExtMove& a, const ExtMove& b)
{
    if (a.evaluation != b.evaluation)
        return a.evaluation > b.evaluation;
    const int32_t sa = a.move->Score(), sb = b.move->Score();
    if (sa != sb)
        return sa > sb;
    if (const int d = CompareDirection(*a.move, *b.move))
        return d < 0;
    if (const int d = ComparePosition(*a.move, *b.move))
        return d < 0;
    return a.word < b.word;
}

// Negative when a comes first by the column, ascending columns compared a
// against b and descending ones b against a.
int CompareColumn(int column, const ExtMove& a, const ExtMove& b)
{
    switch (column) {
    case ExtMoveOrder::Position:
        return ComparePosition(*a.move, *b.move);
    case ExtMoveOrder::Direction:
        return CompareDirection(*a.move, *b.move);
    case ExtMoveOrder::Word:
        return Sign(mn::compare(a.word, b.word));
    case ExtMoveOrder::Score:
        return Sign(int64_t(b.move->Score()) - a.move->Score());
    case ExtMoveOrder::Evaluation:
        return Sign(int(b.evaluation) - int(a.evaluation));
    case ExtMoveOrder::Leave:
        return Sign(mn::compare(a.leave, b.leave));
    case ExtMoveOrder::Chance:
        return Sign(int(int16_t(b.chance)) - int(int16_t(a.chance)));
    default:
        return 0;
    }
}

}  // namespace

bool CompareExtMoves(const ExtMoveOrder& order, const ExtMove& a, const ExtMove& b)
{
    int d = CompareColumn(order.Column(), a, b);
    if (order.Key() < 0)
        d = -d;
    return d != 0 ? d < 0 : DefaultBefore(a, b);
}

bool ExtMoveOrder::operator()(const ExtMove& a, const ExtMove& b) const { return CompareExtMoves(*this, a, b); }

// ---- MoveEvaluator ----

namespace wg {

MoveEvaluator::MoveEvaluator(const Rules& rules) : rules_(&rules)
{
    // Every count of blanks a move can spend, none to a whole rack of them.
    const int size = std::clamp(rules.RackSize, 0, Rules::MaxRackSize) + 1;
    blankCost_.resize(uint32_t(size));
    for (int i = 0; i < size; ++i) {
        const int64_t whole = int64_t(1) << i;
        blankCost_[i] = int(MulDivRound(whole - 1, whole, rules.AllTilesBonus));
    }
}

void MoveEvaluator::SetUnseen(const mn::random_bag& pool)
{
    pool_ = &pool;
    unseen_ = int(std::min<uint32_t>(pool.Total(), uint32_t(std::numeric_limits<int>::max())));
}

int MoveEvaluator::BlankCost(int blanks) const
{
    const int last = int(blankCost_.size()) - 1;
    return blankCost_[uint32_t(std::clamp(blanks, 0, last))];
}

int16_t MoveEvaluator::Evaluate(const ExtMove& move) const
{
    int64_t v = move.evaluation;
    const int64_t rackSize = rules_->RackSize;
    if (rackSize * RacksThreshold < unseen_) {
        int cost = BlankCost(move.blanksUsed);
        if (halve_)
            cost /= 2;
        v = v - cost + MulDivRound(move.chance, 100, rules_->AllTilesBonus);
        const int64_t poolBlanks = pool_ != nullptr && pool_->Kinds() != 0 ? pool_->Count(0) : 0;
        v += poolBlanks * move.move->count * TileFactor;
    } else if (unseen_ == 0) {
        if (move.leave.empty())
            v += int64_t(move.endBonus) * 2 + 5;
    } else {
        v -= BlankCost(move.blanksUsed) / 2;
    }
    return Saturate16(v);
}

}  // namespace wg

// ---- EvaluateCandidates ----

void EvaluateCandidates(const wg::MoveLst& moves, const wg::Rules& rules, const wg::Status& pos,
                        const mn::random_bag& pool, int16_t endBonus, const sc::SetDictionary& sets, int samples,
                        ExtMoveLst& out, wg::ExchMap& map, uint32_t seed)
{
    const RackCounts rack(pos);
    wg::MoveEvaluator evaluator(rules);
    evaluator.SetUnseen(pool);
    map.clear();
    if (SetsUsable(sets, rules, pool)) {
        if (rack.tiles == uint32_t(rules.RackSize))
            FillExchangeMap(pos, pool, sets, samples, map, seed);
        evaluator.SetHalve(true);
    }

    unsigned used[IndexCount] = {};
    std::vector<unsigned char> leaveBuffer(rack.tiles + 1);
    unsigned char* const leave = leaveBuffer.data();
    out.reserve(out.size() + moves.size());
    for (const wg::EMove* m : moves) {
        ExtMove& e = out.emplace_back();
        e.move = m;
        e.evaluation = int16_t(uint16_t(uint32_t(m->Score()) & 0xFFFF));

        const unsigned char* tiles = m->Letters();
        for (unsigned i = 0; i < m->count; ++i)
            ++used[TileIndex(tiles[i])];
        e.blanksUsed = uint16_t(used[0]);
        const unsigned blanksLeft = rack.count[0] > used[0] ? rack.count[0] - used[0] : 0;

        unsigned length = 0;
        BuildLeave(rack, used, leave, length);
        for (unsigned i = 0; i < m->count; ++i)
            used[TileIndex(tiles[i])] = 0;

        if (length == 0 && pool.Total() == 0)
            e.endBonus = endBonus;
        if (!map.empty()) {
            const auto found = map.find(wg::TileView{leave, length});
            if (found != map.end())
                e.chance = uint16_t(MulDivRound(int64_t(found->second.hits), int64_t(found->second.total), 100));
        }
        e.leave = LeaveText(leave, length, blanksLeft);
        e.word = WordText(*m, pos);
        e.evaluation = evaluator.Evaluate(e);
    }
}
