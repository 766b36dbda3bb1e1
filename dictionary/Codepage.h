// The 8-bit code pages of the alphabets (1250, 852, ISO 8859-2) to and from
// Unicode, and whole-text conversion to and from UTF-8 for the edges of the
// program (files in UTF-8, window text).
#pragma once

#include <string>
#include <string_view>

#include "foundation/Mstring.h"

namespace sc {

enum class CodePage { Cp1250, Cp852, Iso8859_2 };

// The character of a byte; 0 for a byte the code page leaves undefined.
char32_t ToUnicode(CodePage page, unsigned char byte);
// The byte of a character; -1 when the code page has none.
int FromUnicode(CodePage page, char32_t ch);

std::string ToUtf8(CodePage page, std::string_view bytes);
// Characters the code page lacks, and malformed UTF-8 sequences, become
// `replacement`; `unmapped` (when given) counts them.
mn::mstring FromUtf8(CodePage page, std::string_view utf8, char replacement = '?', unsigned* unmapped = nullptr);

} // namespace sc
