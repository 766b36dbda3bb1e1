#pragma once
// Trimming of leading and trailing "blank" bytes. Every caller in the program
// uses the default set (space, tab, CR, LF); a caller may pass its own set.
#include "foundation/Misc.h"
#include "foundation/Mstring.h"

namespace mn {

// The default trim set: space, tab, carriage return and line feed.
const CharSet& DefaultTrimSet();

void TrimLeft(mstring& s, const CharSet& set = DefaultTrimSet());
void TrimRight(mstring& s, const CharSet& set = DefaultTrimSet());
void Trim(mstring& s, const CharSet& set = DefaultTrimSet());

} // namespace mn
