/*
 * Checks the conversions between the stored colour value and QColor, and the colours that come
 * from the application palette. An explicit value keeps red in the low byte, green in the next and
 * blue in the third, and anything above 0xFFFFFF is ignored. A value that names a system colour
 * resolves to the current palette.
 */
#include "platform/Colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/WindowTest.h"

namespace {

TEST(Colors, ExplicitColoursKeepRedInTheLowByte)
{
    // An application object must exist before any palette-backed colour is read, so each test sets
    // one up first.
    TestApp();
    const struct {
        platform::WinColor stored;
        QColor colour;
    } cases[] = {
        {0x000000FF, QColor(255, 0, 0)},     {0x0000FF00, QColor(0, 255, 0)}, {0x00FF0000, QColor(0, 0, 255)},
        {0x00804020, QColor(0x20, 0x40, 0x80)}, {0x00FFFFFF, Qt::white},
        {0x1F804020, QColor(0x20, 0x40, 0x80)},  // bits above the colour are ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WinColorToQColor(c.stored), c.colour) << std::hex << c.stored;
        // Writing back masks the stored value with 0xFFFFFF: the last case stores 0x1F804020 but
        // writes 0x00804020, since the top byte does not survive the trip through QColor.
        EXPECT_EQ(platform::QColorToWinColor(c.colour), c.stored & 0xFFFFFF);
    }
    // Red is packed lowest: 0x20 | 0x40 << 8 | 0x80 << 16 gives 0x00804020.
    EXPECT_EQ(platform::RgbToWinColor(0x20, 0x40, 0x80), 0x00804020);
}

TEST(Colors, SystemColoursComeFromThePalette)
{
    TestApp();
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(platform::WinColorToQColor(platform::clWindow), palette.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(platform::WinColorToQColor(platform::clWindowText), palette.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(platform::WinColorToQColor(platform::clBtnFace), palette.color(QPalette::Active, QPalette::Button));
    // An unknown system colour number falls back to the window colour.
    EXPECT_EQ(platform::WinColorToQColor(static_cast<platform::WinColor>(0x800000FE)),
              palette.color(QPalette::Active, QPalette::Window));
}

} // namespace
