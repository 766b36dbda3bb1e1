#pragma once
// Decimal conversions between mn::mstring and numbers, and mn::Conv, the
// typed value conversion used by the INI document. Further Conv instances
// (board types) follow the same shape: static FromString and ToString.

#include "foundation/Mstring.h"

namespace mn {

// Formats v in decimal into out and returns out.
mstring& ToString(mstring& out, int v);
mstring& ToString(mstring& out, long v);

// The number that "%d" scanning reads from the start of s: leading white
// space skipped, an optional sign, the digits; the rest is ignored. 0 for an
// empty text or when no number can be read. A number outside the 32-bit
// range throws mn::converterror.
int ToInt(const mstring& s);

template <class T>
struct Conv;

// The decimal instances: read with ToInt, written with ToString.
template <class T>
struct DecimalConv {
    static T FromString(const mstring& s) { return ToInt(s); }
    static mstring ToString(T v)
    {
        mstring out;
        return mn::ToString(out, v);
    }
};

template <>
struct Conv<int> : DecimalConv<int> {};

template <>
struct Conv<long> : DecimalConv<long> {};

// True exactly when the text reads as the number 1 ("1", "01", "1x").
template <>
struct Conv<bool> {
    static bool FromString(const mstring& s) { return ToInt(s) == 1; }
    static mstring ToString(bool v) { return mstring(v ? "1" : "0"); }
};

} // namespace mn
