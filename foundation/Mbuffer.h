#pragma once
// mn::mbuffer: an owned run of bytes (whole files, packed tables).
// Layout: data (null when empty) and a 32-bit size. Resize replaces the
// bytes and does not keep the content; new bytes are unset.

#include <cstdint>
#include <cstring>
#include <utility>

namespace mn {

class mbuffer {
public:
    mbuffer() noexcept = default;
    explicit mbuffer(uint32_t n) : m_data(n ? new unsigned char[n] : nullptr), m_size(n) {}
    mbuffer(const mbuffer& o) : mbuffer(o.m_size)
    {
        if (m_size)
            std::memcpy(m_data, o.m_data, m_size);
    }
    mbuffer(mbuffer&& o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0u)) {}
    ~mbuffer() { delete[] m_data; }

    mbuffer& operator=(const mbuffer& o)
    {
        if (this != &o) {
            mbuffer copy(o);
            swap(copy);
        }
        return *this;
    }
    mbuffer& operator=(mbuffer&& o) noexcept
    {
        swap(o);
        return *this;
    }
    void swap(mbuffer& o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
    }

    // Releases the bytes and allocates n new unset ones.
    void Resize(uint32_t n)
    {
        unsigned char* fresh = n ? new unsigned char[n] : nullptr;
        delete[] m_data;
        m_data = fresh;
        m_size = n;
    }
    void clear() noexcept
    {
        delete[] m_data;
        m_data = nullptr;
        m_size = 0;
    }

    unsigned char* data() noexcept { return m_data; }
    const unsigned char* data() const noexcept { return m_data; }
    uint32_t size() const noexcept { return m_size; }

private:
    unsigned char* m_data = nullptr;
    uint32_t m_size = 0;
};

} // namespace mn
