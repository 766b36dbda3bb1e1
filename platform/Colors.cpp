#include "platform/Colors.h"

#include <QApplication>
#include <QPalette>

namespace platform {

namespace {

// The palette role that plays the part of a system colour number.
QPalette::ColorRole RoleOf(int number, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (number) {
    case 5:  // window background
        return QPalette::Base;
    case 7:  // menu text
    case 8:  // window text
        return QPalette::Text;
    case 9:   // caption text
    case 14:  // highlighted text
        return QPalette::HighlightedText;
    case 13:  // highlight
    case 2:   // active caption
    case 26:  // hot light
    case 29:  // menu highlight
        return QPalette::Highlight;
    case 15:  // button face
        return QPalette::Button;
    case 16:  // button shadow
        return QPalette::Mid;
    case 17:  // grey text
        group = QPalette::Disabled;
        return QPalette::Text;
    case 18:  // button text
        return QPalette::ButtonText;
    case 20:  // button highlight
        return QPalette::Light;
    case 21:  // 3D dark shadow
        return QPalette::Shadow;
    case 22:  // 3D light
        return QPalette::Midlight;
    case 23:  // tool tip text
        return QPalette::ToolTipText;
    case 24:  // tool tip background
        return QPalette::ToolTipBase;
    case 6:   // window frame
    case 19:  // inactive caption text
        return QPalette::WindowText;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor WinColorToQColor(WinColor color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    if (color < 0) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = RoleOf(static_cast<int>(bits & 0xFF), group);
        return QApplication::palette().color(group, role);
    }
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

WinColor QColorToWinColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RgbToWinColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace platform
