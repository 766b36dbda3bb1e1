/*
 * Checks the conversions between text and numbers. StrToInt takes trimmed decimal 32-bit integers
 * only; on failure TryStrToInt leaves its output untouched and StrToInt throws ConvertError.
 * StrToBool reads numbers and the words true and false, and StrToFloat takes a comma or a dot
 * whatever the C locale. FloatToStr writes with a dot, and LocaleFloatText uses the separator of
 * Qt's default locale.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

#include "platform/Error.h"

namespace {

using platform::ConvertError;

TEST(Numbers, StrToIntAcceptsOnlyWholeDecimalNumbersIn32Bits)
{
    const struct {
        const char* text;
        int value;
    } good[] = {{"0", 0},           {"12", 12},          {" -7 ", -7},   {"+5", 5},
                {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"007", 7}};
    for (const auto& c : good)
        EXPECT_EQ(platform::StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
    // Going one past either end (2147483648, -2147483649), separators, inner spaces and a digit
    // outside ASCII all fail.
    for (const char* bad : {"", " ", "-", "1x", "x1", "1 2", "2147483648", "-2147483649", "1.0", "1,000",
                            "99999999999999999999", "٣"}) {
        int out = 42;
        EXPECT_FALSE(platform::TryStrToInt(QString::fromUtf8(bad), out)) << bad;
        // After a failure the output keeps its earlier value, 42.
        EXPECT_EQ(out, 42);
        EXPECT_THROW(platform::StrToInt(QString::fromUtf8(bad)), ConvertError) << bad;
    }
}

TEST(Numbers, ConversionErrorQuotesTheText)
{
    try {
        platform::StrToInt(QStringLiteral("abc"));
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("„abc” nie jest poprawną liczbą całkowitą"));
    }
}

TEST(Numbers, StrToBoolReadsNumbersAndWordsInAnyCase)
{
    const struct {
        const char* text;
        bool value;
    } good[] = {{"0", false}, {"1", true},      {"-3", true},  {"True", true},
                {"false", false}, {"TRUE", true}, {" 0 ", false}, {"0.0", false}};
    for (const auto& c : good)
        EXPECT_EQ(platform::StrToBool(QString::fromUtf8(c.text)), c.value) << c.text;
    for (const char* bad : {"", "yes", "tak", "1x", "truee"})
        EXPECT_THROW(platform::StrToBool(QString::fromUtf8(bad)), ConvertError) << bad;
}

TEST(Numbers, StrToFloatTakesCommaOrDotWhateverTheLocale)
{
    // A locale whose own separator is the comma must change nothing.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // If this locale is not installed the call fails and the previous one stays; the cases hold
    // either way.
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    const struct {
        const char* text;
        double value;
    } good[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"-0,25", -0.25}, {".5", 0.5}, {"3.", 3.0},
                {"42", 42.0}, {"1e3", 1000.0}, {"2,5E-2", 0.025}, {" +7 ", 7.0}};
    for (const auto& c : good)
        EXPECT_DOUBLE_EQ(platform::StrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
    // A text may use either separator but not both. Digit groups, infinities, NaN, an exponent out
    // of range or with no digits, hex and a doubled sign are refused.
    for (const char* bad : {"", ".", ",", "1,000.5", "1.000,5", "1 000", "inf", "nan", "1e", "1e999", "0x10", "--1"})
        EXPECT_THROW(platform::StrToFloat(QString::fromUtf8(bad)), ConvertError) << bad;
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Numbers, TextsWrittenReadBackToTheSameValue)
{
    EXPECT_EQ(platform::FloatToStr(42.5), QStringLiteral("42.5"));
    // 0.1 + 0.2 differs from 0.3 in its last bits yet is written as 0.3, so FloatToStr does not
    // keep every bit. The loop below therefore compares with EXPECT_DOUBLE_EQ, which allows a few
    // units in the last place.
    EXPECT_EQ(platform::FloatToStr(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(platform::FloatToStr(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(platform::IntToStr(-12), QStringLiteral("-12"));
    EXPECT_EQ(platform::BoolToStr(true), QStringLiteral("True"));
    for (double v : {0.0, 1.25, -1e-7, 123456.789, 1e20})
        EXPECT_DOUBLE_EQ(platform::StrToFloat(platform::FloatToStr(v)), v);
    EXPECT_FALSE(platform::StrToBool(platform::BoolToStr(false)));
}

// The numbers the user reads: the shortest form with the separator of Qt's
// default locale, whatever the process locale.
TEST(Numbers, LocaleFloatTextWritesTheUsersDecimalSeparator)
{
    const struct {
        QLocale locale;
        double value;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), 42.5, "42,5"},
        {QLocale(QLocale::German, QLocale::Germany), -0.25, "-0,25"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 42.5, "42.5"},
        {QLocale::c(), 7.0 / 3.0, "2.3333333333333335"},
        {QLocale(QLocale::Polish, QLocale::Poland), 3.0, "3"},
    };
    for (const auto& c : cases) {
        // LocaleFloatText follows QLocale's default, which is set per case; the C locale gives 7/3
        // as 2.3333333333333335.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(platform::LocaleFloatText(c.value), c.text) << c.locale.name().toStdString();
    }
    // Sets the default back to the system locale so that later tests see the usual separator.
    QLocale::setDefault(QLocale::system());
}

} // namespace
