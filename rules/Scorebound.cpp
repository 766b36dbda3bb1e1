#include "rules/Scorebound.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace wg {

namespace {

constexpr int64_t kSaturated = std::numeric_limits<int64_t>::max();

// Sums and products of non-negative bounds, stuck at kSaturated.
int64_t Add(int64_t a, int64_t b)
{
    int64_t r;
    return __builtin_add_overflow(a, b, &r) ? kSaturated : r;
}

int64_t Mul(int64_t a, int64_t b)
{
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? kSaturated : r;
}

int64_t Magnitude(int v)
{
    return v < 0 ? -int64_t(v) : int64_t(v);
}

// Sorts the `count` largest of values to the front; returns how many there
// are (fewer when values is shorter).
size_t SortLargest(std::vector<int64_t>& values, size_t count)
{
    count = std::min(count, values.size());
    std::partial_sort(values.begin(), values.begin() + count, values.end(), std::greater<int64_t>());
    return count;
}

int64_t SumOfLargest(std::vector<int64_t>& values, size_t count)
{
    int64_t sum = 0;
    for (size_t i = 0, n = SortLargest(values, count); i < n; ++i)
        sum = Add(sum, values[i]);
    return sum;
}

// Of factors that are all at least 1.
int64_t ProductOfLargest(std::vector<int64_t>& values, size_t count)
{
    int64_t product = 1;
    for (size_t i = 0, n = SortLargest(values, count); i < n; ++i)
        product = Mul(product, values[i]);
    return product;
}

// What one square can add to a move. A board letter scores at most the
// largest tile value there; a new tile at most that plus `gain`, and it
// multiplies the words through it by `wordFactor`.
struct SquareBound {
    int64_t gain = 0;
    int64_t wordFactor = 1;
    int64_t lineLengths = 0;  // lengths of the lines through the square, summed over every direction
};

class ScoreBound {
public:
    explicit ScoreBound(const Rules& rules)
        : rules_(rules), squares_(size_t(rules.Height) * size_t(rules.Width)), maxTile_(LargestTileValue())
    {
        for (int r = 0; r < rules.Height; ++r)
            for (int c = 0; c < rules.Width; ++c)
                squares_[Index(r, c)] = BoundOfSquare(rules.Bonuses[r][c]);
        for (const mn::coord<int>& step : rules.Directions)
            ForEachLine(step, [&](const std::vector<size_t>& line) {
                for (size_t sq : line)
                    squares_[sq].lineLengths += int64_t(line.size());
            });
    }

    int64_t Compute() const
    {
        int64_t best = 0;
        for (const mn::coord<int>& step : rules_.Directions)
            ForEachLine(step, [&](const std::vector<size_t>& line) { best = std::max(best, LineBound(line)); });
        return Add(best, Magnitude(rules_.AllTilesBonus));
    }

private:
    const Rules& rules_;
    std::vector<SquareBound> squares_;
    int64_t maxTile_;

    size_t Index(int r, int c) const { return size_t(r) * size_t(rules_.Width) + size_t(c); }

    int64_t LargestTileValue() const
    {
        int64_t largest = 0;
        for (const Tile& tile : rules_.Tiles)
            largest = std::max<int64_t>(largest, tile.value);
        return largest;
    }

    SquareBound BoundOfSquare(const Bonus& bonus) const
    {
        SquareBound b;
        int64_t newTile = maxTile_;
        switch (bonus.kind) {
        case Bonus::LetterMultiplier:
            newTile = Mul(maxTile_, bonus.value);
            break;
        case Bonus::ValueMatch:
            // Only a tile of exactly the square's value is multiplied.
            if (bonus.value <= maxTile_)
                newTile = Mul(bonus.value, Magnitude(rules_.ValueMultiplier));
            break;
        case Bonus::WordMultiplier:
            b.wordFactor = std::max<int64_t>(1, bonus.value);
            break;
        default:
            break;
        }
        b.gain = std::max<int64_t>(0, newTile - maxTile_);
        return b;
    }

    // Calls visit with the squares of every line of the board along step,
    // each line from its first square on the board to its last.
    template <class Visit>
    void ForEachLine(const mn::coord<int>& step, Visit visit) const
    {
        std::vector<size_t> line;
        for (int r = 0; r < rules_.Height; ++r)
            for (int c = 0; c < rules_.Width; ++c) {
                if (OnBoard(r - step.row, c - step.col))
                    continue;
                line.clear();
                for (int rr = r, cc = c; OnBoard(rr, cc); rr += step.row, cc += step.col)
                    line.push_back(Index(rr, cc));
                visit(line);
            }
    }

    bool OnBoard(int r, int c) const { return r >= 0 && r < rules_.Height && c >= 0 && c < rules_.Width; }

    // A move along this line: its main word lies inside the line, every
    // letter at most the largest tile, up to RackSize new tiles adding their
    // gains and multiplying the word; each new tile forms at most one cross
    // word in every other direction, each no longer than its line there.
    int64_t LineBound(const std::vector<size_t>& line) const
    {
        const size_t newTiles = size_t(std::max(rules_.RackSize, 0));
        const int64_t otherDirections = int64_t(rules_.Directions.size()) - 1;
        std::vector<int64_t> gains, factors, crossWords;
        for (size_t sq : line) {
            const SquareBound& b = squares_[sq];
            gains.push_back(b.gain);
            factors.push_back(b.wordFactor);
            const int64_t letters = Mul(b.lineLengths - int64_t(line.size()), maxTile_);
            crossWords.push_back(Mul(Add(letters, Mul(otherDirections, b.gain)), b.wordFactor));
        }
        const int64_t letters = Add(Mul(int64_t(line.size()), maxTile_), SumOfLargest(gains, newTiles));
        const int64_t mainWord = Mul(letters, ProductOfLargest(factors, newTiles));
        return Add(mainWord, SumOfLargest(crossWords, newTiles));
    }
};

}  // namespace

int64_t MoveScoreBound(const Rules& rules)
{
    return ScoreBound(rules).Compute();
}

}  // namespace wg
