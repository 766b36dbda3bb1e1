#pragma once
// The statistics report: a summary of reports as plain text for a
// fixed-pitch font. Code page 1250, lines separated by CR LF, no line end
// after the last line.
//
// Numbers are written the same whatever locale the process runs under (the
// windows switch to the user's locale at start-up): a point before the
// decimals, no grouping.

#include <cstdint>
#include <string>

#include "repository/Gamereport.h"

namespace gm {

// The whole report of a summary.
std::string PrintSummary(const Summary& summary);
// The sections after the records: move kinds, best moves, blanks, the rest.
std::string PrintSums(const int64_t sums[AdditiveCount], int64_t games);

// Appends the title right-aligned in a field of
// width / 5 + (title length + width - width / 5) / 2 characters, which
// centres it over a text of that width.
void CenterTitle(const char* title, int width, std::string& text);
// "     a /      b (pct %)": a and b in 6 places, the percentage of the pair in 3.
std::string FormatPair(int64_t a, int64_t b);
// a / b with two decimals in 6 places (b itself when b is not above 0), after
// a in 6 places when withCount is set: "     a (  2.50)".
std::string FormatAverage(int64_t a, int64_t b, bool withCount);
// "<value in 25 places> -> <pid in 9 places>"; the value without its sign, 0
// for the lowest-win record that no win has set.
std::string FormatRecord(const MaxEntry& record);

}  // namespace gm
