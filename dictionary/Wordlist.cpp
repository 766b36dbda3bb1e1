/*
 * Splits UTF-8 text at spaces, tabs and line breaks, converts each word to the code page and keeps
 * it as letter codes only when every character is a small letter of the language. SelectWords then
 * sorts and dedupes the code strings; WordListText maps them back to characters, one word per
 * line.
 */
#include "dictionary/Wordlist.h"

#include <algorithm>

namespace sc {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The word as codes, or empty when a character is not a small letter.
std::string SmallLetterCodes(std::string_view word, const Language& lang, CodePage page)
{
    unsigned unmapped = 0;
    // Any character the code page cannot hold is counted in `unmapped` and rejects the whole word.
    const mn::mstring bytes = FromUtf8(page, word, '?', &unmapped);
    if (unmapped != 0)
        return {};
    std::string codes(bytes.length(), '\0');
    for (uint32_t i = 0; i < bytes.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const unsigned char code = lang.CharToCode(c);
        // The byte must be the small form of its own code, so a capital letter rejects the word.
        if (!lang.IsValidChar(c) || lang.ToSmall(code) != c)
            return {};
        codes[i] = static_cast<char>(code);
    }
    return codes;
}

} // namespace

std::vector<std::string> SelectWords(std::string_view utf8, const Language& lang, CodePage page, unsigned minLength,
                                     unsigned maxLength)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < utf8.size()) {
        while (pos < utf8.size() && IsSpace(utf8[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < utf8.size() && !IsSpace(utf8[pos]))
            ++pos;
        // This happens only after trailing white space at the end of input; the outer loop then
        // ends.
        if (pos == start)
            continue;
        std::string codes = SmallLetterCodes(utf8.substr(start, pos - start), lang, page);
        // A rejected word comes back empty and is dropped here whenever minLength is at least 1.
        if (codes.size() >= minLength && codes.size() <= maxLength)
            words.push_back(std::move(codes));
    }
    // Codes follow alphabet order, so byte order of the code strings is letter order.
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // Comparing as unsigned keeps codes of 128 and above after smaller ones instead of
            // sorting them as negative.
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    // Equal words are adjacent only because of the sort above.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::string WordListText(const std::vector<std::string>& codeWords, const Language& lang)
{
    std::string text;
    // One byte per code plus a newline: two three-letter words reserve 8.
    size_t total = 0;
    for (const std::string& w : codeWords)
        total += w.size() + 1;
    text.reserve(total);
    for (const std::string& w : codeWords) {
        for (char code : w)
            text += static_cast<char>(lang.ToChar(static_cast<unsigned char>(code)));
        text += '\n';
    }
    return text;
}

} // namespace sc
