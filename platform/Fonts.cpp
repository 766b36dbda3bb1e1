#include "platform/Fonts.h"

namespace platform {

namespace {

QFont Make(const QString& family, QFont::StyleHint hint, bool fixed, int pointSize)
{
    QFont font(family);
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
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return FixedFont(pointSize);
    return SansFont(pointSize);
}

} // namespace platform
