#pragma once
// The two font families the windows name. "Courier New" (game records, the
// board coordinates, lists in columns) becomes a fixed-pitch font and
// "Tahoma" (everything else) a sans font: the family is asked for by name,
// with a style hint, so a machine without it uses the metric-compatible
// Liberation or DejaVu font that fontconfig offers in its place.
#include <QColor>
#include <QFont>
#include <QString>

namespace platform {

// pointSize <= 0 keeps the application's default size.
QFont FixedFont(int pointSize = 0);
QFont SansFont(int pointSize = 0);
// "Courier New" → FixedFont, anything else → SansFont, by the name a
// setting or a window gives.
QFont FontByName(const QString& family, int pointSize = 0);

// A font as the settings keep it: name + "|" + size + "|" + colour, the
// colour as the decimal number of its Windows colour value (Colors.h).
QString FontText(const QFont& font, const QColor& color);
// Reads such a text into font and colour, part by part: the text is split
// at "|" (parts trimmed, empty ones dropped); the first part is the name,
// the second, when present, the size, the third, when present, the colour.
// A part that is no number stops the reading: what came before it is kept,
// nothing after it is read, and the answer is false. A size below 1 keeps
// the size. An empty text changes nothing.
bool ApplyFontText(const QString& text, QFont& font, QColor& color);

} // namespace platform
