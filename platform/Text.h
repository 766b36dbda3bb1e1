#pragma once
// Text at the window edge. Inside the program 8-bit text is code page 1250
// (mn::mstring); windows show QString. The conversion goes through the
// dictionary subsystem's own tables, never a codec of Qt's.
//
// - FromCp1250: every byte has a character; the few bytes code page 1250
//   leaves undefined show as U+FFFD.
// - ToCp1250: a character with no code-page-1250 form is refused with a
//   platform::ConvertError naming it. It is never replaced by "?", which the
//   anagram search would read as a blank.
// - Paths are UTF-8 on disk: PathFromQString / QStringFromPath convert a
//   path shown or typed in a window to and from the std::string (UTF-8) the
//   file code below takes.
#include <QString>

#include <string>
#include <string_view>

#include "foundation/Mstring.h"

namespace platform {

QString FromCp1250(std::string_view bytes);
inline QString FromCp1250(const mn::mstring& text) { return FromCp1250(std::string_view(text.c_str(), text.length())); }

// Throws platform::ConvertError "Znak „X” (U+XXXX) nie występuje w stronie kodowej 1250".
mn::mstring ToCp1250(const QString& text);
// The same without throwing: false (and `out` untouched) when a character
// has no code-page-1250 form; `bad` (when given) then receives it.
bool TryToCp1250(const QString& text, mn::mstring& out, char32_t* bad = nullptr);

std::string PathFromQString(const QString& path);
QString QStringFromPath(std::string_view utf8);

} // namespace platform
