#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/WindowTest.h"

namespace {

TEST(Fonts, CourierNewIsFixedPitchAndTahomaIsSans)
{
    TestApp();
    const QFont fixed = platform::FontByName(QStringLiteral("Courier New"), 10);
    EXPECT_EQ(fixed.pointSize(), 10);
    const QFontMetrics fm(fixed);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("WWWW")));
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());

    const QFont sans = platform::FontByName(QStringLiteral("Tahoma"), 8);
    const QFontMetrics sm(sans);
    EXPECT_LT(sm.horizontalAdvance(QStringLiteral("iiii")), sm.horizontalAdvance(QStringLiteral("WWWW")));
    EXPECT_FALSE(QFontInfo(sans).fixedPitch());
}

} // namespace
