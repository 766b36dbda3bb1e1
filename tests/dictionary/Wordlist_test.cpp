/*
 * Checks the conversion between UTF-8 and the three Polish code pages, and the building of a
 * sorted word list. The code-page tests compare each built-in alphabet's letters with the UTF-8
 * strings below, take every byte of each page there and back, and check how unmapped or malformed
 * input is replaced. The word-list test passes mixed text through SelectWords and then
 * WordListText, and compares the result in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/Codepage.h"
#include "dictionary/Lang.h"
#include "dictionary/Wordlist.h"

namespace {

// The Polish letters in UTF-8, small and capital.
const char PolishSmallUtf8[] = "aąbcćdeęfghijklłmnńoóprsśtuwyzźż";
const char PolishCapitalUtf8[] = "AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ";

TEST(CodePage, PolishLettersOfEveryBuiltInAlphabet)
{
    const struct {
        int alphabet;
        sc::CodePage page;
    } pairs[] = {{sc::Language::Polish1250, sc::CodePage::Cp1250},
                 {sc::Language::Polish852, sc::CodePage::Cp852},
                 {sc::Language::PolishIso8859_2, sc::CodePage::Iso8859_2}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.alphabet);
        const sc::Language lang(p.alphabet);
        std::string small, capital;
        // Codes start at 1 and run to Size. The expected strings hold only if code order is
        // alphabet order, so 32 codes give the 32 letters from a to ż.
        for (unsigned code = 1; code <= lang.Size(); ++code) {
            small += static_cast<char>(lang.ToChar(static_cast<unsigned char>(code)));
            capital += static_cast<char>(lang.ToCapital(static_cast<unsigned char>(code)));
        }
        EXPECT_EQ(sc::ToUtf8(p.page, small), PolishSmallUtf8);
        EXPECT_EQ(sc::ToUtf8(p.page, capital), PolishCapitalUtf8);
        EXPECT_STREQ(sc::FromUtf8(p.page, PolishSmallUtf8).c_str(), small.c_str());
        EXPECT_STREQ(sc::FromUtf8(p.page, PolishCapitalUtf8).c_str(), capital.c_str());
    }
}

TEST(CodePage, EveryDefinedByteRoundTrips)
{
    for (sc::CodePage page : {sc::CodePage::Cp1250, sc::CodePage::Cp852, sc::CodePage::Iso8859_2}) {
        for (unsigned b = 1; b < 256; ++b) {
            const char32_t ch = sc::ToUnicode(page, static_cast<unsigned char>(b));
            // ToUnicode gives 0 for a byte the page leaves undefined, such as 0x81 in Cp1250
            // below. Those bytes are skipped because they have nothing to round-trip.
            if (ch != 0) {
                EXPECT_EQ(sc::FromUnicode(page, ch), static_cast<int>(b));
            }
        }
    }
    EXPECT_EQ(sc::ToUnicode(sc::CodePage::Cp1250, 0x80), U'\u20AC');
    EXPECT_EQ(sc::ToUnicode(sc::CodePage::Cp1250, 0x81), 0u);
    // A character with no byte in the page gives -1, which no valid byte value can equal.
    EXPECT_EQ(sc::FromUnicode(sc::CodePage::Cp1250, U'\u0436'), -1);
}

TEST(CodePage, UnmappedAndMalformedTextIsReplaced)
{
    unsigned unmapped = 0;
    // A well-formed two-byte sequence with no Cp1250 byte becomes one '?' and is counted once in
    // unmapped. The letters around it are kept.
    EXPECT_STREQ(sc::FromUtf8(sc::CodePage::Cp1250, "a\xD0\xB6" "b", '?', &unmapped).c_str(), "a?b");
    EXPECT_EQ(unmapped, 1u);
    // A sequence cut off by the end of the text also becomes a single '?'.
    EXPECT_STREQ(sc::FromUtf8(sc::CodePage::Cp1250, "a\xC4", '?', &unmapped).c_str(), "a?");
    EXPECT_EQ(unmapped, 1u);
    // A malformed two-byte sequence yields one '?', and the 'x' after it survives.
    EXPECT_STREQ(sc::FromUtf8(sc::CodePage::Cp1250, "\xC0\x80x", '?', &unmapped).c_str(), "?x");
    // In the other direction, an undefined byte is written as a replacement sequence rather than
    // dropped.
    EXPECT_EQ(sc::ToUtf8(sc::CodePage::Cp1250, "\x81"), "\xEF\xBF\xBD");
}

TEST(WordListTool, SelectsSortsAndDeduplicates)
{
    const sc::Language pl(sc::Language::Polish1250);
    // Polish letter order puts ą after a and before b; ż last; capitals,
    // foreign letters, digits, one-letter and too-long words are left out.
    const std::string text = "żaba\nbąk\naź\nąb\nab\nAla\nquiz\nkot1\na\nzażółć\nab\n"
                             "abcdefghijklmnop\nabcdefghijklmno\nvan\r\n";
    // The bounds 2 and 15 are inclusive: the 15-letter abcdefghijklmno stays while the 16-letter
    // word is dropped, and the repeated ab is listed once.
    const std::vector<std::string> words = sc::SelectWords(text, pl, sc::CodePage::Cp1250, 2, 15);
    const std::string list = sc::WordListText(words, pl);
    // Order is the alphabet's, not the bytes': a prefix comes before its longer words (ab before
    // abcdefghijklmno), and aź precedes ąb because a comes before ą.
    EXPECT_EQ(sc::ToUtf8(sc::CodePage::Cp1250, list), "ab\nabcdefghijklmno\naź\nąb\nbąk\nzażółć\nżaba\n");
}

} // namespace
