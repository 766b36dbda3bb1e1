/*
 * Converts between code points and UTF-8 bytes: NextUtf8 reads one sequence from a view, and
 * AppendUtf8 writes one to a string.
 */
#include "foundation/Utf8.h"

namespace mn {

char32_t NextUtf8(std::string_view s, size_t& pos)
{
    // Requires pos < s.size(). A stray continuation byte, or a lead of 0xF8 or above, consumes one
    // byte and gives BadUtf8.
    const unsigned char lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    unsigned extra;
    char32_t ch;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        ch = lead & 0x07;
    } else {
        return BadUtf8;
    }
    for (unsigned i = 0; i < extra; ++i) {
        // A missing continuation byte is not consumed, so the next call starts there. E2 82 AC
        // builds 0x2, then 0x82, then 0x20AC.
        if (pos == s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            return BadUtf8;
        ch = (ch << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    static const char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    // The smallest value each length may encode: C0 80 decodes to 0, which is below 0x80, so it is
    // overlong.
    if (ch < smallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return BadUtf8;
    return ch;
}

void AppendUtf8(std::string& out, char32_t ch)
{
    // 0x20AC takes the three-byte branch and gives E2 82 AC, the reverse of NextUtf8's example.
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

} // namespace mn
