#pragma once
// Small coordinate records and byte helpers.
//
// mn::coord: (row, col). coord<int> is a board square or a direction (dRow,
// dCol); coord<unsigned char> and coord<signed char> are the stored forms of
// a start square and a direction in a record; the two convert both ways.
// mn::point: (x, y), pixel positions and sizes.
// The default constructors leave the fields unset, as for plain numbers.

#include <cstddef>
#include <cstring>

namespace mn {

template <class T>
struct coord {
    T row;
    T col;

    coord() = default;
    constexpr coord(T r, T c) : row(r), col(c) {}
    // Copies between the int and byte instances; narrowing cuts to the type.
    template <class U>
    constexpr coord(const coord<U>& o) : row(static_cast<T>(o.row)), col(static_cast<T>(o.col))
    {
    }

    constexpr coord& operator+=(const coord& o)
    {
        row += o.row;
        col += o.col;
        return *this;
    }
    friend constexpr bool operator==(const coord& a, const coord& b) { return a.row == b.row && a.col == b.col; }
    friend constexpr coord operator+(coord a, const coord& b) { return a += b; }
    friend constexpr coord operator-(const coord& a, const coord& b)
    {
        return coord(static_cast<T>(a.row - b.row), static_cast<T>(a.col - b.col));
    }
};

template <class T>
struct point {
    T x;
    T y;

    point() = default;
    constexpr point(T px, T py) : x(px), y(py) {}
    friend constexpr bool operator==(const point& a, const point& b) { return a.x == b.x && a.y == b.y; }
};

// a becomes b when b is smaller.
template <class T>
constexpr void SetMin(T& a, const T& b)
{
    if (b < a)
        a = b;
}

// a becomes b when b is larger.
template <class T>
constexpr void SetMax(T& a, const T& b)
{
    if (b > a)
        a = b;
}

// Copies n bytes; overlapping ranges are allowed.
inline void mem_copy(void* dst, const void* src, size_t n)
{
    if (n)
        std::memmove(dst, src, n);
}

// Sets n bytes to value.
inline void mem_set(void* dst, unsigned char value, size_t n)
{
    if (n)
        std::memset(dst, value, n);
}

} // namespace mn
