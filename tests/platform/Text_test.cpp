/*
 * Tests conversion between QString and code page 1250 bytes against the table in sc::ToUnicode,
 * and checks that paths stay UTF-8. FromCp1250 shows undefined bytes as U+FFFD, TryToCp1250
 * reports a character the page lacks, and ToCp1250 throws ConvertError for one.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include "dictionary/Codepage.h"
#include "platform/Error.h"

namespace {

TEST(Text, EveryDefinedByteRoundTrips)
{
    std::string all;
    // Bytes whose table entry is 0 have no character and are left out, and byte 0 is skipped too.
    for (int b = 1; b < 256; ++b)
        if (sc::ToUnicode(sc::CodePage::Cp1250, static_cast<unsigned char>(b)) != 0)
            all += static_cast<char>(b);
    const QString shown = platform::FromCp1250(std::string_view(all));
    // One character per byte shows that no byte was dropped or expanded.
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(all.size()));
    const mn::mstring back = platform::ToCp1250(shown);
    EXPECT_EQ(std::string(back.c_str(), back.length()), all);
}

TEST(Text, PolishLettersConvertBothWays)
{
    const QString word = QStringLiteral("Zażółć gęślą jaźń ŁĄ");
    const mn::mstring bytes = platform::ToCp1250(word);
    // Each letter takes one byte, so the 20 characters give 20 bytes.
    EXPECT_EQ(bytes.length(), 20u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xBF);  // ż
    EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 0xA3); // Ł
    EXPECT_EQ(platform::FromCp1250(bytes), word);
}

TEST(Text, UndefinedByteShowsAsReplacementCharacter)
{
    EXPECT_EQ(platform::FromCp1250(std::string_view("a\x81" "b")), QStringLiteral("a\uFFFDb"));
}

TEST(Text, CharacterOutsideCodePageIsRefusedNeverReplaced)
{
    const struct {
        QString text;
        char32_t bad;
    } cases[] = {
        {QStringLiteral("abc€ж"), U'ж'},
        {QStringLiteral("ñ"), U'ñ'},
        {QString::fromUcs4(U"x\U0001F600", 2), U'\U0001F600'},
        {QStringLiteral("?\uFFFD"), U'\uFFFD'},
    };
    for (const auto& c : cases) {
        mn::mstring out("kept");
        char32_t bad = 0;
        // On failure the output keeps its old content "kept" and bad names the refused character;
        // U+FFFD is refused even though FromCp1250 produces it.
        EXPECT_FALSE(platform::TryToCp1250(c.text, out, &bad));
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(out, "kept");
    }
    try {
        platform::ToCp1250(QStringLiteral("kasza ж"));
        FAIL() << "no error";
    } catch (const platform::ConvertError& e) {
        // The message is in Polish and names both the character and its code point.
        EXPECT_EQ(e.text(), QStringLiteral("Znak „ж” (U+0436) nie występuje w stronie kodowej 1250"));
    }
}

TEST(Text, PathsStayUtf8)
{
    const QString path = QStringLiteral("/tmp/słowa/źródło.txt");
    // Paths become UTF-8 bytes, not code page 1250, so letters outside the page also survive.
    const std::string utf8 = platform::PathFromQString(path);
    EXPECT_EQ(utf8, "/tmp/s\xC5\x82owa/\xC5\xBAr\xC3\xB3" "d\xC5\x82o.txt");
    EXPECT_EQ(platform::QStringFromPath(utf8), path);
}

} // namespace
