/*
 * Checks ArrayLine, which maps a straight line through a row-major grid to a start index, a step
 * and a cell count, and ArrayLineRef, which reads and writes grid cells along such a line. Fixed
 * board cases and the exact messages for bad arguments come first. Then every start and direction
 * on a few small shapes is compared with WalkedLine, a square-by-square walk. Cells reads the line
 * only through size() and indexing.
 */
#include "foundation/ArrayLine.h"
#include "foundation/Mexception.h"

#include <gtest/gtest.h>

#include <vector>

using mn::ArrayLine;
using mn::coord;

namespace {

// True when p lies in the dims.row by dims.col grid; the walk uses it to find where a line leaves
// the array.
bool Inside(coord<int> dims, coord<int> p)
{
    return p.row >= 0 && p.row < dims.row && p.col >= 0 && p.col < dims.col;
}

// The cells of the line, walked square by square.
std::vector<int> WalkedLine(coord<int> dims, coord<int> from, coord<int> dir, bool toFirst)
{
    coord<int> p = from;
    // With toFirst the walk first backs up against dir to the line's first cell, so {7,3} with dir
    // {0,1} on 15x15 starts at {7,0}.
    if (toFirst)
        while (Inside(dims, p - dir))
            p = p - dir;
    std::vector<int> cells;
    for (; Inside(dims, p); p += dir)
        cells.push_back(p.row * dims.col + p.col);
    return cells;
}

std::vector<int> Cells(const ArrayLine& line)
{
    std::vector<int> cells;
    for (int i = 0; i < line.size(); ++i)
        cells.push_back(line[i]);
    return cells;
}

} // namespace

TEST(ArrayLine, BoardExamples)
{
    // From {7,3} going right on 15x15 the start is 7*15+3 = 108, and columns 3 to 14 give 12
    // cells. With toFirst the line starts at column 0, index 105, and holds all 15 cells. Going
    // down-right adds one row and one column, so the step is 15+1 = 16.
    ArrayLine row({15, 15}, {7, 3}, {0, 1}, false);
    EXPECT_EQ(row.start, 108);
    EXPECT_EQ(row.step, 1);
    EXPECT_EQ(row.count, 12);
    ArrayLine whole({15, 15}, {7, 3}, {0, 1}, true);
    EXPECT_EQ(whole.start, 105);
    EXPECT_EQ(whole.count, 15);
    ArrayLine diagonal({15, 15}, {0, 0}, {1, 1}, false);
    EXPECT_EQ(diagonal.count, 15);
    EXPECT_EQ(diagonal.step, 16);
}

TEST(ArrayLine, BadArguments)
{
    struct Case {
        coord<int> from, dir;
        const char* message;
    } cases[] = {
        {{0, 0}, {0, 0}, "Direction has to be a nonzero vector"},
        {{-1, 0}, {0, 1}, "Starting point lies outside array"},
        {{15, 0}, {0, 1}, "Starting point lies outside array"},
        {{0, -1}, {0, 1}, "Starting point lies outside array"},
        {{0, 15}, {1, 0}, "Starting point lies outside array"},
    };
    for (const Case& c : cases) {
        try {
            ArrayLine line({15, 15}, c.from, c.dir, true);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const mn::badargs_ex& e) {
            EXPECT_EQ(e.msg(), c.message);
        }
    }
}

// Every start and direction on a few shapes against a square-by-square walk.
TEST(ArrayLine, MatchesWalkOracle)
{
    const coord<int> shapes[] = {{1, 1}, {4, 7}, {7, 4}, {5, 5}};
    for (coord<int> dims : shapes)
        for (int r = 0; r < dims.row; ++r)
            for (int c = 0; c < dims.col; ++c)
                for (int dr = -2; dr <= 2; ++dr)
                    for (int dc = -2; dc <= 2; ++dc) {
                        if (dr == 0 && dc == 0)
                            continue;
                        for (bool toFirst : {false, true}) {
                            ArrayLine line(dims, {r, c}, {dr, dc}, toFirst);
                            ASSERT_EQ(Cells(line), WalkedLine(dims, {r, c}, {dr, dc}, toFirst))
                                << dims.row << "x" << dims.col << " from " << r << "," << c << " dir " << dr
                                << "," << dc << " toFirst " << toFirst;
                        }
                    }
}

TEST(ArrayLineRef, ViewsTheGridCells)
{
    mn::array2<int> grid(5, 6, 0);
    for (uint32_t r = 0; r < 5; ++r)
        for (uint32_t c = 0; c < 6; ++c)
            grid[r][c] = int(r * 10 + c);
    // Column 4 from row 2, backed up to row 0, holds 4, 14, ..., 44; writing through the line
    // changes the grid itself.
    mn::ArrayLineRef<int> column(grid, {2, 4}, {1, 0}, true);
    ASSERT_EQ(column.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(column[i], i * 10 + 4);
    column[0] = -1;
    EXPECT_EQ(grid[0][4], -1);

    const mn::array2<int>& view = grid;
    // Going down-left from {1,1}, backing up reaches {0,2}, so the line is {0,2}, {1,1}, {2,0} and
    // holds 2, 11 and 20. A const grid needs the const int view.
    mn::ArrayLineRef<const int> anti(view, {1, 1}, {1, -1}, true);
    ASSERT_EQ(anti.size(), 3);
    EXPECT_EQ(anti[0], 2);
    EXPECT_EQ(anti[2], 20);
}
