#pragma once
// Code page 1250 (Windows Central European), the program's 8-bit text: the
// characters of its bytes, and the program's text of a path.
//
// Paths are UTF-8, as the file system takes them, while a message is the
// program's text. A path goes into a message through PathText, so that a
// folder or a group named with Polish letters reads right in the window:
// - a character that code page 1250 has becomes its byte;
// - a character that it lacks becomes "?";
// - a byte that begins no well-formed UTF-8 sequence is taken as a code page
//   1250 byte: the only such names the program meets are the group files
//   that older versions named in code page 1250 ("pr\xF3ba.ind"), and these
//   then read right as well. One of the five bytes that the code page leaves
//   undefined becomes "?".
#include <string_view>

#include "foundation/Mstring.h"

namespace mn {

// An 8-bit code page whose bytes below 0x80 are ASCII is given by the
// characters of its bytes 0x80..0xFF, 0 where it leaves a byte undefined.
using HighHalf = char16_t[128];

// The character of a byte; 0 for a byte the code page leaves undefined.
char32_t CharOfByte(const HighHalf& page, unsigned char byte);
// The byte of a character; -1 when the code page has none.
int ByteOfChar(const HighHalf& page, char32_t ch);

// Code page 1250; it leaves 0x81, 0x83, 0x88, 0x90 and 0x98 undefined.
extern const HighHalf Cp1250;

// The path (UTF-8) as the program's text, for a message that names it.
mstring PathText(std::string_view path);
inline mstring PathText(const char* path) { return PathText(std::string_view(path ? path : "")); }
inline mstring PathText(const mstring& path) { return PathText(std::string_view(path.c_str(), path.length())); }

} // namespace mn
