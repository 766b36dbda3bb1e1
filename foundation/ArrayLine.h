#pragma once
// Line views that walk a two-dimensional array (a board) in a direction.
//
// mn::ArrayLine: the cells of a row-major rows x cols array met from a start
// cell stepping by (dr, dc) until the line leaves the array: cell i is the
// flat index start + step * i, for i in [0, count). With toFirst set the
// start is first moved back against the direction to the line's first cell,
// so the view is the whole line through the start.
// mn::ArrayLineRef: the same line over the cells of an mn::array2.

#include "foundation/Array.h"
#include "foundation/Coord.h"

#include <cstdint>
#include <type_traits>

namespace mn {

struct ArrayLine {
    int32_t start; // flat index of cell 0
    int32_t step;  // flat distance between neighbouring cells
    int32_t count; // cells on the line

    // Throws mn::badargs_ex when the start lies outside the array or the
    // direction is (0, 0).
    ArrayLine(coord<int> dims, coord<int> from, coord<int> dir, bool toFirst);

    int32_t size() const noexcept { return count; }
    int32_t operator[](int32_t i) const noexcept { return start + step * i; }
};

template <class T>
class ArrayLineRef {
public:
    using Grid = array2<std::remove_const_t<T>>;

    ArrayLineRef(const ArrayLine& l, T* cells) : line(l), data(cells) {}
    ArrayLineRef(Grid& grid, coord<int> from, coord<int> dir, bool toFirst)
        : line(grid.dims(), from, dir, toFirst), data(grid.begin())
    {
    }
    ArrayLineRef(const Grid& grid, coord<int> from, coord<int> dir, bool toFirst)
        requires std::is_const_v<T>
        : line(grid.dims(), from, dir, toFirst), data(grid.begin())
    {
    }

    int32_t size() const noexcept { return line.count; }
    T& operator[](int32_t i) const noexcept { return data[line.start + line.step * i]; }

    ArrayLine line;
    T* data;
};

} // namespace mn
