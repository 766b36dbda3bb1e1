#include "platform/Placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

QMargins FrameOf(const QWidget& window)
{
    const QRect inside = window.geometry();
    const QRect frame = window.frameGeometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// The least distance that brings [start, start + length) into [low, high]
// (inclusive ends); the low end wins when it cannot fit.
int Clamped(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high + 1 - length));
}

// Shrinks the window to what the area leaves it inside its frame.
void FitSize(QWidget& window, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window.size();
    if (size.width() > room.width() || size.height() > room.height())
        window.resize(size.boundedTo(room));  // never below the minimum size
}

} // namespace

QRect AvailableArea(const QRect& frame)
{
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) {
        qint64 most = 0;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect common = candidate->geometry().intersected(frame);
            const qint64 overlap = qint64(common.width()) * common.height();
            if (overlap > most) {
                most = overlap;
                screen = candidate;
            }
        }
    }
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins ExpectedFrame(const QWidget* window, const QWidget* owner)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QMargins own = FrameOf(*window);
    if (!own.isNull())
        return own;
    if (owner != nullptr && owner->isVisible() && !FrameOf(*owner->window()).isNull())
        return FrameOf(*owner->window());
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint) &&
            !FrameOf(*other).isNull())
            return FrameOf(*other);
    return own;
}

void LayOutWindow(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    // Qt would do the same at the show; done now, the placement sees the size.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
}

void PlaceAt(QWidget* window, QPoint framePos, const QWidget* owner)
{
    const QMargins frame = ExpectedFrame(window, owner);
    const QRect area = AvailableArea(QRect(framePos, window->size().grownBy(frame)));
    if (area.isEmpty()) {
        window->move(framePos);
        return;
    }
    FitSize(*window, area, frame);
    const QSize outer = window->size().grownBy(frame);
    window->move(Clamped(framePos.x(), outer.width(), area.left(), area.right()),
                 Clamped(framePos.y(), outer.height(), area.top(), area.bottom()));
}

void KeepOnScreen(QWidget* window)
{
    PlaceAt(window, window->pos());
}

void PlaceCentredOver(QWidget* window, const QWidget* owner)
{
    LayOutWindow(window);
    const QMargins frame = ExpectedFrame(window, owner);
    const QRect over = owner != nullptr ? owner->window()->frameGeometry()
                                        : AvailableArea(QRect(window->pos(), window->size().grownBy(frame)));
    // Shrunk first, so that what is centred is the size it will have.
    FitSize(*window, AvailableArea(over), frame);
    const QSize outer = window->size().grownBy(frame);
    PlaceAt(window,
            QPoint(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2),
            owner);
}

void ShowCentredOver(QWidget* window, const QWidget* owner)
{
    PlaceCentredOver(window, owner);
    window->show();
    // Shown, the window may know its own frame now: placed again with it.
    PlaceCentredOver(window, owner);
    window->raise();
    window->activateWindow();
}

void ShowOnScreen(QWidget* window)
{
    LayOutWindow(window);
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const auto place = [window, placed] {
        if (placed)
            KeepOnScreen(window);
        else
            PlaceCentredOver(window, nullptr);
    };
    place();
    window->show();
    place();
    window->raise();
    window->activateWindow();
}

} // namespace platform
