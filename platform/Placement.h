#pragma once
// Where windows open. Every window goes through these when it is shown, so
// that it opens with the size its layout gives it and with its whole frame,
// title bar included, on the available area of a screen (the screen without
// the panels and docks of the desktop).
//
// - A window larger than the area is shrunk to it, never below its minimum
//   size; one whose minimum is larger still keeps its title bar and left
//   edge on the area.
// - A window's position is the top left corner of its frame, as Qt's pos()
//   and move() of a window have it. Before a window has been shown the window
//   system has not said how wide its decorations are: the frame of the owner,
//   or of any window in sight, stands in for its own.
// - The area is that of the screen the frame's centre lies on; off every
//   screen, that of the screen it overlaps most, else the primary screen's.
// Window thread only.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// The available area for a frame at `frame` (see above).
QRect AvailableArea(const QRect& frame);

// The margins of the window's frame around its inside: its own once the
// window system has told them, else those of the owner or of a window in
// sight; none for a window without decorations.
QMargins ExpectedFrame(const QWidget* window, const QWidget* owner = nullptr);

// Gives the window the size its layout asks for: a window nobody has sized
// gets its size hint, as Qt would give it at the show.
void LayOutWindow(QWidget* window);

// Shrinks the window as far as needed and moves its frame (top left corner
// asked for: `framePos`) the least distance that puts it wholly on the area.
void PlaceAt(QWidget* window, QPoint framePos, const QWidget* owner = nullptr);

// The same from where the window is now: stored geometry read back, or a
// window that grew.
void KeepOnScreen(QWidget* window);

// Lays the window out and centres its frame on the owner's frame (left =
// owner's left + (owner's width - window's width) / 2, top likewise), or on
// the available area when there is no owner; then keeps it on screen.
void PlaceCentredOver(QWidget* window, const QWidget* owner);

// PlaceCentredOver, then shows the window, raises and activates it. The
// placement is done again once the window shows, with the frame it then
// reports, should that differ from the one expected.
void ShowCentredOver(QWidget* window, const QWidget* owner);

// For a window that has a position of its own: laid out and kept on screen
// where it is; one that was never placed is centred on the area. Then shown
// (and placed again, as above), raised and activated.
void ShowOnScreen(QWidget* window);

} // namespace platform
