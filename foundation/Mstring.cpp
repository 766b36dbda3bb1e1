#include "foundation/Mstring.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace mn {

namespace {

// Largest character count a string can hold: capacity n + 1 must still fit
// in the 32-bit field.
constexpr uint32_t kMaxLength = 0xFFFFFFFEu;

uint32_t CheckedLength(uint64_t n)
{
    if (n > kMaxLength)
        throw std::length_error("mstring too long");
    return static_cast<uint32_t>(n);
}

} // namespace

// Storage of exactly n + 1 bytes with the terminator at n; length n.
void mstring::allocate(uint32_t n)
{
    CheckedLength(n);
    m_data = new char[static_cast<size_t>(n) + 1];
    m_data[n] = 0;
    m_capacity = n + 1;
    m_length = n;
}

mstring::mstring(const char* s) : mstring(s, static_cast<uint32_t>(std::strlen(s))) {}

mstring::mstring(const char* p, uint32_t n)
{
    allocate(n);
    if (n)
        std::memcpy(m_data, p, n);
}

mstring::mstring(uint32_t n) { allocate(n); }

mstring::mstring(const char* a, uint32_t na, const char* b, uint32_t nb)
{
    allocate(CheckedLength(uint64_t(na) + nb));
    if (na)
        std::memcpy(m_data, a, na);
    if (nb)
        std::memcpy(m_data + na, b, nb);
}

mstring::mstring(const mstring& s)
{
    if (s.m_length == 0)
        return;
    allocate(s.m_length);
    std::memcpy(m_data, s.m_data, s.m_length);
}

mstring& mstring::operator=(const mstring& s)
{
    if (this == &s)
        return *this;
    if (s.m_length == 0) {
        clear();
        return *this;
    }
    reserve(s.m_length);
    std::memcpy(m_data, s.m_data, s.m_length + 1);
    m_length = s.m_length;
    return *this;
}

mstring& mstring::operator=(const char* s)
{
    // memmove: s may point into this string's own characters.
    set(s, static_cast<uint32_t>(std::strlen(s)));
    return *this;
}

void mstring::set(const char* p, uint32_t n)
{
    reserve(n);
    std::memmove(m_data, p, n);
    m_length = n;
    m_data[n] = 0;
}

void mstring::clear() noexcept
{
    delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
}

void mstring::swap(mstring& s) noexcept
{
    std::swap(m_capacity, s.m_capacity);
    std::swap(m_length, s.m_length);
    std::swap(m_data, s.m_data);
}

void mstring::reserve(uint32_t n)
{
    if (n < m_capacity)
        return;
    CheckedLength(n);
    char* fresh = new char[static_cast<size_t>(n) + 1];
    if (m_data)
        std::memcpy(fresh, m_data, static_cast<size_t>(m_length) + 1);
    else
        fresh[0] = 0;
    delete[] m_data;
    m_data = fresh;
    m_capacity = n + 1;
}

void mstring::resize(uint32_t n)
{
    if (n >= m_capacity)
        reserve(n);
    if (n > m_length)
        std::memset(m_data + m_length, 0, n - m_length);
    m_length = n;
    m_data[n] = 0;
}

mstring& mstring::operator+=(char c)
{
    if (m_length + 1 >= m_capacity) {
        // Doubling; a string without storage gets exactly length + 1 (the
        // plain 2 * capacity - 1 would wrap around at capacity 0).
        uint64_t doubled = m_capacity ? 2 * uint64_t(m_capacity) - 1 : 0;
        reserve(CheckedLength(std::max<uint64_t>(doubled, uint64_t(m_length) + 1)));
    }
    m_data[m_length++] = c;
    m_data[m_length] = 0;
    return *this;
}

// Appends n bytes from p. The old storage is released only after the bytes
// are copied, so p may point into this string (s += s).
mstring& mstring::append(const char* p, uint32_t n)
{
    uint32_t total = CheckedLength(uint64_t(m_length) + n);
    if (total < m_capacity) {
        std::memmove(m_data + m_length, p, n);
    } else {
        char* fresh = new char[static_cast<size_t>(total) + 1];
        if (m_length)
            std::memcpy(fresh, m_data, m_length);
        std::memcpy(fresh + m_length, p, n);
        delete[] m_data;
        m_data = fresh;
        m_capacity = total + 1;
    }
    m_length = total;
    m_data[total] = 0;
    return *this;
}

// The searches run over the counted bytes, so a string that holds NUL bytes
// (a record text read from outside) is searched whole, not only up to its
// first NUL as the C routines would.
namespace {

uint32_t FindBytes(const char* data, uint32_t length, const char* s, uint32_t n, uint32_t pos) noexcept
{
    if (pos >= length)
        return mstring::npos;
    const size_t hit = std::string_view(data, length).find(std::string_view(s, n), pos);
    return hit == std::string_view::npos ? mstring::npos : static_cast<uint32_t>(hit);
}

}  // namespace

uint32_t mstring::find(const char* s, uint32_t pos) const noexcept
{
    return FindBytes(m_data, m_length, s, static_cast<uint32_t>(std::strlen(s)), pos);
}

uint32_t mstring::find(const mstring& s, uint32_t pos) const noexcept
{
    return FindBytes(m_data, m_length, s.c_str(), s.m_length, pos);
}

uint32_t mstring::find(char c, uint32_t pos) const noexcept
{
    return FindBytes(m_data, m_length, &c, 1, pos);
}

mstring mstring::substr(uint32_t pos, uint32_t count) const
{
    if (pos >= m_length)
        return mstring();
    return mstring(m_data + pos, std::min(count, m_length - pos));
}

mstring mstring::substr(uint32_t pos) const
{
    return substr(pos, npos);
}

void mstring::erase(uint32_t pos, uint32_t count)
{
    if (pos >= m_length)
        return;
    count = std::min(count, m_length - pos);
    std::memmove(m_data + pos, m_data + pos + count, m_length - pos - count);
    resize(m_length - count);
}

int mstring::compare(const char* a, int la, const char* b, int lb) noexcept
{
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    int n = std::min(la, lb);
    int i = 0;
    // Skip equal words eight bytes at a time, then find the differing byte.
    for (; i + 8 <= n; i += 8) {
        uint64_t wa, wb;
        std::memcpy(&wa, ua + i, 8);
        std::memcpy(&wb, ub + i, 8);
        if (wa != wb)
            break;
    }
    for (; i < n; ++i) {
        if (ua[i] != ub[i])
            return int(ua[i]) - int(ub[i]);
    }
    return la - lb;
}

mstring operator+(const mstring& a, const mstring& b)
{
    return mstring(a.c_str(), a.length(), b.c_str(), b.length());
}

mstring operator+(const mstring& a, const char* b)
{
    return mstring(a.c_str(), a.length(), b, static_cast<uint32_t>(std::strlen(b)));
}

mstring operator+(const char* a, const mstring& b)
{
    return mstring(a, static_cast<uint32_t>(std::strlen(a)), b.c_str(), b.length());
}

mstring operator+(const mstring& a, char b)
{
    return mstring(a.c_str(), a.length(), &b, 1);
}

mstring operator+(char a, const mstring& b)
{
    return mstring(&a, 1, b.c_str(), b.length());
}

} // namespace mn
