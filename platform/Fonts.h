#pragma once
// The two font families the windows name. "Courier New" (game records, the
// board coordinates, lists in columns) becomes a fixed-pitch font and
// "Tahoma" (everything else) a sans font: the family is asked for by name,
// with a style hint, so a machine without it uses the metric-compatible
// Liberation or DejaVu font that fontconfig offers in its place.
#include <QFont>
#include <QString>

namespace platform {

// pointSize <= 0 keeps the application's default size.
QFont FixedFont(int pointSize = 0);
QFont SansFont(int pointSize = 0);
// "Courier New" → FixedFont, anything else → SansFont, by the name a
// setting or a window gives.
QFont FontByName(const QString& family, int pointSize = 0);

} // namespace platform
