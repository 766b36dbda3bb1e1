#pragma once
// mn::mheap: slot storage for a heap of T ordered by a less-than predicate.
// The move engine's working state only constructs one and reserves its
// slots; reserve replaces the storage and keeps no content.

#include <cstdint>
#include <utility>

namespace mn {

template <class T, class Less = bool (*)(const T&, const T&)>
class mheap {
public:
    explicit mheap(Less less) : m_less(std::move(less)) {}
    mheap(const mheap&) = delete;
    mheap& operator=(const mheap&) = delete;
    ~mheap() { delete[] m_data; }

    // n slots when the capacity differs; the content is not kept.
    void reserve(uint32_t n)
    {
        if (n == m_capacity)
            return;
        T* fresh = n ? new T[n] : nullptr;
        delete[] m_data;
        m_data = fresh;
        m_capacity = n;
        m_count = 0;
    }

    uint32_t capacity() const noexcept { return m_capacity; }
    uint32_t size() const noexcept { return m_count; }
    const Less& ordering() const noexcept { return m_less; }

private:
    T* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    Less m_less;
};

} // namespace mn
