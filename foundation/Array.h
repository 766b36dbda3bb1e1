#pragma once
// mn::array: a fixed-size owning array whose size is set explicitly.
// mn::array2: a row-major two-dimensional array (rows first), grid[r][c].
//
// Layout: data (null when empty) and 32-bit dimensions. Elements live in
// array-new storage: class elements are default-constructed, plain ones are
// left unset. The plain resize replaces the storage and drops the content;
// resize(n, value) keeps it. Indexing is unchecked.

#include "foundation/Coord.h"

#include <cstdint>
#include <utility>

namespace mn {

template <class T>
class array {
public:
    array() noexcept = default;
    explicit array(uint32_t n) : m_data(n ? new T[n] : nullptr), m_size(n) {}
    array(uint32_t n, const T& value) : array(n) { fill(value); }
    array(const array& o) : array(o.m_size) { CopyFrom(o); }
    array(array&& o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0)) {}
    ~array() { delete[] m_data; }

    array& operator=(const array& o)
    {
        if (this == &o)
            return *this;
        if (m_size != o.m_size)
            Replace(o.m_size);
        CopyFrom(o);
        return *this;
    }
    array& operator=(array&& o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        return *this;
    }

    // New storage of n elements when n differs from the size; content dropped.
    void resize(uint32_t n)
    {
        if (n != m_size)
            Replace(n);
    }

    // Keeps the first min(size, n) elements; the new ones get value.
    void resize(uint32_t n, const T& value)
    {
        if (n == m_size)
            return;
        T* fresh = n ? new T[n] : nullptr;
        uint32_t kept = n < m_size ? n : m_size;
        // The new elements first: value may be one of ours, about to be moved.
        for (uint32_t i = kept; i < n; ++i)
            fresh[i] = value;
        for (uint32_t i = 0; i < kept; ++i)
            fresh[i] = std::move(m_data[i]);
        delete[] m_data;
        m_data = fresh;
        m_size = n;
    }

    void fill(const T& value)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            m_data[i] = value;
    }
    void clear() { Replace(0); }

    uint32_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }
    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_size; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_size; }
    T& operator[](uint32_t i) noexcept { return m_data[i]; }
    const T& operator[](uint32_t i) const noexcept { return m_data[i]; }

private:
    void Replace(uint32_t n)
    {
        T* fresh = n ? new T[n] : nullptr;
        delete[] m_data;
        m_data = fresh;
        m_size = n;
    }
    void CopyFrom(const array& o)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            m_data[i] = o.m_data[i];
    }

    T* m_data = nullptr;
    uint32_t m_size = 0;
};

template <class T>
class array2 {
public:
    array2() noexcept = default;
    array2(uint32_t rows, uint32_t cols) : m_cells(rows * cols), m_rows(rows), m_cols(cols) {}
    array2(uint32_t rows, uint32_t cols, const T& value) : m_cells(rows * cols, value), m_rows(rows), m_cols(cols) {}
    array2(const array2&) = default;
    array2(array2&& o) noexcept
        : m_cells(std::move(o.m_cells)), m_rows(std::exchange(o.m_rows, 0)), m_cols(std::exchange(o.m_cols, 0))
    {
    }
    array2& operator=(const array2&) = default;
    array2& operator=(array2&& o) noexcept
    {
        m_cells = std::move(o.m_cells);
        std::swap(m_rows, o.m_rows);
        std::swap(m_cols, o.m_cols);
        return *this;
    }

    // Reallocates (dropping the content) only when the cell count changes;
    // the dimensions are always set.
    void resize(uint32_t rows, uint32_t cols)
    {
        m_cells.resize(rows * cols);
        m_rows = rows;
        m_cols = cols;
    }

    uint32_t rows() const noexcept { return m_rows; }
    uint32_t cols() const noexcept { return m_cols; }
    uint32_t size() const noexcept { return m_cells.size(); }
    bool empty() const noexcept { return m_cells.empty(); }
    coord<int> dims() const noexcept { return coord<int>(int(m_rows), int(m_cols)); }
    void fill(const T& value) { m_cells.fill(value); }

    T* begin() noexcept { return m_cells.begin(); }
    T* end() noexcept { return m_cells.end(); }
    const T* begin() const noexcept { return m_cells.begin(); }
    const T* end() const noexcept { return m_cells.end(); }
    // The row r, so that a cell is grid[r][c].
    T* operator[](uint32_t r) noexcept { return m_cells.begin() + r * m_cols; }
    const T* operator[](uint32_t r) const noexcept { return m_cells.begin() + r * m_cols; }

private:
    array<T> m_cells;
    uint32_t m_rows = 0;
    uint32_t m_cols = 0;
};

} // namespace mn
