/*
 * The mstring overloads pass their text on to the C-text versions.
 */
#include "foundation/Logger.h"

#include "foundation/Mstring.h"

namespace ut {

void Logger::Line(const mn::mstring& text) { Line(text.c_str()); }

void Logger::Error(const mn::mstring& text) { Error(text.c_str()); }

}  // namespace ut
