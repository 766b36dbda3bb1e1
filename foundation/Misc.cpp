/*
 * Text helpers over mstring: splitting on a separator, cutting out text between markers, finding
 * and replacing every occurrence, and printf-style formatting. Both Split overloads share one
 * field walker that differs only in the container it fills. find_between, between and between_all
 * share FindMarkers, which locates a start marker and the end marker after it, and SpanText, which
 * cuts the text out. A search that finds nothing is signalled with kNotFound.
 */
#include "foundation/Misc.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/Mexception.h"

namespace mn {

namespace {

// The all-ones unsigned that every find result is compared with; find_between also returns it when
// a marker is missing.
constexpr unsigned kNotFound = static_cast<unsigned>(-1);

// Walks the fields of text between separators and hands each kept one to add.
template <class Add>
void ForEachField(const mstring& text, const mstring& sep, bool keep_empty, Add add)
{
    unsigned pos = 0;
    // Each separator hit ends a field, and the next search starts just past the separator. For
    // text "a,,b" and sep ",", the hits are at 1 and 2, so the fields are "a", then "" (kept only
    // with keep_empty), then "b" from the tail.
    for (unsigned hit; (hit = text.find(sep, pos)) != kNotFound; pos = hit + sep.length()) {
        if (hit > pos || keep_empty)
            add(text.substr(pos, hit - pos));
    }
    // The tail after the last separator; an empty text yields one empty field, and only with
    // keep_empty.
    if (pos < text.length() || keep_empty)
        add(text.substr(pos));
}

} // namespace

void Split(const mstring& text, mvector<mstring>& out, const mstring& sep, bool keep_empty)
{
    out.clear();
    ForEachField(text, sep, keep_empty, [&](const mstring& f) { out.push_back(f); });
}

void Split(const mstring& text, std::list<mstring>& out, const mstring& sep, bool keep_empty)
{
    out.clear();
    ForEachField(text, sep, keep_empty, [&](const mstring& f) { out.push_back(f); });
}

bool starts_with(const mstring& a, const mstring& b)
{
    // True when b begins with all of a, so an empty a always gives true.
    if (a.length() > b.length())
        return false;
    for (unsigned i = 0; i < a.length(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

namespace {

// Where a start marker and the end marker after it sit in a text.
struct MarkerSpan {
    unsigned start = kNotFound; // position of the start marker
    unsigned end = kNotFound; // position of the end marker (text length for an empty one)
};

MarkerSpan FindMarkers(const mstring& text, const mstring& start, const mstring& end, unsigned from)
{
    MarkerSpan span;
    span.start = text.find(start, from);
    if (span.start == kNotFound)
        return span;
    unsigned after = span.start + start.length();
    // An empty end marker makes the span run to the end of the text.
    if (end.empty())
        span.end = text.length();
    else
        span.end = after < text.length() ? text.find(end, after) : kNotFound;
    return span;
}

// The text of a found span, with or without its markers; sets its position.
mstring SpanText(const mstring& text, const MarkerSpan& span, const mstring& start, const mstring& end,
    bool with_markers, unsigned& position)
{
    if (with_markers) {
        position = span.start;
        // For text "x[ab]y" with markers "[" and "]", start is 1 and end is 4: with markers this
        // gives substr(1, 4) = "[ab]"; without, the position is 2 and the result is substr(2, 2) =
        // "ab".
        return text.substr(span.start, span.end + end.length() - span.start);
    }
    position = span.start + start.length();
    return text.substr(position, span.end - position);
}

} // namespace

unsigned find_between(
    const mstring& text, const mstring& start, const mstring& end, mstring& out, bool with_markers)
{
    out.clear();
    MarkerSpan span = FindMarkers(text, start, end, 0);
    if (span.start == kNotFound || span.end == kNotFound)
        return kNotFound;
    unsigned position;
    out = SpanText(text, span, start, end, with_markers, position);
    return position;
}

mstring between(const mstring& text, const mstring& start, const mstring& end, bool with_markers)
{
    MarkerSpan span = FindMarkers(text, start, end, 0);
    if (span.start == kNotFound)
        throw mexception("Marker not found: " + start);
    if (span.end == kNotFound)
        throw mexception("Marker not found: " + end);
    unsigned position;
    return SpanText(text, span, start, end, with_markers, position);
}

unsigned between_all(
    const mstring& text, const mstring& start, const mstring& end, mvector<mstring>& out, bool keep_empty)
{
    out.clear();
    unsigned count = 0;
    for (unsigned from = 0; from < text.length();) {
        MarkerSpan span = FindMarkers(text, start, end, from);
        if (span.start == kNotFound || span.end == kNotFound)
            break;
        unsigned position;
        mstring found = SpanText(text, span, start, end, false, position);
        if (!found.empty() || keep_empty) {
            out.push_back(found);
            ++count;
        }
        // Searching again past the end marker keeps spans from overlapping; with an empty end
        // marker, from reaches the text length and the loop stops after one span.
        from = span.end + end.length();
    }
    return count;
}

unsigned find_all(const mstring& text, const mstring& pattern, mvector<unsigned>& out)
{
    out.clear();
    if (pattern.empty())
        return 0; // an empty pattern would match forever in place
    for (unsigned pos = 0, hit; (hit = text.find(pattern, pos)) != kNotFound; pos = hit + pattern.length())
        out.push_back(hit);
    return out.size();
}

void replace_all(const mstring& text, const mstring& from, const mstring& to, mstring& out)
{
    mvector<unsigned> hits;
    find_all(text, from, hits);
    if (hits.empty()) {
        out = text;
        return;
    }
    mstring result;
    // Hits never overlap, so the sum cannot drop below zero: text "aaaa", from "aa", to "b" gives
    // 4 + 2 − 4 = 2.
    result.reserve(text.length() + hits.size() * to.length() - hits.size() * from.length());
    unsigned pos = 0;
    for (unsigned hit : hits) {
        result += text.substr(pos, hit - pos);
        result += to;
        pos = hit + from.length();
    }
    result += text.substr(pos);
    // The result is built apart and swapped in last, so out may be the same object as text.
    out.swap(result);
}

mstring format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The measuring pass consumes args, so the writing pass needs its own copy of the list.
    va_copy(again, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    mstring out;
    // A zero or negative count (an empty result or an encoding error) leaves the string empty.
    if (needed > 0) {
        out.resize(static_cast<unsigned>(needed));
        // The size passed is needed + 1, so the whole text and its terminating zero are written.
        std::vsnprintf(out.buffer(), static_cast<size_t>(needed) + 1, fmt, again);
    }
    va_end(again);
    return out;
}

} // namespace mn
