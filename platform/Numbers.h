#pragma once
// Numbers and truth values read from settings and edits, and written back.
// Our own conversions, the same whatever the process locale:
//
// - StrToInt: optional white space around, an optional sign, decimal digits;
//   the value must fit 32 bits.
// - StrToBool: a number (0 is false, any other true) or the words True and
//   False in any case.
// - StrToFloat: optional white space around, an optional sign, digits with
//   one "," or "." between whole and fraction (either may be missing, not
//   both), an optional exponent ("e" or "E", sign, digits); no group
//   separators, no "inf" or "nan"; the value must be finite.
// - FloatToStr: the shortest of up to 15 significant digits, "." before the
//   fraction, an exponent only for very large or small values ("1e-05").
// - IntToStr / BoolToStr: decimal text; "True" / "False".
// A text that does not convert throws platform::ConvertError with a Polish
// message quoting the text.
//
// LocaleFloatText alone follows the user: the shortest form with the
// decimal separator of Qt's default locale (the system's: "," in Polish),
// code page 1250, for the numbers the user reads (the statistics' ratios).
#include <QString>

#include <string>
#include <string_view>

namespace platform {

int StrToInt(const QString& text);
bool StrToBool(const QString& text);
double StrToFloat(const QString& text);

// The same, false (and `out` untouched) when the text does not convert.
bool TryStrToInt(const QString& text, int& out);
bool TryStrToBool(const QString& text, bool& out);
bool TryStrToFloat(const QString& text, double& out);

QString IntToStr(int value);
QString BoolToStr(bool value);
QString FloatToStr(double value);

std::string LocaleFloatText(double value);

} // namespace platform
