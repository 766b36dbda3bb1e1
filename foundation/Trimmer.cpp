/*
 * Trims by measuring the run of set bytes at each end with CharSet::Contains, then cutting it off
 * with a single erase or resize.
 */
#include "foundation/Trimmer.h"

namespace mn {

const CharSet& DefaultTrimSet()
{
    static const CharSet set = [] {
        CharSet s;
        s.Add(' ');
        s.Add('\t');
        s.Add('\r');
        s.Add('\n');
        return s;
    }();
    return set;
}

static unsigned LeadingRun(const mstring& s, const CharSet& set)
{
    unsigned i = 0;
    while (i < s.length() && set.Contains(s[i]))
        ++i;
    return i;
}

static unsigned TrailingStart(const mstring& s, const CharSet& set)
{
    unsigned i = s.length();
    while (i > 0 && set.Contains(s[i - 1]))
        --i;
    return i;
}

void TrimLeft(mstring& s, const CharSet& set)
{
    unsigned n = LeadingRun(s, set);
    if (n > 0)
        s.erase(0, n);
}

void TrimRight(mstring& s, const CharSet& set)
{
    unsigned end = TrailingStart(s, set);
    if (end < s.length())
        s.resize(end);
}

void Trim(mstring& s, const CharSet& set)
{
    // Right first, so the front erase shifts fewer bytes; an all-blank string is emptied here, and
    // TrimLeft then finds nothing.
    TrimRight(s, set);
    TrimLeft(s, set);
}

} // namespace mn
