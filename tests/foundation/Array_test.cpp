/*
 * Checks the array and array2 containers and the coord, point, SetMin, SetMax, mem_copy and
 * mem_set helpers. Several tests compare begin() before and after an operation to tell whether the
 * storage was kept or replaced. Items copies the contents into a std::vector so a whole array
 * compares in one expectation. array2 is checked as row-major storage whose shape can change while
 * its cell count stays.
 */
#include "foundation/Array.h"
#include "foundation/Mstring.h"

#include <gtest/gtest.h>

#include <vector>

using mn::array;
using mn::array2;
using mn::mstring;

namespace {

template <class T>
std::vector<T> Items(const array<T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

} // namespace

TEST(Array, Construction)
{
    array<int> none;
    EXPECT_TRUE(none.empty());
    // An empty array holds no storage at all, not a zero-length buffer.
    EXPECT_EQ(none.begin(), nullptr);

    array<int> filled(4, 7);
    EXPECT_EQ(Items(filled), (std::vector<int>{7, 7, 7, 7}));

    array<mstring> names(3);
    for (const mstring& n : names)
        EXPECT_EQ(n.data(), nullptr); // class elements default-constructed

    // Copies are deep: writing copy[0] leaves filled unchanged.
    array<int> copy(filled);
    copy[0] = 1;
    EXPECT_EQ(filled[0], 7);
    EXPECT_EQ(Items(copy), (std::vector<int>{1, 7, 7, 7}));
}

TEST(Array, AssignmentReplacesStorageOnlyWhenSizesDiffer)
{
    array<int> a(3, 1), same(3, 2), other(5, 3);
    const int* before = a.begin();
    // Equal sizes copy element by element into the existing buffer, so begin() stays the same. A
    // different size (5) gets new storage, assigning an array to itself keeps its contents, and
    // assigning an empty array empties it.
    a = same;
    EXPECT_EQ(a.begin(), before);
    EXPECT_EQ(Items(a), (std::vector<int>{2, 2, 2}));
    a = other;
    EXPECT_EQ(Items(a), (std::vector<int>{3, 3, 3, 3, 3}));
    const array<int>& self = a;
    a = self;
    EXPECT_EQ(a.size(), 5u);
    a = array<int>();
    EXPECT_TRUE(a.empty());
}

TEST(Array, ResizeRules)
{
    array<int> a(3);
    a[0] = 1, a[1] = 2, a[2] = 3;
    const int* before = a.begin();
    // Resizing to the current size does nothing. Resizing with a fill value keeps the leading
    // elements and fills the new ones (1,2,3 becomes 1,2,3,0,0), and shrinking keeps the first
    // ones.
    a.resize(3);
    EXPECT_EQ(a.begin(), before); // same size: nothing happens
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));

    a.resize(5, 0);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 0, 0}));
    a.resize(2, 9);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2}));

    array<mstring> s(2);
    s[0] = "keep";
    // Without a value, a change of size leaves only default elements, so "keep" is lost; with a
    // value, the kept prefix survives.
    s.resize(4); // plain resize drops the content
    EXPECT_EQ(s.size(), 4u);
    EXPECT_TRUE(s[0].empty());
    s[0] = "x";
    s.resize(1, mstring("y"));
    EXPECT_EQ(s[0], "x");

    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.begin(), nullptr);
}

// The value may be one of the array's own elements: the kept ones are moved
// into the new storage, so the value must be copied out before that.
TEST(Array, ResizeWithOwnElementAsValue)
{
    array<mstring> s(2);
    s[0] = "first";
    s[1] = "second";
    // s[0] is read while s grows from 2 to 4, and s[3] while it grows to 5; both new tails must
    // hold "first".
    s.resize(4, s[0]);
    EXPECT_EQ(Items(s), (std::vector<mstring>{"first", "second", "first", "first"}));
    s.resize(5, s[3]);
    EXPECT_EQ(s[4], "first");
}

TEST(Array2, RowMajorCells)
{
    array2<int> g(3, 5, 0);
    g[1][2] = 7;
    // Cell [r][c] sits at r*cols+c, here 1*5+2 = 7 in the flat storage.
    EXPECT_EQ(g.begin()[1 * 5 + 2], 7);
    EXPECT_EQ(g.rows(), 3u);
    EXPECT_EQ(g.cols(), 5u);
    EXPECT_EQ(g.size(), 15u);
    EXPECT_EQ(g.dims(), mn::coord<int>(3, 5));
    g.fill(4);
    for (int v : g)
        EXPECT_EQ(v, 4);

    array2<int> copy(g);
    copy[0][0] = 1;
    EXPECT_EQ(g[0][0], 4);
    EXPECT_EQ(copy.dims(), g.dims());
}

TEST(Array2, ResizeKeepsStorageForSameCellCount)
{
    array2<int> g(3, 5, 0);
    g[2][4] = 9;
    const int* before = g.begin();
    // 3x5 and 5x3 both hold 15 cells, so the buffer stays and only the shape changes. The last
    // flat cell, 14, is [2][4] before and [4][2] after. 4x4 needs 16 cells.
    g.resize(5, 3);
    EXPECT_EQ(g.begin(), before);
    EXPECT_EQ(g.dims(), mn::coord<int>(5, 3));
    EXPECT_EQ(g[4][2], 9); // the same last cell
    g.resize(4, 4);
    EXPECT_EQ(g.size(), 16u);
    EXPECT_EQ(g.dims(), mn::coord<int>(4, 4));

    array2<int> moved(std::move(g));
    EXPECT_EQ(moved.dims(), mn::coord<int>(4, 4));
    // A moved-from array2 reports zero cells and zero rows.
    EXPECT_EQ(g.size(), 0u); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(g.rows(), 0u);
}

TEST(Coord, ArithmeticAndConversions)
{
    mn::coord<int> p(7, 3), d(1, -1);
    p += d;
    EXPECT_EQ(p, mn::coord<int>(8, 2));
    EXPECT_EQ(p - d, mn::coord<int>(7, 3));
    EXPECT_EQ(p + d, mn::coord<int>(9, 1));

    // Converting to a narrower coord keeps the low byte, so 300 becomes 300-256 = 44. A signed
    // char direction of -1 comes back as -1.
    mn::coord<unsigned char> stored = p;
    EXPECT_EQ(stored.row, 8);
    mn::coord<signed char> dir = d;
    mn::coord<int> back = dir;
    EXPECT_EQ(back, d);
    mn::coord<unsigned char> cut = mn::coord<int>(300, 1);
    EXPECT_EQ(cut.row, 44); // cut to a byte

    mn::point<int> size(32, 24);
    EXPECT_EQ(size.x, 32);
    EXPECT_EQ(size.y, 24);
}

TEST(Coord, SetMinSetMaxAndByteHelpers)
{
    int a = 5;
    mn::SetMin(a, 7);
    EXPECT_EQ(a, 5);
    mn::SetMin(a, 2);
    EXPECT_EQ(a, 2);
    mn::SetMax(a, 1);
    EXPECT_EQ(a, 2);
    mn::SetMax(a, 9);
    EXPECT_EQ(a, 9);

    // Sizes run from 0 to 17. The extra 0xEE byte in dst must stay, so neither helper writes past
    // n bytes.
    for (size_t n : {0u, 1u, 3u, 4u, 5u, 17u}) {
        std::vector<unsigned char> src(n), dst(n + 1, 0xEE);
        for (size_t i = 0; i < n; ++i)
            src[i] = static_cast<unsigned char>(i + 1);
        mn::mem_copy(dst.data(), src.data(), n);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin())) << n;
        EXPECT_EQ(dst[n], 0xEE) << n;
        mn::mem_set(dst.data(), 0x5A, n);
        EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x5A), static_cast<long>(n)) << n;
        EXPECT_EQ(dst[n], 0xEE) << n;
    }
}
