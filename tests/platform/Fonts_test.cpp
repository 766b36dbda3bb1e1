/*
 * Checks FontByName and the "family|size|colour" font text. FontText writes the family, the point
 * size and the colour as a stored colour number. ApplyFontText reads the parts in that order with
 * spaces trimmed and empty parts dropped. At the first part that is not a number it returns false,
 * leaving in place what the earlier parts set.
 */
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
    // Equal widths for four narrow and four wide letters show that the face is drawn fixed pitch,
    // not merely flagged as fixed.
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("WWWW")));
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());

    const QFont sans = platform::FontByName(QStringLiteral("Tahoma"), 8);
    const QFontMetrics sm(sans);
    EXPECT_LT(sm.horizontalAdvance(QStringLiteral("iiii")), sm.horizontalAdvance(QStringLiteral("WWWW")));
    EXPECT_FALSE(QFontInfo(sans).fixedPitch());
}

// A stored font text is read part by part: a part that is no number keeps
// whatever the parts before it set.
TEST(Fonts, AFontTextKeepsWhatItsPartsSetBeforeABadOne)
{
    TestApp();
    struct Case {
        const char* text;
        bool ok;
        const char* family;
        int size;
        QColor color;
    };
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // Colours use the stored byte order, so 255 is red and 16711680 is blue. A size of 0 leaves
    // the size at 9. With the empty part dropped, the 16 in "DejaVu Sans||16" is read as the size.
    // A text with no parts leaves the family as it was.
    const Case cases[] = {
        {"DejaVu Sans|14|255", true, "DejaVu Sans", 14, red},
        {" Liberation Mono | 12 | 16711680 ", true, "Liberation Mono", 12, blue},
        {"DejaVu Sans|14|czerwony", false, "DejaVu Sans", 14, Qt::black},
        {"DejaVu Sans|duzy|255", false, "DejaVu Sans", 9, Qt::black},
        {"DejaVu Sans|duzy", false, "DejaVu Sans", 9, Qt::black},
        {"DejaVu Sans", true, "DejaVu Sans", 9, Qt::black},
        {"DejaVu Sans|0|255", true, "DejaVu Sans", 9, red},
        {"DejaVu Sans||16", true, "DejaVu Sans", 16, Qt::black},
        {"", true, "Start", 9, Qt::black},
        {"|", true, "Start", 9, Qt::black},
    };
    for (const Case& c : cases) {
        // Every case starts from the same font and black, so an unchanged part shows up as Start,
        // 9 or black.
        QFont font(QStringLiteral("Start"), 9);
        QColor color = Qt::black;
        EXPECT_EQ(platform::ApplyFontText(QString::fromUtf8(c.text), font, color), c.ok) << c.text;
        EXPECT_EQ(font.family(), QString::fromUtf8(c.family)) << c.text;
        EXPECT_EQ(font.pointSize(), c.size) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST(Fonts, AFontTextReadsBackAsItWasWritten)
{
    TestApp();
    const QFont written(QStringLiteral("DejaVu Sans Mono"), 13);
    const QString text = platform::FontText(written, QColor(0, 128, 255));
    // 0, 128, 255 packs as 128 << 8 | 255 << 16, that is 32768 + 16711680 = 16744448.
    EXPECT_EQ(text, QStringLiteral("DejaVu Sans Mono|13|16744448"));
    QFont font;
    QColor color;
    ASSERT_TRUE(platform::ApplyFontText(text, font, color));
    EXPECT_EQ(font.family(), written.family());
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_EQ(color, QColor(0, 128, 255));
}

} // namespace
