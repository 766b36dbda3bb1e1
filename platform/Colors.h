#pragma once
// Window colours as the settings store them: a 32-bit signed value.
// 0x00BBGGRR is an explicit colour (red in the low byte); a negative value
// is a system colour whose low byte is the system colour number (5 window
// background, 8 window text, 15 button face, 13 highlight, ...), shown in
// the application palette's matching role. Other bits above the low 24 are
// ignored.
//
// WinColorToQColor never fails; QColorToWinColor always gives an explicit
// colour (a QColor does not remember that it came from the palette), so a
// control that must keep a system colour keeps the WinColor itself (see
// ColorPanel in Controls.h).
#include <QColor>

#include <cstdint>

namespace platform {

using WinColor = std::int32_t;

// Common stored values.
constexpr WinColor clBlack = 0x000000;
constexpr WinColor clWhite = 0xFFFFFF;
constexpr WinColor clRed = 0x0000FF;
constexpr WinColor clLime = 0x00FF00;
constexpr WinColor clBlue = 0xFF0000;
constexpr WinColor clYellow = 0x00FFFF;
constexpr WinColor clBtnFace = static_cast<WinColor>(0x8000000F);
constexpr WinColor clWindow = static_cast<WinColor>(0x80000005);
constexpr WinColor clWindowText = static_cast<WinColor>(0x80000008);

constexpr WinColor RgbToWinColor(int r, int g, int b)
{
    return static_cast<WinColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

QColor WinColorToQColor(WinColor color);
WinColor QColorToWinColor(const QColor& color);

} // namespace platform
