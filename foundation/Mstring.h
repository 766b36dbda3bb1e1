#pragma once
// mn::mstring: the program's own counted 8-bit string.
//
// Layout: capacity (bytes of storage, terminator included; 0 = no storage),
// length (characters), data (array-new storage or null). When storage exists
// data[length] is always 0, so the characters can go straight to C routines.
// The bytes are code page 1250 text or letter codes; comparisons are on
// unsigned bytes, a prefix first, so letter-code strings sort by code.
//
// Growth is exact (reserve(n) gives capacity n + 1) except for the single
// character append, which doubles the capacity so that building a string
// character by character stays linear.

#include <concepts>
#include <cstdint>
#include <cstring>

namespace mn {

class mstring {
public:
    // Not-found result of the searches: -1 held as an unsigned 32-bit value.
    static constexpr uint32_t npos = 0xFFFFFFFFu;

    mstring() noexcept = default;
    mstring(const char* s);
    mstring(const char* p, uint32_t n);
    // Length n, storage n + 1, terminator set; the caller fills the characters.
    explicit mstring(uint32_t n);
    // The two parts joined; every concatenation goes through it.
    mstring(const char* a, uint32_t na, const char* b, uint32_t nb);
    mstring(const mstring& s);
    mstring(mstring&& s) noexcept
        : m_capacity(s.m_capacity), m_length(s.m_length), m_data(s.m_data)
    {
        s.m_capacity = 0;
        s.m_length = 0;
        s.m_data = nullptr;
    }
    ~mstring() { delete[] m_data; }

    mstring& operator=(const mstring& s);
    mstring& operator=(mstring&& s) noexcept
    {
        swap(s);
        return *this;
    }
    mstring& operator=(const char* s);

    void set(const char* p, uint32_t n);
    void clear() noexcept;
    void swap(mstring& s) noexcept;

    void reserve(uint32_t n);
    void resize(uint32_t n);
    uint32_t length() const noexcept { return m_length; }
    uint32_t size() const noexcept { return m_length; }
    uint32_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_length == 0; }

    // The characters, never null (a static "" when there is no storage).
    const char* c_str() const noexcept { return m_data ? m_data : ""; }
    const char* str() const noexcept { return c_str(); }
    operator const char*() const noexcept { return c_str(); }
    // The storage itself, null when there is none.
    char* data() noexcept { return m_data; }
    const char* data() const noexcept { return m_data; }
    char* buffer() noexcept { return m_data; }
    const char* begin() const noexcept { return c_str(); }
    const char* end() const noexcept { return c_str() + m_length; }

    // Unchecked: the caller keeps i < length. A template so that any integer
    // index is an exact match and never competes with the pointer conversion.
    template <std::integral I>
    char& operator[](I i) noexcept { return m_data[i]; }
    template <std::integral I>
    const char& operator[](I i) const noexcept { return m_data[i]; }

    mstring& operator+=(char c);
    mstring& operator+=(const char* s) { return append(s, static_cast<uint32_t>(std::strlen(s))); }
    mstring& operator+=(const mstring& s) { return s.m_length ? append(s.m_data, s.m_length) : *this; }

    uint32_t find(const char* s, uint32_t pos = 0) const noexcept;
    uint32_t find(const mstring& s, uint32_t pos = 0) const noexcept;
    uint32_t find(char c, uint32_t pos = 0) const noexcept;

    mstring substr(uint32_t pos, uint32_t count) const;
    mstring substr(uint32_t pos) const;
    void erase(uint32_t pos, uint32_t count);

    // Three-way comparison on unsigned bytes: the difference of the first
    // differing bytes, else la - lb.
    static int compare(const char* a, int la, const char* b, int lb) noexcept;

private:
    mstring& append(const char* p, uint32_t n);
    void allocate(uint32_t n);

    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    char* m_data = nullptr;
};

inline void swap(mstring& a, mstring& b) noexcept { a.swap(b); }

inline int compare(const mstring& a, const mstring& b) noexcept
{
    return mstring::compare(a.c_str(), static_cast<int>(a.length()), b.c_str(), static_cast<int>(b.length()));
}

inline int compare(const mstring& a, const char* b) noexcept
{
    return mstring::compare(a.c_str(), static_cast<int>(a.length()), b, static_cast<int>(std::strlen(b)));
}

inline bool operator==(const mstring& a, const mstring& b) noexcept
{
    return a.length() == b.length() && compare(a, b) == 0;
}
inline bool operator==(const mstring& a, const char* b) noexcept { return compare(a, b) == 0; }
inline bool operator<=(const mstring& a, const mstring& b) noexcept { return compare(a, b) < 1; }
inline bool operator<(const mstring& a, const mstring& b) noexcept { return !(b <= a); }
inline bool operator>(const mstring& a, const mstring& b) noexcept { return b < a; }
inline bool operator>=(const mstring& a, const mstring& b) noexcept { return b <= a; }

mstring operator+(const mstring& a, const mstring& b);
mstring operator+(const mstring& a, const char* b);
mstring operator+(const char* a, const mstring& b);
mstring operator+(const mstring& a, char b);
mstring operator+(char a, const mstring& b);

} // namespace mn
