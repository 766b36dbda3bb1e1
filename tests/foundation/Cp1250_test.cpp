/*
 * Checks PathText, which turns a path's UTF-8 bytes into code page 1250 text for messages.
 * Characters the code page lacks become '?', and bytes that are not valid UTF-8 are mostly kept as
 * code page bytes. A final round trip checks every defined byte of the table through CharOfByte,
 * ByteOfChar and AppendUtf8.
 */
#include "foundation/Cp1250.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Utf8.h"

namespace {

std::string Bytes(const mn::mstring& s)
{
    // Takes length() bytes rather than stopping at a NUL, so every byte of the result is compared.
    return std::string(s.c_str(), s.length());
}

// A path in a message: its UTF-8 as code page 1250 bytes.
TEST(PathText, ConvertsAPathsUtf8ToTheProgramsText)
{
    // Each case pairs a UTF-8 path with the expected code page bytes. The later cases cover input
    // that is not valid UTF-8. Undefined bytes and lone continuation bytes become '?', and a
    // sequence cut short at the very end is kept unchanged. A name already in code page 1250
    // passes through, even inside a UTF-8 folder.
    const struct {
        const char* name;
        std::string path;   // UTF-8, as on disk
        std::string shown;  // code page 1250
    } cases[] = {
        {"empty", "", ""},
        {"ASCII", "games/g.ind", "games/g.ind"},
        {"Polish small letters", "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC",
         "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
        {"Polish capital letters", "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB",
         "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
        {"a group in a folder with Polish letters", "/home/\xC5\x81ucja/games/\xC5\xBC\xC3\xB3\xC5\x82w.ind",
         "/home/\xA3ucja/games/\xBF\xF3\xB3w.ind"},
        {"a letter code page 1250 lacks", "a\xC3\xB1o.dic", "a?o.dic"},
        {"a character of three bytes it lacks", "\xE4\xB8\xAD/x", "?/x"},
        {"a character of four bytes it lacks", "x\xF0\x9F\x98\x80y", "x?y"},
        {"a character of three bytes it has", "\xE2\x82\xAC", "\x80"},
        {"a name an older version wrote in code page 1250", "games/pr\xF3" "ba.ind", "games/pr\xF3" "ba.ind"},
        {"such a name in a UTF-8 folder", "\xC5\x82\xC3\xB3" "d\xC5\xBA/\xBF\xF3\xB3w.sav",
         "\xB3\xF3" "d\x9F/\xBF\xF3\xB3w.sav"},
        {"a byte code page 1250 leaves undefined", "a\x81" "b", "a?b"},
        {"a sequence cut short at the end", "ab\xC5", "ab\xC5"},
        {"a continuation byte alone", "\x98" "x", "?x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(mn::PathText(c.path)), c.shown) << c.name;
}

TEST(PathText, TakesEveryFormOfAPath)
{
    const std::string path = "\xC5\xBC\xC3\xB3\xC5\x82w";
    EXPECT_EQ(Bytes(mn::PathText(path)), "\xBF\xF3\xB3w");
    EXPECT_EQ(Bytes(mn::PathText(path.c_str())), "\xBF\xF3\xB3w");
    EXPECT_EQ(Bytes(mn::PathText(mn::mstring(path.c_str()))), "\xBF\xF3\xB3w");
    // A null const char* gives empty text.
    EXPECT_EQ(Bytes(mn::PathText(static_cast<const char*>(nullptr))), "");
}

// Every character of the code page, written in UTF-8, comes back as its byte.
TEST(PathText, EveryCharacterOfTheCodePageComesBackAsItsByte)
{
    int undefined = 0;
    // Byte 0 is skipped. CharOfByte returns 0 for a byte the code page leaves undefined, and
    // exactly five such bytes are expected in 1 to 255.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t ch = mn::CharOfByte(mn::Cp1250, static_cast<unsigned char>(byte));
        if (ch == 0) {
            ++undefined;
            continue;
        }
        // Each defined byte must map back through ByteOfChar. Its character, encoded by
        // AppendUtf8, must come out of PathText as that one byte.
        EXPECT_EQ(mn::ByteOfChar(mn::Cp1250, ch), byte);
        std::string utf8;
        mn::AppendUtf8(utf8, ch);
        EXPECT_EQ(Bytes(mn::PathText(utf8)), std::string(1, static_cast<char>(byte))) << byte;
    }
    EXPECT_EQ(undefined, 5);
}

} // namespace
