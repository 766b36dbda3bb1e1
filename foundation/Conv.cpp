#include "foundation/Conv.h"

#include "foundation/Mexception.h"

#include <cstdint>
#include <cstdio>

namespace mn {

namespace {

// The white space that "%d" scanning skips (C locale isspace).
bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// width: the longest text of the type, sign included.
template <class T>
mstring& FormatDecimal(mstring& out, uint32_t width, const char* format, T v)
{
    out.resize(width);
    int n = std::snprintf(out.buffer(), width + 1, format, v);
    out.resize(static_cast<uint32_t>(n));
    return out;
}

} // namespace

mstring& ToString(mstring& out, int v) { return FormatDecimal(out, 11, "%d", v); }

mstring& ToString(mstring& out, long v) { return FormatDecimal(out, 20, "%ld", v); }

int ToInt(const mstring& s)
{
    const char* p = s.c_str();
    while (IsScanSpace(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Accumulate as a magnitude; INT32_MIN's magnitude is one above INT32_MAX.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            throw converterror("Number out of range: " + s);
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace mn
