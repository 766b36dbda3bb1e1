#pragma once
// Small text utilities over mn::mstring: a byte set, splitting, marker search
// (used to scrape the game server's pages), replacement and printf-style
// formatting. Positions follow mn::mstring: 0-based, "not found" is
// unsigned(-1).
#include <list>

#include "foundation/Mstring.h"
#include "foundation/Mvector.h"

namespace mn {

// One flag per byte value.
class CharSet {
public:
    CharSet() { Clear(); }
    void Add(unsigned char c) { flags_[c] = true; }
    void AddRange(unsigned char lo, unsigned char hi)
    {
        for (unsigned c = lo; c <= hi; ++c)
            flags_[c] = true;
    }
    bool Contains(unsigned char c) const { return flags_[c]; }
    void Clear()
    {
        for (bool& f : flags_)
            f = false;
    }

private:
    bool flags_[256];
};

// Fields of text between occurrences of sep (never empty). Empty fields are
// kept only when keep_empty is set; out is emptied first.
void Split(const mstring& text, mvector<mstring>& out, const mstring& sep, bool keep_empty = false);
void Split(const mstring& text, std::list<mstring>& out, const mstring& sep, bool keep_empty = false);

// True when a is a prefix of b.
bool starts_with(const mstring& a, const mstring& b);

// The text between the first start marker and the first end marker after it
// (an empty end marker means the end of the text), with or without the
// markers. Returns the position of out in text, or unsigned(-1) with out
// empty when a marker is missing.
unsigned find_between(
    const mstring& text, const mstring& start, const mstring& end, mstring& out, bool with_markers = false);

// As find_between, but a missing marker throws mexception
// "Marker not found: " + marker.
mstring between(const mstring& text, const mstring& start, const mstring& end, bool with_markers = false);

// Every text between a start marker and the next end marker, scanning on
// after each end marker. Returns the number of texts added.
unsigned between_all(const mstring& text, const mstring& start, const mstring& end, mvector<mstring>& out,
    bool keep_empty = false);

// Positions of the non-overlapping occurrences of pattern, left to right.
unsigned find_all(const mstring& text, const mstring& pattern, mvector<unsigned>& out);

// text with every non-overlapping occurrence of from (left to right) replaced by to.
void replace_all(const mstring& text, const mstring& from, const mstring& to, mstring& out);

// printf-style formatting into a string of whatever length the result needs.
mstring format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces every character of s in place by f(character).
template <class F>
void Transform(mstring& s, F f)
{
    for (unsigned i = 0; i < s.length(); ++i)
        s[i] = f(s[i]);
}

} // namespace mn
