/*
 * Checks the decimal conversions between int, long, bool and mstring. ToInt skips leading
 * whitespace, takes an optional sign and reads digits up to the first non-digit, giving 0 when no
 * digit follows. Values outside the int range throw converterror. ToString overwrites its target
 * and returns it, and Conv<bool> is true only for text that reads as the number 1.
 */
#include "foundation/Conv.h"
#include "foundation/Mexception.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using mn::mstring;

TEST(Conv, ToIntReadsLikeDecimalScanning)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},          {"12abc", 12},     {"abc", 0},       {"-7", -7},   {"+15", 15},
        {"  \t42", 42},   {"\n-3x", -3},     {"- 5", 0},       {"0x10", 0},  {"007", 7},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"-", 0}, {"1 2", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mn::ToInt(mstring(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Conv, ToIntOutOfRangeThrowsConvertError)
{
    // The last case shows that the range is judged on the digits read, even when text follows
    // them.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999", "  4000000000x"})
        EXPECT_THROW(mn::ToInt(mstring(text)), mn::converterror) << text;
}

TEST(Conv, ToStringFormatsDecimal)
{
    struct Case {
        int value;
        const char* expected;
    } cases[] = {{0, "0"}, {-7, "-7"}, {123456, "123456"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
        // Starting from "old text" checks that ToString replaces the whole content and sets the
        // length, not just the front.
        mstring out("old text");
        mstring& back = mn::ToString(out, c.value);
        EXPECT_EQ(&back, &out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(out.length(), std::string(c.expected).size());
        EXPECT_EQ(mn::ToInt(out), c.value);
    }
    mstring l;
    EXPECT_EQ(mn::ToString(l, -1234567L), "-1234567");
}

TEST(Conv, IntAndLongInstances)
{
    EXPECT_EQ(mn::Conv<int>::FromString("  -31 rest"), -31);
    EXPECT_EQ(mn::Conv<int>::ToString(-31), "-31");
    EXPECT_EQ(mn::Conv<long>::FromString("900"), 900L);
    EXPECT_EQ(mn::Conv<long>::ToString(900L), "900");
}

TEST(Conv, BoolIsTrueExactlyForTheNumberOne)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"1", true}, {"01", true}, {"1x", true}, {" 1", true}, {"2", false},
                 {"yes", false}, {"", false}, {"0", false}, {"-1", false}, {"true", false}};
    for (const auto& c : cases)
        EXPECT_EQ(mn::Conv<bool>::FromString(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(mn::Conv<bool>::ToString(true), "1");
    EXPECT_EQ(mn::Conv<bool>::ToString(false), "0");
}
