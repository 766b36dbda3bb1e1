/*
 * Builds the program's two named fonts and turns a font with its colour into the settings text
 * "name|size|colour" and back. Colours pass through the Windows colour conversion of Colors.h, and
 * size and colour parts are read with TryStrToInt.
 */
#include "platform/Fonts.h"

#include <QStringList>

#include "platform/Colors.h"
#include "platform/Numbers.h"

namespace platform {

namespace {

QFont Make(const QString& family, QFont::StyleHint hint, bool fixed, int pointSize)
{
    QFont font(family);
    // The style hint guides the substitute chosen when the named family is missing.
    font.setStyleHint(hint, QFont::PreferMatch);
    font.setFixedPitch(fixed);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

QFont FixedFont(int pointSize)
{
    return Make(QStringLiteral("Courier New"), QFont::TypeWriter, true, pointSize);
}

QFont SansFont(int pointSize)
{
    return Make(QStringLiteral("Tahoma"), QFont::SansSerif, false, pointSize);
}

QFont FontByName(const QString& family, int pointSize)
{
    // Only these two names, in any letter case, select the fixed font: "courier new" gives
    // FixedFont, "Arial" gives SansFont.
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return FixedFont(pointSize);
    return SansFont(pointSize);
}

QString FontText(const QFont& font, const QColor& color)
{
    return font.family() + QStringLiteral("|") + QString::number(font.pointSize()) + QStringLiteral("|") +
           QString::number(QColorToWinColor(color));
}

bool ApplyFontText(const QString& text, QFont& font, QColor& color)
{
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('|')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    if (parts.isEmpty())
        return true;
    // The family is set as written, not through FontByName. So "Tahoma||x" sets the family and
    // then returns false on "x", leaving size and colour untouched.
    font.setFamily(parts[0]);
    if (parts.size() > 1) {
        int size = 0;
        if (!TryStrToInt(parts[1], size))
            return false;
        if (size > 0)
            font.setPointSize(size);
    }
    if (parts.size() > 2) {
        int colour = 0;
        if (!TryStrToInt(parts[2], colour))
            return false;
        color = WinColorToQColor(colour);
    }
    return true;
}

} // namespace platform
