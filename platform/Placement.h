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
//   and move() of a shown window have it, and as the settings file keeps
//   it; its size is the inside's. Saved and restored in these terms, a
//   window reopens exactly where it was closed.
// - The area is that of the screen the frame's centre lies on; off every
//   screen, that of the screen it overlaps most, else the primary screen's.
//
// The frame is known only once the window system has framed the window.
// Before that a move means different things: a window not created yet is
// framed with its frame's corner where it was moved (Qt asks for that), but
// one already created and not yet framed (the main window while it reads
// its settings in its first show event) gets its inside there. Such a
// window is given the inside position the expected frame implies, and once
// it is on the screen and its real frame is known it is placed again.
// The frame expected is the window's own once known, else that of the
// owner or of any window in sight.
// Window thread only.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// ---------------------------------------------------------------- arithmetic

// The frame rectangle, moved the least distance that puts it wholly on the
// area after it was shrunk to the area, never below `minimum` (the smallest
// frame the window allows). A frame that cannot fit keeps its top and left
// edges on the area: the title bar stays in reach.
QRect FitFrameOnArea(const QRect& frame, const QSize& minimum, const QRect& area);

// The position to ask for so that the frame's corner comes to `framePos`:
// the corner itself when the window system counts the frame
// (`frameCounted`: a window not created yet, which Qt has framed there),
// else the inside's corner within the frame (a created window's geometry).
QPoint PositionToMove(QPoint framePos, const QMargins& expected, bool frameCounted);

// ---------------------------------------------------------------- windows

// The available area for a frame at `frame` (see above).
QRect AvailableArea(const QRect& frame);

// The margins of the window's frame around its inside: its own once the
// window system has told them, else those of the owner or of a window in
// sight; none for a window without decorations.
QMargins ExpectedFrame(const QWidget* window, const QWidget* owner = nullptr);

// The top left corner of the window's frame: where it is, or, for a window
// not framed yet, where it was last put.
QPoint FramePos(const QWidget* window);

// Puts the frame's corner at `framePos`, whether or not the window has been
// created or framed yet (see above).
void MoveFrameTo(QWidget* window, QPoint framePos);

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
// placement is done again once the window is framed, should its frame
// differ from the one expected.
void ShowCentredOver(QWidget* window, const QWidget* owner);

// For a window that has a position of its own: laid out and kept on screen
// where it is; one that was never placed is centred on the area. Then shown
// (and placed again once framed, as above), raised and activated.
void ShowOnScreen(QWidget* window);

} // namespace platform
