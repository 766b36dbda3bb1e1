#pragma once
// mn::mvector: a growable vector with the program's own capacity rules.
//
// Layout: capacity, size (both 32-bit), data. push_back on a full vector
// grows the capacity to 2 * capacity + 1 (0, 1, 3, 7, 15, ...); reserve(n)
// and a growing resize allocate exactly n. Growing relocates the elements:
// a byte copy for trivially copyable types, otherwise move-construct and
// destroy each one (copy, for the rare type whose move may throw).

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace mn {

template <class T>
class mvector {
public:
    mvector() noexcept = default;
    mvector(const mvector& o) : m_capacity(o.m_size), m_size(0), m_data(Allocate(o.m_size))
    {
        try {
            for (; m_size < o.m_size; ++m_size)
                new (m_data + m_size) T(o.m_data[m_size]);
        } catch (...) {
            DestroyRange(0, m_size);
            Release(m_data);
            throw;
        }
    }
    mvector(mvector&& o) noexcept
        : m_capacity(std::exchange(o.m_capacity, 0)), m_size(std::exchange(o.m_size, 0)),
          m_data(std::exchange(o.m_data, nullptr))
    {
    }
    ~mvector()
    {
        DestroyRange(0, m_size);
        Release(m_data);
    }

    mvector& operator=(const mvector& o)
    {
        if (this != &o) {
            mvector copy(o);
            swap(copy);
        }
        return *this;
    }
    mvector& operator=(mvector&& o) noexcept
    {
        swap(o);
        return *this;
    }
    void swap(mvector& o) noexcept
    {
        std::swap(m_capacity, o.m_capacity);
        std::swap(m_size, o.m_size);
        std::swap(m_data, o.m_data);
    }

    void push_back(const T& value) { Emplace(value); }
    void push_back(T&& value) { Emplace(std::move(value)); }

    void pop_back()
    {
        if (m_size)
            m_data[--m_size].~T();
    }

    // New storage of exactly n elements when n exceeds the capacity.
    void reserve(uint32_t n)
    {
        if (n > m_capacity)
            Regrow(n);
    }

    // Shrinking destroys the tail; growing reserves exactly n when above the
    // capacity and value-initializes the new elements.
    void resize(uint32_t n)
    {
        if (n < m_size) {
            DestroyRange(n, m_size);
            m_size = n;
            return;
        }
        reserve(n);
        for (; m_size < n; ++m_size)
            new (m_data + m_size) T();
    }
    void clear() { resize(0); }

    uint32_t size() const noexcept { return m_size; }
    uint32_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    T& front() noexcept { return m_data[0]; }
    const T& front() const noexcept { return m_data[0]; }
    T& back() noexcept { return m_data[m_size - 1]; }
    const T& back() const noexcept { return m_data[m_size - 1]; }
    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_size; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_size; }
    T& operator[](uint32_t i) noexcept { return m_data[i]; }
    const T& operator[](uint32_t i) const noexcept { return m_data[i]; }

private:
    template <class V>
    void Emplace(V&& value)
    {
        if (m_size < m_capacity) {
            new (m_data + m_size) T(std::forward<V>(value));
            ++m_size;
            return;
        }
        if (m_capacity > (UINT32_MAX - 1) / 2)
            throw std::bad_array_new_length();
        // The new element is built before the old storage goes away: value
        // may be one of this vector's own elements.
        uint32_t capacity = 2 * m_capacity + 1;
        T* fresh = Allocate(capacity);
        try {
            new (fresh + m_size) T(std::forward<V>(value));
        } catch (...) {
            Release(fresh);
            throw;
        }
        try {
            MoveInto(fresh);
        } catch (...) {
            fresh[m_size].~T();
            Release(fresh);
            throw;
        }
        m_capacity = capacity;
        ++m_size;
    }

    void Regrow(uint32_t capacity)
    {
        T* fresh = Allocate(capacity);
        try {
            MoveInto(fresh);
        } catch (...) {
            Release(fresh);
            throw;
        }
        m_capacity = capacity;
    }

    // Relocates the elements into fresh and releases the old storage. Only a
    // type whose move may throw is copied instead; if a copy fails, this
    // vector is left as it was and the caller releases fresh.
    void MoveInto(T* fresh)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (m_size)
                std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(m_data), sizeof(T) * m_size);
        } else if constexpr (std::is_nothrow_move_constructible_v<T>) {
            for (uint32_t i = 0; i < m_size; ++i) {
                new (fresh + i) T(std::move(m_data[i]));
                m_data[i].~T();
            }
        } else {
            uint32_t done = 0;
            try {
                for (; done < m_size; ++done)
                    new (fresh + done) T(m_data[done]);
            } catch (...) {
                for (uint32_t i = 0; i < done; ++i)
                    fresh[i].~T();
                throw;
            }
            DestroyRange(0, m_size);
        }
        Release(m_data);
        m_data = fresh;
    }

    void DestroyRange(uint32_t from, uint32_t to) noexcept
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (uint32_t i = from; i < to; ++i)
                m_data[i].~T();
        }
    }

    static T* Allocate(uint32_t n)
    {
        if (n == 0)
            return nullptr;
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(sizeof(T) * size_t(n), std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new(sizeof(T) * size_t(n)));
    }

    static void Release(T* p) noexcept
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(p, std::align_val_t(alignof(T)));
        else
            ::operator delete(p);
    }

    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    T* m_data = nullptr;
};

} // namespace mn
