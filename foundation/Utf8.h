#pragma once
// UTF-8, the text of the world outside the program: paths, files, windows.
#include <cstddef>
#include <string>
#include <string_view>

namespace mn {

// What NextUtf8 gives for a malformed sequence.
constexpr char32_t BadUtf8 = 0xFFFFFFFF;

// Decodes the sequence at pos and moves pos past what it read. A sequence
// that is cut short, overlong, a surrogate or beyond U+10FFFF gives BadUtf8.
char32_t NextUtf8(std::string_view s, size_t& pos);

void AppendUtf8(std::string& out, char32_t ch);

} // namespace mn
