#include "foundation/ArrayLine.h"

#include "foundation/Mexception.h"

#include <algorithm>

namespace mn {

namespace {

// Stand-in bounds of an axis the direction does not move along.
constexpr int kUnbounded = 1 << 30;

struct AxisReach {
    int a; // steps to this axis' 0 edge (sign follows the direction)
    int b; // steps to this axis' far edge
    int forward() const { return std::max(a, b); }
    int backward() const { return std::min(a, b); }
};

// How many whole steps of d from p stay inside [0, extent) on one axis,
// forward and backward (truncating division).
AxisReach Reach(int p, int extent, int d)
{
    if (d == 0)
        return {-kUnbounded, kUnbounded};
    return {-p / d, (extent - 1 - p) / d};
}

} // namespace

ArrayLine::ArrayLine(coord<int> dims, coord<int> from, coord<int> dir, bool toFirst)
{
    if (from.row < 0 || from.row >= dims.row || from.col < 0 || from.col >= dims.col)
        throw badargs_ex("Starting point lies outside array");
    if (dir.row == 0 && dir.col == 0)
        throw badargs_ex("Direction has to be a nonzero vector");
    AxisReach cols = Reach(from.col, dims.col, dir.col);
    AxisReach rows = Reach(from.row, dims.row, dir.row);
    start = dims.col * from.row + from.col;
    step = dims.col * dir.row + dir.col;
    count = std::min(cols.forward(), rows.forward()) + 1;
    if (toFirst) {
        int back = std::max(cols.backward(), rows.backward());
        start += back * step;
        count -= back;
    }
}

} // namespace mn
