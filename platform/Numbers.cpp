/*
 * Converts texts to int, truth value and double and back, accepting "," or "." as the decimal
 * separator. Each Try function first reduces the text to trimmed ASCII, checks its shape by hand
 * and only then computes the value, so no locale takes part. The StrTo functions wrap them and
 * throw ConvertError naming the text. The ToStr functions write locale-independent text; only
 * LocaleFloatText uses the locale's separator.
 */
#include "platform/Numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Error.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The text without white space around it, as ASCII; empty (and false) when
// a character is not ASCII, since no number has one.
bool AsciiTrimmed(const QString& text, std::string& out)
{
    const QString trimmed = text.trimmed();
    out.clear();
    for (QChar c : trimmed) {
        if (c.unicode() >= 0x80)
            return false;
        out += static_cast<char>(c.unicode());
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Index past a run of digits starting at i.
size_t SkipDigits(const std::string& s, size_t i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

ConvertError NotA(const QString& text, const char* what)
{
    // For example, StrToInt("abc") throws with the text „abc” nie jest poprawną liczbą całkowitą.
    return ConvertError(QStringLiteral("„%1” nie jest %2").arg(text, QString::fromUtf8(what)));
}

template <class T>
T Converted(const QString& text, bool (*convert)(const QString&, T&), const char* what)
{
    T value{};
    if (!convert(text, value))
        throw NotA(text, what);
    return value;
}

} // namespace

bool TryStrToInt(const QString& text, int& out)
{
    std::string s;
    if (!AsciiTrimmed(text, s) || s.empty())
        return false;
    // A lone sign, "12a" or "1 2" fail here: after the optional sign, every character must be a
    // digit.
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size() || SkipDigits(s, i) != s.size())
        return false;
    const bool negative = s[0] == '-';
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        value = value * 10 + (s[i] - '0');
        // Stopping past 2^31 keeps the 64-bit sum from overflowing on long texts. 2^31 itself
        // passes because "-2147483648" needs it, and "2147483648" is then refused by the range
        // check below.
        if (value > (std::int64_t{1} << 31))
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool TryStrToBool(const QString& text, bool& out)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    double number = 0;
    if (!TryStrToFloat(t, number))
        return false;
    // Any number counts: "1" and "-0,5" give true, "0" and "0.0" give false, and "yes" fails.
    out = number != 0;
    return true;
}

bool TryStrToFloat(const QString& text, double& out)
{
    std::string s;
    if (!AsciiTrimmed(text, s) || s.empty())
        return false;
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const size_t whole_end = SkipDigits(s, i);
    size_t digits = whole_end - i;
    i = whole_end;
    if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
        // The comma becomes a point in this local copy, because from_chars reads only the point;
        // "2,5" is parsed as 2.5.
        s[i] = '.';
        const size_t fraction_end = SkipDigits(s, i + 1);
        digits += fraction_end - (i + 1);
        i = fraction_end;
    }
    // Digits before and after the separator count together, so ".5" passes while ".", "+" and
    // "inf" fail.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const size_t exponent_end = SkipDigits(s, j);
        if (exponent_end == j)
            return false;
        i = exponent_end;
    }
    if (i != s.size())
        return false;
    // from_chars takes no leading "+".
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, s.data() + s.size(), value);
    // A value beyond the double range, such as "1e400", is refused through the error code or the
    // finiteness test.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

int StrToInt(const QString& text)
{
    return Converted<int>(text, TryStrToInt, "poprawną liczbą całkowitą");
}

bool StrToBool(const QString& text)
{
    return Converted<bool>(text, TryStrToBool, "poprawną wartością logiczną");
}

double StrToFloat(const QString& text)
{
    return Converted<double>(text, TryStrToFloat, "poprawną liczbą");
}

QString IntToStr(int value)
{
    return QString::number(value);
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString FloatToStr(double value)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding: 0.1 gives "0.1" and 2.0 gives "2".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

std::string LocaleFloatText(double value)
{
    char buf[32];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    std::string text(buf, static_cast<size_t>(end - buf));
    mn::mstring separator;
    // The locale's separator is used only when it is one character in code page 1250. With a comma
    // separator, 2.5 becomes "2,5"; otherwise the point stays.
    if (TryToCp1250(QLocale().decimalPoint(), separator) && separator.length() == 1)
        for (char& c : text)
            if (c == '.')
                c = separator[0];
    return text;
}

} // namespace platform
