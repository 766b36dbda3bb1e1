#include "platform/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

namespace {

// The frame as the window system reports it; none before the window is
// created or framed. (The widget's own frameGeometry() may lag behind it
// right after the window manager has framed the window.)
QMargins FrameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The least distance that brings [start, start + length) into [low, high]
// (inclusive ends); the low end wins when it cannot fit.
int Clamped(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high + 1 - length));
}

bool Exposed(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle != nullptr && handle->isExposed();
}

// Whether move() puts the frame's corner where it is asked. A window not
// created yet is framed there by the window system; a framed one knows its
// frame; one on the screen with no frame reported has none. Only a window
// created and not yet framed takes a move as its inside's position.
bool FrameCounted(const QWidget& window)
{
    return !window.testAttribute(Qt::WA_WState_Created) ||
           window.windowFlags().testFlag(Qt::FramelessWindowHint) || !FrameOf(window).isNull() || Exposed(window);
}

const char* const WatchName = "lexoran-frame-watch";

void PlaceHiddenAgain();

// Waits, for a window that is not on the screen yet, until the window system
// has framed it (its first exposure), and places it again then, with the
// frame it really got. Until then it keeps where the frame's corner was put.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QString::fromLatin1(WatchName));
        window->installEventFilter(this);
        Attach();
    }

    QPoint framePos;
    std::function<void()> again;

    bool Done() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_)
            return false;
        if (watched == window_ && event->type() == QEvent::Show) {
            Attach();  // created by now
        } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
            done_ = true;
            window_->removeEventFilter(this);
            handle_->removeEventFilter(this);
            deleteLater();
            const std::function<void()> placement = std::move(again);
            if (placement)
                placement();
            PlaceHiddenAgain();
        }
        return false;
    }

private:
    void Attach()
    {
        QWindow* handle = window_->windowHandle();
        if (handle == nullptr || handle == handle_)
            return;
        if (handle_ != nullptr)
            handle_->removeEventFilter(this);
        handle_ = handle;
        handle_->installEventFilter(this);
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    bool done_ = false;
};

FrameWatch* WatchOf(const QWidget& window)
{
    for (QObject* child : window.children())
        if (child->objectName() == QLatin1String(WatchName))
            if (auto* watch = dynamic_cast<FrameWatch*>(child); watch != nullptr && !watch->Done())
                return watch;
    return nullptr;
}

// The first window framed tells what frames look like: the windows placed
// before, still hidden, are placed again with it, so that what their
// settings write back is what they will show.
void PlaceHiddenAgain()
{
    for (QWidget* other : QApplication::topLevelWidgets())
        if (!other->isVisible())
            if (FrameWatch* watch = WatchOf(*other); watch != nullptr && watch->again) {
                const std::function<void()> placement = watch->again;
                placement();
            }
}

// Puts the frame's corner at `framePos` (`expected`: the frame the window is
// expected to get); a window not on the screen yet is placed again by
// `again` once framed (by default, moved to the same corner).
// Moves the window so that its frame's corner comes to `framePos`. A window
// not created yet is moved by that corner (the window system frames it
// there); a created one is given its inside's position within the frame it
// has, or is expected to get.
void SetFramePos(QWidget& window, QPoint framePos, const QMargins& expected)
{
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.move(framePos);
        return;
    }
    const bool counted = FrameCounted(window);
    const QPoint inside = PositionToMove(framePos, counted ? FrameOf(window) : expected, false);
    window.setGeometry(QRect(inside, window.size()));
}

// Puts the frame's corner at `framePos` (`expected`: the frame the window is
// expected to get); a window not on the screen yet is placed again by
// `again` once framed (by default, moved to the same corner).
void MoveFrame(QWidget* window, QPoint framePos, const QMargins& expected, std::function<void()> again)
{
    if (Exposed(*window) && FrameCounted(*window)) {
        SetFramePos(*window, framePos, expected);
        return;
    }
    FrameWatch* watch = WatchOf(*window);
    // A window created and not framed yet is not moved again for the place
    // it already has: it may still be framed with its frame's corner there
    // (moved before it was created), which a move now would undo.
    if (FrameCounted(*window) || watch == nullptr || watch->framePos != framePos)
        SetFramePos(*window, framePos, expected);
    if (watch == nullptr)
        watch = new FrameWatch(window);
    watch->framePos = framePos;
    if (!again) {
        QPointer<QWidget> guarded(window);
        again = [guarded, framePos] {
            if (guarded != nullptr)
                SetFramePos(*guarded, framePos, FrameOf(*guarded));
        };
    }
    watch->again = std::move(again);
}

QRect FrameRect(const QWidget& window, const QMargins& frame)
{
    return QRect(FramePos(&window), window.size().grownBy(frame));
}

void Place(QWidget* window, QPoint framePos, const QWidget* owner, std::function<void()> again)
{
    const QMargins frame = ExpectedFrame(window, owner);
    const QRect asked(framePos, window->size().grownBy(frame));
    const QRect area = AvailableArea(asked);
    if (area.isEmpty()) {
        MoveFrame(window, framePos, frame, std::move(again));
        return;
    }
    const QRect fitted = FitFrameOnArea(asked, window->minimumSize().grownBy(frame), area);
    const QSize inside = fitted.size().shrunkBy(frame);
    if (inside != window->size()) {
        window->resize(inside);
        // The window may keep a size of its own (a fixed one): it is placed
        // with the size it took.
        const QSize taken = window->size().grownBy(frame);
        MoveFrame(window, FitFrameOnArea(QRect(framePos, taken), taken, area).topLeft(), frame, std::move(again));
        return;
    }
    MoveFrame(window, fitted.topLeft(), frame, std::move(again));
}

} // namespace

QRect FitFrameOnArea(const QRect& frame, const QSize& minimum, const QRect& area)
{
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return QRect(Clamped(frame.x(), size.width(), area.left(), area.right()),
                 Clamped(frame.y(), size.height(), area.top(), area.bottom()), size.width(), size.height());
}

QPoint PositionToMove(QPoint framePos, const QMargins& expected, bool frameCounted)
{
    return frameCounted ? framePos : framePos + QPoint(expected.left(), expected.top());
}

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
    if (!own.isNull() || Exposed(*window))
        return own;
    if (owner != nullptr && owner->isVisible() && !FrameOf(*owner->window()).isNull())
        return FrameOf(*owner->window());
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint) &&
            !FrameOf(*other).isNull())
            return FrameOf(*other);
    return own;
}

QPoint FramePos(const QWidget* window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        return window->pos();  // where it was moved: the frame's corner
    if (!FrameCounted(*window))
        if (const FrameWatch* watch = WatchOf(*window))
            return watch->framePos;
    const QMargins frame = FrameOf(*window);
    return window->geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void MoveFrameTo(QWidget* window, QPoint framePos)
{
    MoveFrame(window, framePos, ExpectedFrame(window), nullptr);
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
    QPointer<QWidget> guarded(window);
    QPointer<const QWidget> guardedOwner(owner);
    Place(window, framePos, owner, [guarded, framePos, guardedOwner] {
        if (guarded != nullptr)
            PlaceAt(guarded, framePos, guardedOwner);
    });
}

void KeepOnScreen(QWidget* window)
{
    PlaceAt(window, FramePos(window));
}

void PlaceCentredOver(QWidget* window, const QWidget* owner)
{
    LayOutWindow(window);
    const QMargins frame = ExpectedFrame(window, owner);
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    const QRect over = ownerWindow != nullptr ? FrameRect(*ownerWindow, FrameOf(*ownerWindow))
                                              : AvailableArea(FrameRect(*window, frame));
    // Shrunk first, so that what is centred is the size it will have.
    const QRect area = AvailableArea(over);
    if (!area.isEmpty()) {
        const QSize fitted = FitFrameOnArea(FrameRect(*window, frame), window->minimumSize().grownBy(frame), area)
                                 .size()
                                 .shrunkBy(frame);
        if (fitted != window->size())
            window->resize(fitted);
    }
    const QSize outer = window->size().grownBy(frame);
    QPointer<QWidget> guarded(window);
    QPointer<const QWidget> guardedOwner(owner);
    Place(window,
          QPoint(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2),
          owner, [guarded, guardedOwner] {
              if (guarded != nullptr)
                  PlaceCentredOver(guarded, guardedOwner);
          });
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
